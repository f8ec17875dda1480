#pragma once

#include "commandline.h"

namespace tessaly {

// `tessaly-grid`: the loan grid around the given values, printed or written
// as the Payment Chart.
ToolCommand gridCommand();

} // namespace tessaly
