#pragma once

#include <QIcon>

namespace tessaly::previewicons {

// The preview toolbar's pictures, drawn here so they scale with the screen.
QIcon previousPage();
QIcon nextPage();
QIcon zoomFitPage();
QIcon zoomActualSize();
QIcon zoomFitWidth();

} // namespace tessaly::previewicons
