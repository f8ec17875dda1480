#pragma once

#include <QIcon>

namespace tessaly {

// The program's small pictures, drawn in code so they scale and need no files.
QIcon printerPicture();
QIcon exitPicture();
QIcon applicationIcon();

} // namespace tessaly
