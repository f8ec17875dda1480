#pragma once

#include <QPixmap>

namespace tessaly {

// The maker's logo of the About window and the update dialogue, 144 x 155.
// Its top-left and bottom strips are left transparent, because the windows'
// text lines run over them.
QPixmap makerLogoPicture();

} // namespace tessaly
