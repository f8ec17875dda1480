// The settings-file reader and writer, as the program uses them: read the
// last values from whatever file lies there, set some of them to numbers in
// the general format, write, read again.
//
// Input: one byte saying which of the four keys to set, eight bytes of a
// double for each key set, then the bytes of the file as it was.
//
// Properties: nothing crashes; the write succeeds; reading the written file
// gives back the values set, and the others as they read before; every line
// of the old file that is not the line of a key set survives, byte for byte
// and in order, and every line added is a key set or its section.

#include "files.h"
#include "fuzzcheck.h"

#include "arith/matherror.h"
#include "arith/real48.h"
#include "grid/numberformat.h"
#include "branding/branding.h"
#include "ui/settingsfile.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <optional>

using namespace tessaly;

namespace {

const QString kSection = QStringLiteral("LastValues");
const std::array<QString, 4> kKeys{QStringLiteral("Loan"), QStringLiteral("Interest"), QStringLiteral("Term"),
                                   QStringLiteral("Payment")};
// A value no reader makes up: tells "absent" from any text.
const QString kAbsent = QStringLiteral("\u0001absent");

QString filePath()
{
    static QTemporaryDir folder;
    return folder.filePath(kSettingsFileName);
}

std::optional<QString> numberText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    try {
        return formatGeneral(store48(value), 15, RegionalSettings());
    } catch (const MathError &) {
        return std::nullopt;
    }
}

// Lines as the file holds them, each with its own line end: CR, LF or CRLF.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        out.append(bytes.mid(begin, i + 1 - begin));
        begin = i + 1;
    }
    if (begin < bytes.size())
        out.append(bytes.mid(begin));
    return out;
}

// The line without its line end.
QByteArray withoutCrs(QByteArray line)
{
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    return line;
}

// A section line of that name; without its closing bracket only when
// `unclosed` is set, for readers differ on such a line.
bool isSectionOf(const QByteArray &line, const QString &section, bool unclosed = false)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0 && !unclosed)
        return false;
    const QByteArray name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return QString::fromUtf8(name).compare(section, Qt::CaseInsensitive) == 0;
}

bool isSectionLine(const QByteArray &line)
{
    return line.trimmed().startsWith('[');
}

// Whether a line may be the one a key set owns: a line under a section of
// that name whose text before its first "=" is the key (letter case and
// blanks aside). Generous on purpose: the check below asks nothing of such
// lines, and everything of all others.
QList<bool> ownedLines(const QList<QByteArray> &all, const QList<QString> &keysSet)
{
    QList<bool> owned(all.size(), false);
    // Under the section by either reading of a line without its bracket: a
    // section line, or not one at all.
    bool inSection = false, inSectionIfUnclosed = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QByteArray &line = all[i];
        if (isSectionLine(line)) {
            if (line.contains(']'))
                inSection = isSectionOf(line, kSection);
            inSectionIfUnclosed = isSectionOf(line, kSection, true);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!(inSection || inSectionIfUnclosed) || eq < 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        for (const QString &k : keysSet)
            owned[i] = owned[i] || key.compare(k, Qt::CaseInsensitive) == 0;
    }
    return owned;
}

QString show(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" =[];#\r\n"));
}

void checkBytesKept(const QByteArray &before, const QByteArray &after, const QList<QString> &keysSet,
                    const QList<QString> &textsSet)
{
    // A byte-order mark belongs to no line, and stays in front.
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool marked = before.startsWith(bom);
    FUZZ_CHECK(!marked || after.startsWith(bom),
               QStringLiteral("the byte-order mark of\n%1\nis lost in\n%2").arg(show(before), show(after)));
    const QList<QByteArray> old = lines(marked ? before.mid(bom.size()) : before);
    const QList<QByteArray> now = lines(marked ? after.mid(bom.size()) : after);
    const QList<bool> owned = ownedLines(old, keysSet);

    // The old lines not owned, in order, among the new ones.
    qsizetype at = 0;
    QList<bool> matched(now.size(), false);
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (owned[i])
            continue;
        // The last line may gain the line end it lacked.
        const bool last = i == old.size() - 1 && !before.endsWith('\n') && !before.endsWith('\r');
        while (at < now.size() && now[at] != old[i] && !(last && withoutCrs(now[at]) == old[i]))
            ++at;
        FUZZ_CHECK(at < now.size(), QStringLiteral("line %1 '%2' of\n%3\nis lost in\n%4")
                                        .arg(i + 1).arg(show(old[i]), show(before), show(after)));
        matched[at++] = true;
    }
    // Every other new line is a key set, or the section that holds them.
    for (qsizetype j = 0; j < now.size(); ++j) {
        if (matched[j])
            continue;
        const QByteArray line = withoutCrs(now[j]);
        bool known = isSectionOf(line, kSection) && line.trimmed().size() == kSection.size() + 2;
        // A line a key might own, kept as it was (a last line may have
        // gained a line end).
        for (qsizetype i = 0; i < old.size() && !known; ++i)
            known = owned[i] && withoutCrs(old[i]) == withoutCrs(line);
        // A key keeps the spelling the file gave it.
        const qsizetype eq = line.indexOf('=');
        for (qsizetype k = 0; k < keysSet.size() && eq >= 0; ++k)
            known = known
                || (QString::fromUtf8(line.left(eq)).trimmed().compare(keysSet[k], Qt::CaseInsensitive) == 0
                    && line.mid(eq + 1) == textsSet[k].toUtf8());
        FUZZ_CHECK(known, QStringLiteral("line %1 '%2' of\n%3\nis new; the file was\n%4")
                              .arg(j + 1).arg(show(now[j]), show(after), show(before)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const std::uint8_t which = in.byte();
    QList<QString> keysSet, textsSet;
    for (int k = 0; k < 4; ++k) {
        if (!(which & (1 << k)))
            continue;
        if (const std::optional<QString> text = numberText(in.rawDouble())) {
            keysSet.append(kKeys[k]);
            textsSet.append(*text);
        }
    }
    const QByteArray before = in.rest();

    const QString path = filePath();
    FUZZ_CHECK(testing::writeFile(path, before), path);

    IniFile ini(path);
    ini.load();
    std::array<QString, 4> read;
    for (int k = 0; k < 4; ++k)
        read[k] = ini.value(kSection, kKeys[k], kAbsent);
    for (qsizetype k = 0; k < keysSet.size(); ++k)
        ini.setValue(kSection, keysSet[k], textsSet[k]);
    FUZZ_CHECK(ini.save(), QStringLiteral("writing failed"));
    const QByteArray after = testing::readFile(path);

    IniFile again(path);
    again.load();
    for (int k = 0; k < 4; ++k) {
        const qsizetype set = keysSet.indexOf(kKeys[k]);
        const QString expected = set >= 0 ? textsSet[set] : read[k];
        const QString got = again.value(kSection, kKeys[k], kAbsent);
        FUZZ_CHECK(got == expected, QStringLiteral("%1 reads '%2' after the write, not '%3'; the file was\n%4\nand is\n%5")
                                        .arg(kKeys[k], got, expected, show(before), show(after)));
    }
    checkBytesKept(before, after, keysSet, textsSet);
    return 0;
}
