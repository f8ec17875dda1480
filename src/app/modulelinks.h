#pragma once

// What the program opens as modules on first use, made through their
// entries (platform/modules.h). Each throws ModuleError without its module.

#include "platform/helpviewer.h"

#include <memory>

namespace tessaly {

// The help window, from the help module.
std::unique_ptr<HelpViewer> openHelpModule();

} // namespace tessaly
