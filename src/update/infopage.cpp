#include "infopage.h"

#include "arith/converterror.h"

#include <QDate>

#include <algorithm>
#include <limits>
#include <utility>

namespace tessaly {

namespace {

constexpr qsizetype kScanLimit = 1000;

// Upper case one character at a time, so that positions found in the upper
// case copy are positions in the original line too (QString::toUpper would
// turn one "ß" into two characters).
QString upperSameLength(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

// The characters from `from` up to the first double quote within the next
// kScanLimit characters; empty when no quote follows in that range.
QString upToQuote(const QString &scan, const QString &source, qsizetype from)
{
    if (from < 0 || from >= scan.size())
        return {};
    const qsizetype quote = QStringView(scan).mid(from, kScanLimit).indexOf(QLatin1Char('"'));
    if (quote < 0)
        return {};
    return source.mid(from, quote);
}

qint32 integerOrConvertError(const QString &text)
{
    qint32 value = 0;
    if (!ReadInteger(text, &value))
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QList<qint64> buildNumbers(const QString &version)
{
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        qint32 value = 0;
        parts.append(ReadInteger(part, &value) ? value : 0);
    }
    return parts;
}

} // namespace

QStringList SplitPageLines(const QByteArray &body)
{
    const QString text = body.isValidUtf8() ? QString::fromUtf8(body) : QString::fromLatin1(body);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace {
// Which tag fills which value.
const std::pair<QString TWfiTags::*, QString TWfiPageValues::*> kTagFields[] = {
    {&TWfiTags::ProductNameTag, &TWfiPageValues::ProductName},
    {&TWfiTags::ReadMeTag, &TWfiPageValues::ProductReadMe},
    {&TWfiTags::ReadMeExtTag, &TWfiPageValues::ProductReadMeExt},
    {&TWfiTags::VersionTag, &TWfiPageValues::ProductVersion},
    {&TWfiTags::DateTag, &TWfiPageValues::ProductDateStr},
    {&TWfiTags::AuthorTag, &TWfiPageValues::ProductAuthor},
    {&TWfiTags::AuthorEMailTag, &TWfiPageValues::ProductAuthorEMail},
    {&TWfiTags::DownloadTag, &TWfiPageValues::DownloadURL},
    {&TWfiTags::RedirectTag, &TWfiPageValues::RedirectURL},
    {&TWfiTags::RunParamsTag, &TWfiPageValues::RunParams},
};
} // namespace

TWfiPageValues ParseInfoPage(const QStringList &lines, const TWfiTags &tags, TWfiDateFormat dateFormat)
{
    static const QString keyword = QStringLiteral("META HTTP-EQUIV");
    static const QString content = QStringLiteral("CONTENT=");

    TWfiPageValues v;
    for (const QString &line : lines) {
        const QString upper = upperSameLength(line);
        const qsizetype p = upper.indexOf(keyword);
        if (p < 0)
            continue;
        // The name begins after the keyword and two more characters, the
        // equals sign and the opening quote, whatever they really are.
        const QString name = upToQuote(upper, line, p + keyword.size() + 2);

        // Without "CONTENT=" the value is read from the ninth character on,
        // as if the keyword stood at the start of the line.
        const qsizetype q = line.indexOf(content); // case-sensitive
        const qsizetype valueStart = (q < 0 ? -1 : q) + content.size() + 1;
        const QString value = upToQuote(line, line, valueStart);

        // Each comparison stands alone: several tags may share one name.
        for (const auto &[tag, field] : kTagFields)
            if (name == tags.*tag)
                v.*field = value;
    }

    if (!v.ProductDateStr.isEmpty())
        v.ProductDate = dateFormat == wfidDFSDate ? DecodeDfsDate(v.ProductDateStr) : 0;
    return v;
}

double DecodeDfsDate(const QString &text)
{
    static const QString months = QStringLiteral("JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");

    const QString abbreviation = upperSameLength(text.left(3));
    const qsizetype at = abbreviation.isEmpty() ? -1 : months.indexOf(abbreviation);
    const int month = int((at + 1 + 2) / 3);

    // The two characters before the first comma hold the day; a comma near
    // the start still takes two characters from the start.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype dayStart = std::max<qsizetype>(0, (comma < 0 ? -1 : comma) - 2);
    const qint32 day = integerOrConvertError(text.mid(dayStart, 2));
    const qint32 year = integerOrConvertError(text.right(4));

    const QDate date(year, month, day);
    if (month < 1 || year < 1 || year > 9999 || !date.isValid())
        throw ConvertError(QStringLiteral("Invalid argument to date encode"));
    return DateToDateTime(year, month, day);
}

double DateToDateTime(int year, int month, int day)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

QString LastPathSegment(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    QString segment = (slash < 0 ? url : url.mid(slash + 1)).left(kScanLimit);
    const qsizetype folder = std::max(segment.lastIndexOf(QLatin1Char('\\')), segment.lastIndexOf(QLatin1Char(':')));
    if (folder >= 0)
        segment = segment.mid(folder + 1);
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        return {};
    return segment;
}

bool IsNewerBuildNumber(const QString &current, const QString &server)
{
    QList<qint64> mine = buildNumbers(current);
    QList<qint64> theirs = buildNumbers(server);
    // Missing components count as 0: 1.6 is 1.6.0, and 1.6.1 is newer.
    const qsizetype n = std::max(mine.size(), theirs.size());
    mine.resize(n, 0);
    theirs.resize(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        if (theirs[i] != mine[i])
            return theirs[i] > mine[i];
    }
    return false;
}

bool IsNewerSimpleString(const QString &current, const QString &server)
{
    return QString::compare(server, current, Qt::CaseSensitive) > 0;
}

QString FormatThousands(qint64 value)
{
    // The magnitude as unsigned: negating the smallest qint64 would overflow.
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

bool ReadInteger(const QString &text, qint32 *value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;
    qint64 result = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - '0');
        if (result > qint64(1) << 31)
            return false;
    }
    if (negative)
        result = -result;
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        return false;
    *value = qint32(result);
    return true;
}

bool HasFileExtension(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.'))
            return true;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    return false;
}

QString ApplySaveExtension(const QString &path, int filterIndex)
{
    if (HasFileExtension(path))
        return path;
    if (filterIndex == 1)
        return path + QStringLiteral(".EXE");
    if (filterIndex == 2)
        return path + QStringLiteral(".ZIP");
    return path;
}

} // namespace tessaly
