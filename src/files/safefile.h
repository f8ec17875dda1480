#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace tessaly {

// Writes bytes as the whole new content of the file at path, so that every
// failure is known and nothing is lost by it: the bytes go to a temporary file
// beside the target, each write is checked and the data is synced to the disk
// before that file takes the target's name in one step. A short or failed
// write (a full disk, a file size limit) leaves the old file exactly as it was
// and nothing new beside it. Anything under the name that is not a regular
// file (a folder, a pipe, a device, a socket, or a link to one) is never
// replaced: it is refused and left alone.
//
// Returns an empty text when the file was written, else why not, in the
// system's words ("No space left on device", "File too large", "it is not a
// regular file").
QString replaceFile(const QString &path, const QByteArray &bytes);

// Why a write to the file did not reach it, in the system's words where Qt's
// file has none (a short write, a file grown past its limit); cause is the
// errno of the write.
QString writeError(const QFileDevice &file, int cause);

// Why a file at path is not one to replace, or empty when it may be replaced
// (a regular file, or nothing there yet).
QString notReplaceable(const QString &path);

// Writes every byte to an open file descriptor (standard output, say),
// through short writes and interruptions. Returns an empty text when all of
// it went, else why not.
QString writeAllTo(int fd, const QByteArray &bytes);

} // namespace tessaly
