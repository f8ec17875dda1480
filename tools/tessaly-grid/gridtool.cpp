#include "gridtool.h"

#include "arith/matherror.h"
#include "branding/branding.h"
#include "grid/increments.h"
#include "grid/loangrid.h"
#include "grid/loaninputs.h"
#include "grid/numberformat.h"
#include "report/chartpdf.h"
#include "schedulecommand.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace tessaly {

namespace {

std::optional<CalcMode> modeNamed(const QString &name)
{
    for (const CalcModeInfo &info : allModes())
        if (info.nameText() == name)
            return info.mode;
    return std::nullopt;
}

QString usage()
{
    const auto items = [](const QStringList &list) {
        QStringList numbered;
        for (int i = 0; i < list.size(); ++i)
            numbered << QStringLiteral("%1=%2").arg(i).arg(list[i]);
        return numbered.join(QLatin1Char(' '));
    };
    return QStringLiteral(
               "Usage: tessaly-grid [--mode payment|loan|rate|term] [--loan X] [--term Y] [--rate R]\n"
               "                    [--payment M] [--loan-step I] [--rate-step I] [--payment-step I]\n"
               "                    [--format text|csv|json] [--locale NAME] [--pdf FILE [--paper Letter|A4]]\n"
               "       tessaly-grid --help | --version\n"
               "\n"
               "Prints the loan grid around the given values (defaults: loan 100000, term 30 years,\n"
               "rate 8.75 %, payment 786.70, every step at index 3, payment mode, text).\n"
               "--pdf writes the Payment Chart of the grid to FILE instead, on US Letter paper\n"
               "unless --paper A4 is given.\n"
               "Steps are item indexes:\n"
               "  --loan-step     %1\n"
               "  --rate-step     %2\n"
               "  --payment-step  %3\n"
               "--locale chooses the regional settings (for example de_DE); numbers are read\n"
               "and written with its decimal separator. Without it the environment decides:\n"
               "separators by LC_ALL, LC_NUMERIC or LANG, money by LC_ALL, LC_MONETARY or LANG.\n"
               "Rate cells that no rate fits (a payment of 0 or less) read %4.\n"
               "tessaly-grid --schedule prints the amortization schedule of a loan (--schedule --help).\n")
        .arg(items(loanStepItems()), items(rateStepItems()), items(paymentStepItems()), kNoRootCell.trimmed());
}

struct Options : OutputOptions {
    // The mode and the increment indexes; the field texts are made from the
    // values below.
    LoanInputs grid;
    // Texts as typed; absent values take the built-in defaults.
    std::optional<QString> loan, term, rate, payment;
    ToolFlags flags;
};

// Returns an error text, or nothing when the arguments are usable.
std::optional<QString> parseOptions(const QStringList &arguments, Options &o)
{
    const auto index = [](const QString &text, int &target) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0 || value >= kIncrementItems)
            return false;
        target = value;
        return true;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        CommandOption option;
        if (auto problem = readArgument(arguments, i, gridOptionNames(), o.flags, option))
            return problem;
        if (option.name.isEmpty())
            continue;
        const QString &name = option.name;
        const std::optional<QString> &value = option.value;

        if (name == QLatin1String("--mode")) {
            const std::optional<CalcMode> mode = modeNamed(*value);
            if (!mode)
                return QStringLiteral("unknown mode '%1'").arg(*value);
            o.grid.mode = *mode;
        } else if (name == QLatin1String("--loan")) {
            o.loan = *value;
        } else if (name == QLatin1String("--term")) {
            o.term = *value;
        } else if (name == QLatin1String("--rate")) {
            o.rate = *value;
        } else if (name == QLatin1String("--payment")) {
            o.payment = *value;
        } else if (name == QLatin1String("--loan-step")) {
            if (!index(*value, o.grid.loanIndex))
                return QStringLiteral("--loan-step takes an item index from 0 to 8");
        } else if (name == QLatin1String("--rate-step")) {
            if (!index(*value, o.grid.rateIndex))
                return QStringLiteral("--rate-step takes an item index from 0 to 8");
        } else if (name == QLatin1String("--payment-step")) {
            if (!index(*value, o.grid.paymentIndex))
                return QStringLiteral("--payment-step takes an item index from 0 to 8");
        } else if (std::optional<QString> error; readOutputOption(name, *value, o, error)) {
            if (error)
                return error;
        } else {
            return QStringLiteral("unknown option %1").arg(name);
        }
    }
    return checkOutputOptions(o, QStringLiteral("the chart instead of printing the grid"));
}

QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString renderJson(const GridModel &grid, CalcMode mode)
{
    QString out = QStringLiteral("{\"mode\": ") + jsonString(modeInfo(mode).nameText()) + QStringLiteral(", \"cells\": [\n");
    for (int r = 0; r < grid.rowCount(); ++r) {
        out += QLatin1String("  [");
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (c > 0)
                out += QLatin1String(", ");
            out += jsonString(grid.cell(c, r));
        }
        out += r + 1 < grid.rowCount() ? QLatin1String("],\n") : QLatin1String("]\n");
    }
    return out + QLatin1String("]}\n");
}

QString renderCsv(const GridModel &grid)
{
    QString out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            out += csvField(grid.cell(c, r).trimmed());
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

// Right-aligned columns; the centre cell stands in brackets and a rule
// separates the column headers from the rows.
QString renderText(const GridModel &grid)
{
    std::array<qsizetype, GridModel::kColumns> width{};
    for (int c = 0; c < grid.columnCount(); ++c)
        for (int r = 0; r < grid.rowCount(); ++r)
            width[c] = std::max(width[c], grid.cell(c, r).trimmed().size());

    QString out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString text = grid.cell(c, r).trimmed();
            const bool centre = c == GridModel::kCentreColumn && r == GridModel::kCentreRow;
            if (c == 0)
                line += text.leftJustified(width[c]);
            else
                line += QLatin1String("  ") + (centre ? QLatin1Char('[') : QLatin1Char(' '))
                    + text.rightJustified(width[c]) + (centre ? QLatin1Char(']') : QLatin1Char(' '));
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
        if (r == 0)
            out += QString(line.size(), QLatin1Char('-')) + QLatin1Char('\n');
    }
    return out;
}

// The window says this in a message box; on one line it reads as a sentence.
const QString kArithmeticMessage = QStringLiteral(
    "Valid results cannot be calculated using the variables you have entered. "
    "Please try again with reasonable values.");

} // namespace

std::optional<OutputLocale> outputLocale(const OutputOptions &output)
{
    if (!output.locale)
        return OutputLocale{QLocale::system(), RegionalSettings::system()};
    const std::optional<QLocale> named = localeNamed(*output.locale);
    if (!named)
        return std::nullopt;
    return OutputLocale{*named, RegionalSettings::fromLocale(*named)};
}

