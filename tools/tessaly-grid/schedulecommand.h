#pragma once

#include "commandline.h"

namespace tessaly {

// `tessaly-grid --schedule`: the amortization schedule of one loan, printed
// or written as PDF.
ToolCommand scheduleCommand();

} // namespace tessaly
