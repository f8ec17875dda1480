#pragma once

#include "grid/loaninputs.h"
#include "grid/regional.h"
#include "scheduleextras.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPageSize;
class QTextStream;

namespace tessaly {

// What the command line of tessaly-grid says, for either of its commands.
struct ToolSettings {
    enum class Command { Grid, Schedule };
    Command command = Command::Grid;
    bool help = false;
    bool version = false;
    // The loan's values as typed; absent ones take the built-in defaults.
    std::optional<QString> loan, term, rate, payment;
    // The grid's mode and increment indexes; its field texts are made from
    // the values above.
    LoanInputs grid;
    // The schedule's extra payments, dates and yearly view.
    ScheduleExtraOptions extras;
    // Where and how the result goes.
    QString format = QStringLiteral("text");
    bool formatGiven = false;
    std::optional<QString> locale;
    std::optional<QString> pdf;
    std::optional<QString> paper;
};

// One option of the command line, the one place that says everything about
// it: its names (as QCommandLineOption takes them, "h" and "help"), the name
// of its value in the usage (empty for an option that takes none), its line
// in --help, the commands that take it, and what its value does to the
// settings (the cause of a usage error when the value is not usable). Each
// value is read in the order the arguments give it, so the last one given
// counts.
struct ToolOption {
    enum Commands { Grid = 1, Schedule = 2, Both = Grid | Schedule };
    QStringList names;
    QString valueName;
    QString description;
    Commands commands = Both;
    std::function<std::optional<QString>(const QString &value, ToolSettings &settings)> read;
    // Shown in the usage line ("[--loan X]"); --help, --version and the
    // command's own name have lines of their own.
    bool inSynopsis = true;
};

// Every option of the tool.
const std::vector<ToolOption> &toolOptions();

// Whether the arguments (without the program name) ask for a PDF, which
// needs a QGuiApplication to draw it.
bool wantsPdf(const QStringList &arguments);

// What the output is written in: the locale --locale names and its regional
// settings, else the system's (the regional settings then follow the
// environment category by category).
struct OutputLocale {
    QLocale locale;
    RegionalSettings regional;
};

// A value given on the command line as the window's field takes it: the
// typed text (without one, the built-in value) read in the regional settings
// and written back with the field's own decimals, which is the text the grid
// reads. Throws ConvertError for text that is not a number.
QString toolFieldText(const std::optional<QString> &typed, LoanField quantity, const RegionalSettings &rs);

// A command's result, made whole before anything is written: printed in the
// format --format names, or drawn into the --pdf file on the paper --paper
// chose.
struct CommandResult {
    std::function<QString(const QString &format)> print;
    std::function<void(const QString &path, const QPageSize &paper)> writePdf;
};

// A result the command cannot make, with the reason (exit status 1).
struct CommandFailure {
    QString reason;
};

// What makes one command: its usage and what it computes from the settings.
struct ToolCommand {
    ToolSettings::Command command;
    // What the usage says after the command's options.
    QString description;
    // What --pdf writes in place of printing ("the chart instead of printing
    // the grid"), for the message that it leaves out --format.
    QString pdfWrites;
    // Said when the arithmetic fails (values too large, no result).
    QString arithmeticMessage;
    // Computes the result; may say something on err first. Throws
    // CommandFailure, ConvertError or MathError.
    std::function<CommandResult(const ToolSettings &, const OutputLocale &, QTextStream &err)> make;
};

// The skeleton both commands run in: reads the arguments (without the
// program name), answers --help and --version, makes the command's result
// and writes it to out; messages go to err. Returns the exit status: 0 on
// success, 1 for input that gives no result or a PDF that cannot be
// written, 2 for a usage error, whose cause comes first and then the usage.
// Nothing reaches out unless the whole result was made.
int runToolCommand(const std::vector<ToolCommand> &commands, const QStringList &arguments, QTextStream &out,
                   QTextStream &err);

} // namespace tessaly
