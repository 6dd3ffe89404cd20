// Program files: the auto-run file and the file menu.
#include "form1.h"

namespace kt540 {

void Form1::LoadAutoRunFile()
{
}

bool Form1::SaveAutoRunFile()
{
    return true;
}

void Form1::mnuFileOpen_Click()
{
}

void Form1::mnuFileSave_Click()
{
}

} // namespace kt540
