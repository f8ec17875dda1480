#include "safefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessaly {

namespace {

QString systemWords(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

} // namespace

// Qt's file leaves no error for a short write, and calls some failed writes
// (a file grown past its limit) an unknown error; the system's own words say
// which.
QString writeError(const QFileDevice &file, int cause)
{
    const bool unexplained = file.error() == QFileDevice::NoError || file.error() == QFileDevice::WriteError;
    if (unexplained && cause != 0)
        return systemWords(cause);
    if (file.error() == QFileDevice::NoError)
        return QStringLiteral("only part of it was written");
    return file.errorString();
}

QString notReplaceable(const QString &path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("it is a folder");
    // A link is followed: what matters is what the write would replace.
    if (target.exists() && !target.isFile())
        return QStringLiteral("it is not a regular file");
    return {};
}

QString replaceFile(const QString &path, const QByteArray &bytes)
{
    if (QString why = notReplaceable(path); !why.isEmpty())
        return why;
    QSaveFile file(path);
    // Unbuffered: each write reaches the system at once and says how it went,
    // instead of a buffered last part whose failure no one hears of.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const QString why = writeError(file, errno);
        file.cancelWriting();
        return why;
    }
    // Some file systems learn only at the sync that the data has no room.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const QString why = systemWords(errno);
        file.cancelWriting();
        return why;
    }
    errno = 0;
    if (!file.commit())
        return writeError(file, errno);
    return {};
}

QString writeAllTo(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemWords(errno);
        if (n == 0)
            return QStringLiteral("only part of it was written");
        done += n;
    }
    return {};
}

} // namespace tessaly
