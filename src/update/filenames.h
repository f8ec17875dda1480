#pragma once

// The file names of the update: what a download is saved as, and the save
// dialog's extension rule.

#include <QString>

namespace tessaly {

// The part of a URL after its last "/", without any folder part (after the
// last backslash or colon), never "." or ".."; at most 1000 characters.
QString lastPathSegment(const QString &url);

// Whether the file name of a path has an extension: a dot after the last
// folder separator ("name." counts, its extension being ".").
bool hasFileExtension(const QString &path);

// The save dialog's extension rule: a name without extension gets ".EXE"
// with the first filter entry (1-based) and ".ZIP" with the second.
QString applySaveExtension(const QString &path, int filterIndex);

} // namespace tessaly
