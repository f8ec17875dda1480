#pragma once

// The help library's one entry point: the program's own help viewer, the
// help window on Qt Help. The program hands it to Platform; nothing else
// of this library is named outside it.

#include "platform/helpviewer.h"

#include <memory>

namespace tessaly {

std::unique_ptr<HelpViewer> makeHelpViewer();

} // namespace tessaly
