/*
 * Turns a list of arguments into one run of a command, the grid or the schedule, and returns the
 * exit status: 0 when done, 1 when the work failed, 2 for a usage error. One table, built by
 * makeOptions(), drives parsing, checking and usage text alike; each entry has a read function
 * that stores its value in ToolSettings. runToolCommand() parses, lets readSettings() fill the
 * settings, picks the command, and prints or writes as PDF what its make() returns. The locale is
 * looked up only after all options are read, since it may come last.
 */
#include "commandline.h"

#include "arith/converterror.h"
#include "arith/matherror.h"
#include "branding/branding.h"
#include "grid/calcmode.h"
#include "grid/increments.h"
#include "grid/loangrid.h"
#include "grid/numberformat.h"
#include "report/pagestore.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QTextStream>

namespace tessaly {

namespace {

const QString kProgram = QStringLiteral("tessaly-grid");

// Compares with case, so "Payment" isn't "payment"; a name that no mode has gives nothing, which
// --mode reports as a usage error.
std::optional<CalcMode> modeNamed(const QString &name)
{
    for (const CalcModeInfo &info : allModes())
        if (info.nameText() == name)
            return info.mode;
    return std::nullopt;
}

// "0=100 1=250 ...": the items of an increment group by their index.
QString numberedItems(const QStringList &list)
{
    QStringList numbered;
    for (int i = 0; i < list.size(); ++i)
        numbered << QStringLiteral("%1=%2").arg(i).arg(list[i]);
    return numbered.join(QLatin1Char(' '));
}

// An increment index option: --loan-step and its kind.
ToolOption stepOption(const QString &name, const QString &what, const QStringList &items, int LoanInputs::*index)
{
    // One function serves the three step options: index is a pointer to the member of LoanInputs
    // that the option sets, and the reader below writes through it.
    const QString option = QStringLiteral("--") + name;
    return {{name},
            QStringLiteral("I"),
            QStringLiteral("The %1 increment, an item index from 0 to 8 (default 3): %2.").arg(what, numberedItems(items)),
            ToolOption::Grid,
            [option, index](const QString &text, ToolSettings &s) -> std::optional<QString> {
                bool ok = false;
                const int value = text.toInt(&ok);
                // toInt() returns 0 for text that isn't a number, so ok is needed to tell that
                // from a typed 0. The "0 to 8" in the message and the description is fixed text
                // and has to change along with kIncrementItems.
                if (!ok || value < 0 || value >= kIncrementItems)
                    return QStringLiteral("%1 takes an item index from 0 to 8").arg(option);
                s.grid.*index = value;
                return std::nullopt;
            }};
}

// A value kept as typed: the loan's values are read with the regional
// settings, which a later --locale may still change.
ToolOption valueOption(const QString &name, const QString &valueName, const QString &description,
                       std::optional<QString> ToolSettings::*value)
{
    return {{name}, valueName, description, ToolOption::Both,
            [value](const QString &text, ToolSettings &s) -> std::optional<QString> {
                // Text that isn't a number passes here. If make() then throws a ConvertError over
                // it, the run ends with status 1, not with the 2 of a usage error.
                s.*value = text;
                return std::nullopt;
            }};
}

// An option whose value is one of a few words; unknown says so of any
// other.
ToolOption choiceOption(const QString &name, const QStringList &words, Qt::CaseSensitivity cs,
                        const QString &description, const QString &unknown,
                        void (*set)(const QString &, ToolSettings &))
{
    // The words serve twice, as the value name in the usage ("text|csv|json") and as the check.
    // The lambda copies what it needs, because the table outlives the arguments of this call.
    return {{name}, words.join(QLatin1Char('|')), description, ToolOption::Both,
            [=](const QString &text, ToolSettings &s) -> std::optional<QString> {
                // The text goes on as typed, not as the list spells it: --paper a4 stores "a4", so
                // whoever reads it must ignore case again, as writePdf() does.
                if (!words.contains(text, cs))
                    return unknown.arg(text);
                set(text, s);
                return std::nullopt;
            }};
}

// An option that takes no value, with what giving it does. It has a line
// of its own in the usage.
ToolOption flagOption(const QStringList &names, const QString &description, void (*set)(ToolSettings &))
{
    // The empty value name is what marks an option without a value, both for the parser and for
    // readSettings(). The false at the end keeps the option out of the bracketed part of the
    // synopsis.
    return {names, {}, description, ToolOption::Both,
            [set](const QString &, ToolSettings &s) -> std::optional<QString> {
                set(s);
                return std::nullopt;
            },
            false};
}

// The schedule's options of extras and dates: their values checked as
// they are read, the amounts in them read by the command.
ToolOption scheduleOption(const QString &name, const QString &valueName, const QString &description,
                          std::optional<QString> (*take)(const QString &, ScheduleExtraOptions &))
{
    // Every call gets the same s.extras, so an option given repeatedly, such as --lump, can add to
    // what is there. What take() returns is passed on as the cause of a usage error.
    return {{name}, valueName, description, ToolOption::Schedule,
            [take](const QString &text, ToolSettings &s) { return take(text, s.extras); }};
}

// Unlike the options of flagOption(), these appear in the synopsis and are refused without
// --schedule.
ToolOption scheduleFlag(const QString &name, const QString &description, bool ScheduleExtraOptions::*flag)
{
    return {{name}, {}, description, ToolOption::Schedule,
            [flag](const QString &, ToolSettings &s) -> std::optional<QString> {
                s.extras.*flag = true;
                return std::nullopt;
            }};
}

// The order of the entries is the order in the synopsis and in the list of options. An option with
// several names has its long one last, because shownName() takes that one.
std::vector<ToolOption> makeOptions()
{
    return {
        flagOption({QStringLiteral("h"), QStringLiteral("help")},
                   QStringLiteral("Prints this usage (the schedule's with --schedule) and exits."),
                   [](ToolSettings &s) { s.help = true; }),
        flagOption({QStringLiteral("version")}, QStringLiteral("Prints the version and exits."),
                   [](ToolSettings &s) { s.version = true; }),
        flagOption({QStringLiteral("schedule")},
                   QStringLiteral("Prints the amortization schedule of the loan instead of the grid."),
                   [](ToolSettings &s) { s.command = ToolSettings::Command::Schedule; }),
        {{QStringLiteral("mode")},
         QStringLiteral("payment|loan|rate|term"),
         QStringLiteral("What the grid holds: payments (the default), loan amounts, rates or terms."),
         ToolOption::Grid,
         [](const QString &text, ToolSettings &s) -> std::optional<QString> {
             // The words in the value name above are a text of their own; they have to agree with
             // the names in allModes(), which decide here.
             const std::optional<CalcMode> mode = modeNamed(text);
             if (!mode)
                 return QStringLiteral("unknown mode '%1'").arg(text);
             s.grid.mode = *mode;
             return std::nullopt;
         }},
        valueOption(QStringLiteral("loan"), QStringLiteral("X"), QStringLiteral("The loan amount (default 100000)."),
                    &ToolSettings::loan),
        valueOption(QStringLiteral("term"), QStringLiteral("Y"), QStringLiteral("The term in years (default 30)."),
                    &ToolSettings::term),
        valueOption(QStringLiteral("rate"), QStringLiteral("R"),
                    QStringLiteral("The annual rate in percent (default 8.75)."), &ToolSettings::rate),
        valueOption(QStringLiteral("payment"), QStringLiteral("M"),
                    QStringLiteral("The monthly payment (default 786.70); with --schedule, one's own payment, "
                                   "paid for as many months as it takes, instead of the level payment of the term."),
                    &ToolSettings::payment),
        stepOption(QStringLiteral("loan-step"), QStringLiteral("loan"), loanStepItems(), &LoanInputs::loanIndex),
        stepOption(QStringLiteral("rate-step"), QStringLiteral("rate"), rateStepItems(), &LoanInputs::rateIndex),
        stepOption(QStringLiteral("payment-step"), QStringLiteral("payment"), paymentStepItems(),
                   &LoanInputs::paymentIndex),
        scheduleOption(QStringLiteral("extra"), QStringLiteral("AMOUNT[@N]"),
                       QStringLiteral("An extra payment with every payment from payment N on (default 1), all of it "
                                      "principal, never more than the balance left."),
                       takeExtraOption),
        scheduleOption(QStringLiteral("yearly"), QStringLiteral("AMOUNT@MONTH"),
                       QStringLiteral("An extra payment once a year in MONTH (1-12): of the calendar with --start, "
                                      "else of the loan's year, the first payment being month 1."),
                       takeYearlyOption),
        scheduleOption(QStringLiteral("lump"), QStringLiteral("N=AMOUNT"),
                       QStringLiteral("A one-time extra payment with payment N; as often as needed."), takeLumpOption),
        scheduleFlag(QStringLiteral("lower-payment"),
                     QStringLiteral("After each one-time amount the payment is computed again over the months of "
                                    "the term left, instead of the loan ending early."),
                     &ScheduleExtraOptions::lowerPayment),
        scheduleOption(QStringLiteral("start"), QStringLiteral("YYYY-MM[-DD]"),
                       QStringLiteral("The first payment's date (the 1st when no day is given): the payments are "
                                      "dated, the summary has the payoff date. Without it there are no dates."),
                       takeStartOption),
        scheduleFlag(QStringLiteral("yearly-totals"),
                     QStringLiteral("One row a year (a calendar year with --start) instead of one a month."),
                     &ScheduleExtraOptions::yearlyTotals),
        choiceOption(QStringLiteral("format"), {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                     Qt::CaseSensitive,
                     QStringLiteral("How the result is printed: an aligned table (the default), CSV after RFC 4180, "
                                    "or JSON."),
                     QStringLiteral("unknown format '%1'"),
                     [](const QString &text, ToolSettings &s) {
                         s.format = text;
                         // Tells a typed "--format text" from the default, since --pdf refuses any
                         // --format, even one that names the default.
                         s.formatGiven = true;
                     }),
        valueOption(QStringLiteral("locale"), QStringLiteral("NAME"),
                    QStringLiteral("The regional settings to read and write numbers in, for example de_DE. Without "
                                   "it the environment decides: separators by LC_ALL, LC_NUMERIC or LANG, money by "
                                   "LC_ALL, LC_MONETARY or LANG."),
                    &ToolSettings::locale),
        {{QStringLiteral("pdf")},
         QStringLiteral("FILE"),
         QStringLiteral("Writes the Payment Chart of the grid (with --schedule, the printed schedule) to FILE "
                        "instead of printing; it does not go with --format."),
         ToolOption::Both,
         [](const QString &text, ToolSettings &s) -> std::optional<QString> {
             // An empty name, as from --pdf "", ends as a usage error here, before anything is
             // computed.
             s.pdf = text;
             if (text.isEmpty())
                 return QStringLiteral("--pdf needs a file name");
             return std::nullopt;
         }},
        choiceOption(QStringLiteral("paper"), {QStringLiteral("Letter"), QStringLiteral("A4")}, Qt::CaseInsensitive,
                     QStringLiteral("The paper of the PDF (default US Letter); only with --pdf."),
                     QStringLiteral("unknown paper '%1' (Letter or A4)"),
                     [](const QString &text, ToolSettings &s) { s.paper = text; }),
    };
}

ToolOption::Commands commandBit(ToolSettings::Command command)
{
    return command == ToolSettings::Command::Schedule ? ToolOption::Schedule : ToolOption::Grid;
}

// How the usage names an option: its long name.
QString shownName(const ToolOption &option)
{
    // For the names "h" and "help" this gives --help, whichever of them was typed.
    return QStringLiteral("--") + option.names.last();
}

// Finds an option by any of its names, since the parser reports "h" for -h. The pointer leads into
// the static table, so it stays valid and can serve as a key in readSettings().
const ToolOption *optionNamed(const QString &name)
{
    for (const ToolOption &option : toolOptions())
        if (option.names.contains(name))
            return &option;
    return nullptr;
}

void addOptions(QCommandLineParser &parser, ToolOption::Commands commands)
{
    // An entry is taken when it shares at least one command with those asked for, so
    // ToolOption::Both takes the options of either one.
    for (const ToolOption &option : toolOptions())
        if (option.commands & commands)
            parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

// "Usage: tessaly-grid [--mode payment|loan|rate|term] [--loan X] ...",
// wrapped under its first option, and the line of --help and --version.
QString synopsis(ToolSettings::Command command)
{
    const bool schedule = command == ToolSettings::Command::Schedule;
    const QString start = QStringLiteral("Usage: ") + kProgram + (schedule ? QStringLiteral(" --schedule") : QString());
    // 7 characters for "Usage: ", 12 for the program's name and one space: wrapped lines start
    // after 20 columns. With --schedule this lies under that word, not under the first option.
    const QString indent(QStringLiteral("Usage: ").size() + kProgram.size() + 1, QLatin1Char(' '));
    QString out = start;
    // The length of the current line only; out also holds the finished lines.
    qsizetype lineLength = start.size();
    for (const ToolOption &option : toolOptions()) {
        if (!option.inSynopsis || !(option.commands & commandBit(command)))
            continue;
        const QString word = QLatin1Char('[') + shownName(option)
            + (option.valueName.isEmpty() ? QString() : QLatin1Char(' ') + option.valueName) + QLatin1Char(']');
        // Keeps lines within 79 columns: at 70, "[--term Y]" with its space would reach 81, so it
        // starts a new line, which is then 20 + 10 = 30 long. The second condition keeps the first
        // option of the grid on the opening line however long it is, as 19 isn't more than 20.
        if (lineLength + 1 + word.size() > 79 && lineLength > indent.size()) {
            out += QLatin1Char('\n') + indent + word;
            lineLength = indent.size() + word.size();
        } else {
            out += QLatin1Char(' ') + word;
            lineLength += 1 + word.size();
        }
    }
    // Repeats the start without "Usage: ", with seven spaces in its place, so that the program's
    // name stands under itself.
    return out + QStringLiteral("\n       ") + start.mid(QStringLiteral("Usage: ").size())
        + QStringLiteral(" --help | --version\n");
}

// The usage of a command: its synopsis, what it does, and its options as
// QCommandLineParser lists them.
QString usage(const ToolCommand &command)
{
    // A parser of its own, given just this command's options, so that the help lists no others;
    // the one in runToolCommand() knows them all.
    QCommandLineParser parser;
    parser.setApplicationDescription(command.description);
    addOptions(parser, commandBit(command.command));
    // The parser's own first line names the program as it was started and
    // the options only as "[options]"; the synopsis stands in its place.
    return synopsis(command.command) + QLatin1Char('\n') + parser.helpText().section(QLatin1Char('\n'), 1);
}

// Reads what the parser found into the settings, in the order of the
// arguments. Returns the cause of a usage error, or nothing.
std::optional<QString> readSettings(const QCommandLineParser &parser, bool parsed, ToolSettings &settings)
{
    // Has a name once for each time it was given, in the order typed. It is also used when parsing
    // failed, so that the right command is known for the error's usage.
    const QStringList found = parser.optionNames();
    // The command first: it decides which options go with it, and whose usage
    // an error shows.
    if (found.contains(QLatin1String("schedule")))
        settings.command = ToolSettings::Command::Schedule;
    const bool schedule = settings.command == ToolSettings::Command::Schedule;
    // An option of the other command is known, only not here.
    for (const QString &name : found)
        if (const ToolOption *option = optionNamed(name); option && !(option->commands & commandBit(settings.command)))
            return schedule ? QStringLiteral("%1 does not go with --schedule").arg(shownName(*option))
                            : QStringLiteral("%1 goes with --schedule").arg(shownName(*option));
    // The parser's own error comes after the check above: an option of the other command is named
    // first, even if another argument is unknown.
    if (!parsed)
        return parser.errorText();
    if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(words.first());
    // Counts the values already used of each option, since values() returns all of them at once.
    // With --lump 3=500 --lump 9=200, the first round takes item 0, "3=500", and the second item
    // 1, "9=200".
    QHash<const ToolOption *, qsizetype> taken;
    for (const QString &name : found) {
        const ToolOption *option = optionNamed(name);
        const QString value = option->valueName.isEmpty() ? QString() : parser.values(name).value(taken[option]++);
        // The first problem ends the reading. An option that keeps a single value is simply
        // overwritten when repeated: --loan 1 --loan 2 leaves "2".
        if (std::optional<QString> problem = option->read(value, settings))
            return problem;
    }
    // Checked after the loop, so it doesn't matter which of the two options comes first.
    if (settings.paper && !settings.pdf)
        return QStringLiteral("--paper goes with --pdf");
    return std::nullopt;
}

// Gives nothing only when --locale names an unknown locale, which the caller reports. Otherwise
// both parts come from the same source, the system or the named locale.
std::optional<OutputLocale> outputLocale(const ToolSettings &settings)
{
    if (!settings.locale)
        return OutputLocale{QLocale::system(), RegionalSettings::system()};
    const std::optional<QLocale> named = localeNamed(*settings.locale);
    if (!named)
        return std::nullopt;
    return OutputLocale{*named, RegionalSettings::fromLocale(*named)};
}

// Writes the --pdf file. Returns the exit status: 0 when written, 1 with
// the reason on err when it could not be.
int writePdf(const ToolSettings &settings, const CommandResult &result, QTextStream &err)
{
    // The cast also gives null when there is no application object at all, so that case ends here
    // with the same message.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << kProgram << ": --pdf needs a QGuiApplication" << Qt::endl;
        return 1;
    }
    // Without --paper the PDF is in Letter. The comparison ignores case because the option keeps
    // the word as typed.
    const bool a4 = settings.paper && settings.paper->compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0;
    try {
        // Only a PrintError is dealt with here; other exceptions pass on to the handlers of
        // runToolCommand(), which makes this call inside its try block.
        result.writePdf(*settings.pdf, QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter));
    } catch (const PrintError &e) {
        // The message names the file and why it could not be written.
        err << kProgram << ": " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

const std::vector<ToolOption> &toolOptions()
{
    // Built once, at the first call, and never changed, so references and pointers to its entries
    // stay valid to the end of the program.
    static const std::vector<ToolOption> options = makeOptions();
    return options;
}

// Looks for --pdf without judging the rest: the result of parse() is ignored, so the answer can be
// yes for arguments that runToolCommand() will refuse. It tells a caller whether writePdf() will
// need a QGuiApplication.
bool wantsPdf(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser, ToolOption::Both);
    // parse() skips the first entry as the program's name, so one is put in front; the arguments
    // have to come without it.
    parser.parse(QStringList{kProgram} + arguments);
    return parser.optionNames().contains(QLatin1String("pdf"));
}

QString toolFieldText(const std::optional<QString> &typed, LoanField quantity, const RegionalSettings &rs)
{
    // A typed value and the default take the same way through formatFieldValue(), so both come out
    // with the decimals of the field and in the regional format of rs.
    return formatFieldValue(typed ? parseFloat(*typed, rs) : defaultValue(quantity), fieldDecimals(quantity), rs);
}

// The result, or a usage asked for, goes to out, and errors go to err. commands must have an entry
// for the grid and one for the schedule. Usage errors come before --help, so --help beside a wrong
// option still ends with 2; the locale comes after it, so --help works with an unknown one.
int runToolCommand(const std::vector<ToolCommand> &commands, const QStringList &arguments, QTextStream &out,
                   QTextStream &err)
{
    QCommandLineParser parser;
    addOptions(parser, ToolOption::Both);
    // A failure isn't reported at once: readSettings() first finds out which command was meant,
    // then returns the parser's error.
    const bool parsed = parser.parse(QStringList{kProgram} + arguments);
    ToolSettings settings;
    std::optional<QString> problem = readSettings(parser, parsed, settings);
    const ToolCommand *command = nullptr;
    // Looked up even when there is a problem already, because usageError() prints the usage of
    // this command.
    for (const ToolCommand &c : commands)
        if (c.command == settings.command)
            command = &c;
    Q_ASSERT(command);
    // Stands here and not in readSettings() because the message needs pdfWrites of the command
    // chosen. An earlier problem is kept.
    if (!problem && settings.pdf && settings.formatGiven)
        problem = QStringLiteral("--pdf writes %1; leave out --format").arg(command->pdfWrites);
    const auto usageError = [&](const QString &cause) {
        err << kProgram << ": " << cause << "\n\n" << usage(*command);
        err.flush();
        return 2;
    };
    if (problem)
        return usageError(*problem);
    // With both options given, --help wins. Neither is an error, so the text goes to out and the
    // status is 0.
    if (settings.help || settings.version) {
        if (settings.help)
            out << usage(*command);
        else
            out << kProgram << " (" << kAppTitle << ") " << kAppVersion << '\n';
        out.flush();
        return 0;
    }

    const std::optional<OutputLocale> locale = outputLocale(settings);
    if (!locale)
        return usageError(QStringLiteral("the locale '%1' is not known").arg(*settings.locale));
    try {
        // Computes the whole result before anything is printed. print() also returns its complete
        // text before any of it goes to out, so an exception from either leaves out empty.
        const CommandResult result = command->make(settings, *locale, err);
        if (settings.pdf)
            return writePdf(settings, result, err);
        out << result.print(settings.format);
        out.flush();
        return 0;
    } catch (const CommandFailure &e) {
        err << kProgram << ": " << e.reason << Qt::endl;
    } catch (const ConvertError &e) {
        err << kProgram << ": " << e.message() << Qt::endl;
    } catch (const MathError &) {
        // The command's own wording takes the place of the exception's. Exceptions of kinds not
        // listed here pass on to the caller.
        err << kProgram << ": " << command->arithmeticMessage << Qt::endl;
    }
    return 1;
}

} // namespace tessaly
