#include "versionpage.h"

#include "arith/parseint.h"

#include <QDate>

#include <algorithm>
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
    if (!readInteger(text, &value))
        throw notAnInteger(text);
    return value;
}

QList<qint64> buildNumbers(const QString &version)
{
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        qint32 value = 0;
        parts.append(readInteger(part, &value) ? value : 0);
    }
    return parts;
}

// Which tag fills which value.
const std::pair<QString PageTags::*, QString VersionPage::*> kTagFields[] = {
    {&PageTags::productName, &VersionPage::productName},
    {&PageTags::readMe, &VersionPage::readMe},
    {&PageTags::readMeExt, &VersionPage::readMeExt},
    {&PageTags::version, &VersionPage::version},
    {&PageTags::date, &VersionPage::dateText},
    {&PageTags::author, &VersionPage::author},
    {&PageTags::authorEmail, &VersionPage::authorEmail},
    {&PageTags::download, &VersionPage::downloadUrl},
    {&PageTags::redirect, &VersionPage::redirectUrl},
    {&PageTags::runParams, &VersionPage::runParams},
};

} // namespace

QStringList splitPageLines(const QByteArray &body)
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

VersionPage readPageValues(const QStringList &lines, const PageTags &tags)
{
    static const QString keyword = QStringLiteral("META HTTP-EQUIV");
    static const QString content = QStringLiteral("CONTENT=");

    VersionPage page;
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
                page.*field = value;
    }
    return page;
}

QDate pageDate(const QString &dateText, DateFormat format)
{
    if (dateText.isEmpty() || format != DateFormat::MonthDayYear)
        return {};
    return decodeMonthDayYear(dateText);
}

VersionPage parseVersionPage(const QStringList &lines, const PageTags &tags, DateFormat format)
{
    VersionPage page = readPageValues(lines, tags);
    page.date = pageDate(page.dateText, format);
    return page;
}

QDate decodeMonthDayYear(const QString &text)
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
    return date;
}

bool isNewerBuildNumber(const QString &current, const QString &server)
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

bool isNewerSimpleString(const QString &current, const QString &server)
{
    return QString::compare(server, current, Qt::CaseSensitive) > 0;
}

bool readInteger(const QString &text, qint32 *value)
{
    // What the page allows beyond parseInt32: leading blanks and a plus sign
    // (which no minus may follow).
    QStringView rest(text);
    while (rest.startsWith(QLatin1Char(' ')))
        rest = rest.mid(1);
    if (rest.startsWith(QLatin1Char('+'))) {
        rest = rest.mid(1);
        if (rest.startsWith(QLatin1Char('-')))
            return false;
    }
    try {
        *value = parseInt32(rest.toString());
        return true;
    } catch (const ConvertError &) {
        return false;
    }
}

} // namespace tessaly