int writeOutputPdf(const OutputOptions &output, QTextStream &err,
                   const std::function<void(const QString &path, const QPageSize &paper)> &write)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "tessaly-grid: --pdf needs a QGuiApplication" << Qt::endl;
        return 1;
    }
    const bool a4 = output.paper && output.paper->compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0;
    try {
        write(*output.pdf, QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter));
    } catch (const PrintError &e) {
        // The message names the file and why it could not be written.
        err << "tessaly-grid: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

const QStringList &outputOptionNames()
{
    static const QStringList names{QStringLiteral("--format"), QStringLiteral("--locale"), QStringLiteral("--pdf"),
                                   QStringLiteral("--paper")};
    return names;
}

const QStringList &gridOptionNames()
{
    static const QStringList names = QStringList{QStringLiteral("--mode"),      QStringLiteral("--loan"),
                                                 QStringLiteral("--term"),      QStringLiteral("--rate"),
                                                 QStringLiteral("--payment"),   QStringLiteral("--loan-step"),
                                                 QStringLiteral("--rate-step"), QStringLiteral("--payment-step")}
        + outputOptionNames();
    return names;
}

QString optionName(const QString &argument)
{
    const qsizetype eq = argument.indexOf(QLatin1Char('='));
    return argument.startsWith(QLatin1String("--")) && eq > 0 ? argument.left(eq) : argument;
}

std::optional<QString> readArgument(const QStringList &arguments, int &i, const QStringList &known,
                                    ToolFlags &flags, CommandOption &option)
{
    const QString &argument = arguments[i];
    const QString name = optionName(argument);
    const bool help = name == QLatin1String("--help") || name == QLatin1String("-h");
    if (help || name == QLatin1String("--version")) {
        if (name != argument)
            return QStringLiteral("option %1 takes no value").arg(name);
        (help ? flags.help : flags.version) = true;
        return std::nullopt;
    }
    // A lone "-" is a word like any other (as it is to most tools); anything
    // else that starts with a dash is meant as an option.
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
        return QStringLiteral("unexpected argument '%1'").arg(argument);
    if (!known.contains(name))
        return QStringLiteral("unknown option %1").arg(name);
    option = takeOption(arguments, i);
    if (!option.value)
        return QStringLiteral("option %1 needs a value").arg(name);
    return std::nullopt;
}

std::optional<int> answerFlags(const ToolFlags &flags, const QString &usage, QTextStream &out)
{
    if (!flags.help && !flags.version)
        return std::nullopt;
    if (flags.help)
        out << usage;
    else
        out << "tessaly-grid (" << kAppTitle << ") " << kAppVersion << '\n';
    out.flush();
    return 0;
}

CommandOption takeOption(const QStringList &arguments, int &i)
{
    const QString &argument = arguments[i];
    if (const qsizetype eq = argument.indexOf(QLatin1Char('=')); argument.startsWith(QLatin1String("--")) && eq > 0)
        return {argument.left(eq), argument.mid(eq + 1)};
    if (i + 1 < arguments.size())
        return {argument, arguments[++i]};
    return {argument, std::nullopt};
}

bool readOutputOption(const QString &name, const QString &value, OutputOptions &output,
                      std::optional<QString> &error)
{
    if (name == QLatin1String("--format")) {
        if (value != QLatin1String("text") && value != QLatin1String("csv") && value != QLatin1String("json"))
            error = QStringLiteral("unknown format '%1'").arg(value);
        output.format = value;
        output.formatGiven = true;
    } else if (name == QLatin1String("--locale")) {
        output.locale = value;
    } else if (name == QLatin1String("--pdf")) {
        if (value.isEmpty())
            error = QStringLiteral("--pdf needs a file name");
        output.pdf = value;
    } else if (name == QLatin1String("--paper")) {
        if (value.compare(QLatin1String("Letter"), Qt::CaseInsensitive) != 0
            && value.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0)
            error = QStringLiteral("unknown paper '%1' (Letter or A4)").arg(value);
        output.paper = value;
    } else {
        return false;
    }
    return true;
}

std::optional<QString> checkOutputOptions(const OutputOptions &output, const QString &pdfWrites)
{
    if (output.paper && !output.pdf)
        return QStringLiteral("--paper goes with --pdf");
    if (output.pdf && output.formatGiven)
        return QStringLiteral("--pdf writes %1; leave out --format").arg(pdfWrites);
    return std::nullopt;
}

QString toolFieldText(const std::optional<QString> &typed, LoanField quantity, const RegionalSettings &rs)
{
    return formatFieldValue(typed ? parseFloat(*typed, rs) : defaultValue(quantity), fieldDecimals(quantity), rs);
}

int runGridTool(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const auto usageError = [&](const QString &problem) {
        err << "tessaly-grid: " << problem << "\n\n" << usage();
        err.flush();
        return 2;
    };
    if (arguments.contains(QLatin1String("--schedule")))
        return runScheduleCommand(arguments, out, err);
    Options options;
    if (const auto problem = parseOptions(arguments, options))
        return usageError(*problem);
    if (const std::optional<int> answered = answerFlags(options.flags, usage(), out))
        return *answered;

    const std::optional<OutputLocale> locale = outputLocale(options);
    if (!locale)
        return usageError(QStringLiteral("the locale '%1' is not known").arg(*options.locale));
    const RegionalSettings &rs = locale->regional;
    try {
        LoanInputs inputs = options.grid;
        inputs.loan = toolFieldText(options.loan, LoanField::Loan, rs);
        inputs.term = toolFieldText(options.term, LoanField::Term, rs);
        inputs.interest = toolFieldText(options.rate, LoanField::Interest, rs);
        inputs.payment = toolFieldText(options.payment, LoanField::Payment, rs);

        GridModel grid;
        CalcState state;
        cleanGrid(grid, inputs.mode);
        // Said before the grid is computed, as the window says it, so that it
        // stands before the message of a calculation that then fails.
        if (replacesZeroTerm(inputs, rs))
            err << kZeroTermMessage << Qt::endl;
        const GridResult result = calculatePaymentTable(inputs, rs, grid, state);

        if (options.pdf) {
            // The chart's header shows the term the grid was computed with.
            return writeOutputPdf(options, err, [&](const QString &path, const QPageSize &paper) {
                writeChartPdf(path, grid, result.used, rs, paper, locale->locale);
            });
        }

        if (options.format == QLatin1String("json"))
            out << renderJson(grid, inputs.mode);
        else if (options.format == QLatin1String("csv"))
            out << renderCsv(grid);
        else
            out << renderText(grid);
        out.flush();
        return 0;
    } catch (const ConvertError &e) {
        err << "tessaly-grid: " << e.message() << Qt::endl;
    } catch (const MathError &) {
        err << "tessaly-grid: " << kArithmeticMessage << Qt::endl;
    }
    return 1;
}

} // namespace tessaly
