// The version menu item.
#include "form1.h"

namespace kt540 {

void Form1::Version_Click()
{
}

} // namespace kt540
