#pragma once

#include "grid/loaninputs.h"
#include "grid/regional.h"

#include <QLocale>
#include <QStringList>

#include <functional>

#include <optional>

class QPageSize;
class QTextStream;

namespace tessaly {

// The command-line grid: parses the arguments (without the program name),
// computes the grid and writes it to out; messages go to err. Returns the
// exit status: 0 on success, 1 for input the grid cannot use, 2 for a usage
// error. Nothing reaches out unless the whole grid was computed.
int runGridTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

// A value given on the command line as the window's field takes it: the
// typed text (without one, the built-in value) read in the regional settings
// and written back with the field's own decimals, which is the text the grid
// reads. Throws ConvertError for text that is not a number.
QString toolFieldText(const std::optional<QString> &typed, LoanField quantity, const RegionalSettings &rs);

// One option of the command line, "--name=value" or "--name value": its name
// and its value (none when the arguments end first). Moves i past the value
// it took.
struct CommandOption {
    QString name;
    std::optional<QString> value;
};
CommandOption takeOption(const QStringList &arguments, int &i);

// The options that take no value, which both commands answer.
struct ToolFlags {
    bool help = false;
    bool version = false;
};

// Reads the argument at i: --help (-h) and --version set their flag and leave
// option empty; an option among known is taken with its value into option.
// Anything else is a usage error, returned: an option that is not known, a
// known one whose value is missing, a flag given a value, an argument that is
// no option at all. The name is checked before a value is looked for, so an
// unknown option is called unknown, whatever follows it.
std::optional<QString> readArgument(const QStringList &arguments, int &i, const QStringList &known,
                                    ToolFlags &flags, CommandOption &option);

// The name of the option an argument gives: "--loan" of "--loan=5".
QString optionName(const QString &argument);

// The output options' names, which both commands take, and the options of
// the grid (the output options among them).
const QStringList &outputOptionNames();
const QStringList &gridOptionNames();

// Answers --help with the usage and --version with the version line on out;
// nothing when neither was asked for, else the exit status.
std::optional<int> answerFlags(const ToolFlags &flags, const QString &usage, QTextStream &out);

// What both commands take for where and how their result goes.
struct OutputOptions {
    QString format = QStringLiteral("text");
    bool formatGiven = false;
    std::optional<QString> locale;
    std::optional<QString> pdf;
    std::optional<QString> paper;
};

// Takes an option if it is one of the output options: true when it was, with
// error set when its value is not usable.
bool readOutputOption(const QString &name, const QString &value, OutputOptions &output,
                      std::optional<QString> &error);

// The rules between the output options; pdfWrites says what --pdf writes
// instead of printing ("the chart instead of printing the grid").
std::optional<QString> checkOutputOptions(const OutputOptions &output, const QString &pdfWrites);

// What the output is written in: the locale --locale names and its regional
// settings, else the system's (the regional settings then follow the
// environment category by category). Nothing when --locale names no locale
// that is known.
struct OutputLocale {
    QLocale locale;
    RegionalSettings regional;
};
std::optional<OutputLocale> outputLocale(const OutputOptions &output);

// Writes the --pdf file through write, on the paper --paper chose (US Letter
// unless A4). Returns the exit status: 0 when written, 1 with the reason on
// err when it could not be.
int writeOutputPdf(const OutputOptions &output, QTextStream &err,
                   const std::function<void(const QString &path, const QPageSize &paper)> &write);

} // namespace tessaly
