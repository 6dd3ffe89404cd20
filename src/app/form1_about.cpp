// The version menu item.
#include "form1.h"

namespace kt540 {

void Form1::Version_Click()
{
    // The about box is not the main window's: it can outlive it, so its owner opens it.
    if (services_.showAboutBox)
        services_.showAboutBox();
}

} // namespace kt540
