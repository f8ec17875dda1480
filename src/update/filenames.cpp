/*
 * Works on file names as plain text and never looks at the disk: one function cuts a name out of a
 * URL, and the other two decide whether a path needs an extension and append it.
 */
#include "filenames.h"

#include <algorithm>

namespace tessaly {

namespace {
constexpr qsizetype kNameLimit = 1000;
} // namespace

QString lastPathSegment(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    QString segment = (slash < 0 ? url : url.mid(slash + 1)).left(kNameLimit);
    // A search that finds nothing gives -1, so the later separator wins: "a:b\c.zip" has them at 1
    // and 3 and becomes "c.zip".
    const qsizetype folder = std::max(segment.lastIndexOf(QLatin1Char('\\')), segment.lastIndexOf(QLatin1Char(':')));
    if (folder >= 0)
        segment = segment.mid(folder + 1);
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        return {};
    return segment;
}

bool hasFileExtension(const QString &path)
{
    // An empty path starts at -1 and skips the loop.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.'))
            return true;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    return false;
}

QString applySaveExtension(const QString &path, int filterIndex)
{
    if (hasFileExtension(path))
        return path;
    if (filterIndex == 1)
        return path + QStringLiteral(".EXE");
    if (filterIndex == 2)
        return path + QStringLiteral(".ZIP");
    return path;
}

} // namespace tessaly
