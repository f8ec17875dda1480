#include "modalwindows.h"

#include "windowstyle.h"

#include <QDialog>

namespace tessaly {

int QtModalWindows::exec(QDialog *window)
{
    // Windows made without a parent (the update's progress and read-me
    // windows) still belong in front of the one they were opened from.
    if (!window->parentWidget())
        setOwnerWindow(window, frontWindow());
    return window->exec();
}

} // namespace tessaly
