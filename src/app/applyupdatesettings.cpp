#include "updatesettings.h"

#include "update/updatechecker.h"

namespace tessaly {

// Apart from programUpdateSettings(), so that a program that only hands the
// settings to its update module links none of the checker's code.
void applyUpdateSettings(UpdateChecker &checker) { programUpdateSettings().applyTo(checker); }

} // namespace tessaly
