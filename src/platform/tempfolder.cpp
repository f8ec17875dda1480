/*
 * Makes the folder for temporary files under the user's cache location, or under .cache in the
 * home folder when Qt names none.
 */
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tessaly {

QString privateTempFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache/Tessaly");
    const QString path = base + QStringLiteral("/tmp");
    if (!QDir().mkpath(path))
        return {};
    // Set on each call, since mkpath also succeeds on a folder already there.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(path).absolutePath() + QLatin1Char('/');
}

} // namespace tessaly
