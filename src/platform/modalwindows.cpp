/*
 * Blocks in the dialog's own event loop, then returns its result.
 */
#include "modalwindows.h"

#include <QDialog>

namespace tessaly {

int QtModalWindows::exec(QDialog *window)
{
    return window->exec();
}

} // namespace tessaly
