// The grid tool under any argument vector.
//
// Input: the arguments, separated by NUL bytes. "--pdf" is left out of
// them, so that a run never writes a file.
//
// Properties: every run ends with status 0, 1 or 2; with 0, standard output
// holds a well-formed grid in one of the three formats (or the usage or the
// version line, when asked for); with 1 or 2, standard error holds a message
// and standard output nothing.

#include "fuzzcheck.h"

#include "grid/gridmodel.h"
#include "tessaly-grid/gridtool.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

using namespace tessaly;

namespace {

// Every format writes the whole grid, headers included.
constexpr int kRows = GridModel::kMaxRows;
constexpr int kColumns = GridModel::kColumns;

bool wellFormedJson(const QString &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (!o.value(QLatin1String("mode")).isString() || !o.value(QLatin1String("cells")).isArray())
        return false;
    const QJsonArray rows = o.value(QLatin1String("cells")).toArray();
    if (rows.size() != kRows)
        return false;
    for (const QJsonValue &row : rows) {
        if (!row.isArray() || row.toArray().size() != kColumns)
            return false;
        for (const QJsonValue &cell : row.toArray())
            if (!cell.isString())
                return false;
    }
    return true;
}

// RFC 4180: fields split by commas, quoted fields with doubled quotes,
// records ended by CR LF or LF.
bool wellFormedCsv(const QString &out)
{
    int records = 0, fields = 1;
    bool quoted = false, atFieldStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < out.size() && out[i + 1] == QLatin1Char('"'))
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!atFieldStart)
                return false;
            quoted = true;
            atFieldStart = false;
        } else if (c == QLatin1Char(',')) {
            ++fields;
            atFieldStart = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && (i + 1 >= out.size() || out[i + 1] != QLatin1Char('\n')))
                return false;
            if (c == QLatin1Char('\r'))
                ++i;
            if (fields != kColumns)
                return false;
            ++records;
            fields = 1;
            atFieldStart = true;
        } else {
            atFieldStart = false;
        }
    }
    return !quoted && records == kRows && atFieldStart && fields == 1;
}

// The aligned table: the header row, a rule, eleven rows, the centre cell in
// brackets.
bool wellFormedText(const QString &out)
{
    if (!out.endsWith(QLatin1Char('\n')))
        return false;
    const QStringList lines = out.chopped(1).split(QLatin1Char('\n'));
    if (lines.size() != kRows + 1 || lines[1].isEmpty() || lines[1] != QString(lines[1].size(), QLatin1Char('-')))
        return false;
    return out.count(QLatin1Char('[')) == 1 && out.count(QLatin1Char(']')) == 1
        && out.indexOf(QLatin1Char('[')) < out.indexOf(QLatin1Char(']'));
}

// The amortization schedule (--schedule): as many rows as the summary
// counts (or yearly totals), each with the heading's fields, the balance
// cleared at the end, in whichever format; a CSV with extras ends with its
// totals and savings, a caption and a value a line.
bool wellFormedSchedule(const QString &out)
{
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8());
    if (doc.isObject()) {
        const QJsonObject summary = doc.object();
        const QJsonArray rows = summary.value(QLatin1String("rows")).toArray();
        const QJsonArray years = summary.value(QLatin1String("years")).toArray();
        const QJsonArray &table = years.isEmpty() ? rows : years;
        return !table.isEmpty() && (!years.isEmpty() || summary.value(QLatin1String("numberOfPayments")).toInt() == rows.size())
            && table.last().toObject().value(QLatin1String("balance")).toDouble() == 0;
    }
    static const QRegularExpression heading(
        QStringLiteral("^(No\\.|Year)(,Date)?,Payment,Extra,Interest,Principal,Balance\r\n"));
    if (heading.match(out).hasMatch()) {
        QStringList lines = out.chopped(2).split(QLatin1String("\r\n"));
        const qsizetype fields = lines.first().count(QLatin1Char(','));
        if (const qsizetype gap = lines.indexOf(QString()); gap > 0) {
            const QStringList totals = lines.mid(gap + 1);
            if (totals.isEmpty() || !std::all_of(totals.begin(), totals.end(), [](const QString &line) {
                    return line.count(QLatin1Char(',')) == 1;
                }))
                return false;
            lines = lines.mid(0, gap);
        }
        return lines.size() > 1 && std::all_of(lines.begin(), lines.end(), [fields](const QString &line) {
                   return line.count(QLatin1Char(',')) == fields;
               }) && lines.last().endsWith(QLatin1String(",0.00"));
    }
    return out.startsWith(QLatin1String("Amortization Schedule\n")) && out.endsWith(QLatin1String("\n"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments;
    if (!bytes.isEmpty()) {
        for (const QByteArray &part : bytes.split('\0')) {
            const QString argument = QString::fromUtf8(part);
            if (argument == QLatin1String("--pdf") || argument.startsWith(QLatin1String("--pdf=")))
                continue;
            arguments.append(argument);
        }
    }

    QString out, err;
    int status = 0;
    {
        QTextStream outStream(&out), errStream(&err);
        status = runGridTool(arguments, outStream, errStream);
    }
    const QString shown = QStringLiteral("arguments %1 gave status %2\nout: %3\nerr: %4")
                              .arg(QLatin1Char('"') + arguments.join(QLatin1String("\" \"")) + QLatin1Char('"'))
                              .arg(status).arg(out, err);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2, shown);
    if (status != 0) {
        FUZZ_CHECK(out.isEmpty(), shown);
        FUZZ_CHECK(!err.trimmed().isEmpty(), shown);
        return 0;
    }
    const bool help = arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))
        || arguments.contains(QLatin1String("--version"));
    const bool usage = out.startsWith(QLatin1String("Usage")) || out.contains(QLatin1String("tessaly-grid"));
    if (arguments.contains(QLatin1String("--schedule"))) {
        FUZZ_CHECK((help && usage) || wellFormedSchedule(out), shown);
        return 0;
    }
    FUZZ_CHECK((help && usage) || wellFormedJson(out) || wellFormedCsv(out) || wellFormedText(out), shown);
    return 0;
}
