#pragma once

// What this program tells its update component: our version, where the
// version page is, which tags it reads, the options, the font of the update
// windows and the maker's public key.

#include "update/updatecomponent.h"

#include <QString>

namespace tessaly {

class UpdateChecker;

UpdateSettings programUpdateSettings();
// The same given to a checker.
void applyUpdateSettings(UpdateChecker &checker);

// The version page's address built into the program: the build's setting,
// or the product page when the build was given none.
QString builtInUpdateHomeUrl();

// The maker's public key built into the program (empty unless the build was
// given one; then no download is ever opened).
QString builtInUpdatePublicKey();

} // namespace tessaly
