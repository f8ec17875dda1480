#pragma once

#include <QString>

namespace tessaly {

// The program's own folder for temporary files: per user, readable by that
// user alone, created on first use. Never a world-writable shared folder.
// Returns the path with a trailing separator, or an empty string when it
// cannot be made.
QString privateTempFolder();

} // namespace tessaly
