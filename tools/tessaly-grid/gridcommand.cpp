/*
 * Computes a loan grid and wraps it in two closures, one that renders it as text, CSV or JSON and
 * one that draws it as a PDF chart. The typed values first become field texts, from which the
 * calculation fills a GridModel; both closures then share that model through one pointer, so it
 * outlives the call that made it. Rendering only reads the finished grid, so no format repeats the
 * arithmetic.
 */
#include "gridcommand.h"

#include "grid/loangrid.h"
#include "grid/loaninputs.h"
#include "output.h"
#include "report/chartpdf.h"

#include <QTextStream>

#include <algorithm>
#include <array>

namespace tessaly {

namespace {

// Each cell becomes a JSON string exactly as the model holds it, any padding included, while the
// CSV and text renderers trim it. Rows are gathered first because jsonLines has to know which one
// is last, to leave off its comma.
QString renderJson(const GridModel &grid, CalcMode mode)
{
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << jsonValue(grid.cell(c, r));
        rows << jsonList(cells);
    }
    return QLatin1Char('{') + jsonMembers({{QStringLiteral("mode"), jsonValue(modeInfo(mode).nameText())}})
        + QStringLiteral(", \"cells\": ") + jsonLines(rows) + QStringLiteral("}\n");
}

// A cell text with a grouping comma, such as 1,234.56, goes out in quotes, since csvRecord quotes
// each field that needs it.
QString renderCsv(const GridModel &grid)
{
    QString out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < grid.columnCount(); ++c)
            fields << grid.cell(c, r).trimmed();
        out += csvRecord(fields);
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
            // Brackets take the places that other cells fill with blanks, so the columns stay
            // aligned: at a width of 6, each column after the first takes 2 + 1 + 6 + 1 = 10
            // characters.
            if (c == 0)
                line += text.leftJustified(width[c]);
            else
                line += QLatin1String("  ") + (centre ? QLatin1Char('[') : QLatin1Char(' '))
                    + text.rightJustified(width[c]) + (centre ? QLatin1Char(']') : QLatin1Char(' '));
        }
        // The blank kept for a closing bracket would trail the last column; it goes before the
        // heading's length is used for the rule.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
        if (r == 0)
            out += QString(line.size(), QLatin1Char('-')) + QLatin1Char('\n');
    }
    return out;
}

CommandResult makeGrid(const ToolSettings &settings, const OutputLocale &locale, QTextStream &err)
{
    const RegionalSettings &rs = locale.regional;
    // A copy, since the settings are const: the mode and increment indexes come from them, and the
    // four texts are filled in below.
    LoanInputs inputs = settings.grid;
    inputs.loan = toolFieldText(settings.loan, LoanField::Loan, rs);
    inputs.term = toolFieldText(settings.term, LoanField::Term, rs);
    inputs.interest = toolFieldText(settings.rate, LoanField::Interest, rs);
    inputs.payment = toolFieldText(settings.payment, LoanField::Payment, rs);

    auto grid = std::make_shared<GridModel>();
    CalcState state;
    cleanGrid(*grid, inputs.mode);
    // Said before the grid is computed, as the window says it, so that it
    // stands before the message of a calculation that then fails.
    if (replacesZeroTerm(inputs, rs))
        err << kZeroTermMessage << Qt::endl;
    const GridResult result = calculatePaymentTable(inputs, rs, *grid, state);
    const CalcMode mode = inputs.mode;
    return {[grid, mode](const QString &format) {
                if (format == QLatin1String("json"))
                    return renderJson(*grid, mode);
                if (format == QLatin1String("csv"))
                    return renderCsv(*grid);
                return renderText(*grid);
            },
            // The chart's header shows the term the grid was computed with.
            [grid, used = result.used, rs, qlocale = locale.locale](const QString &path, const QPageSize &paper) {
                writeChartPdf(path, *grid, used, rs, paper, qlocale);
            }};
}

} // namespace

ToolCommand gridCommand()
{
    // arg looks for a % followed by a digit, so %1 takes the marker text and the percent sign in
    // "8.75 %," stays. The defaults are spelled out by hand and must follow any change of the
    // built-in values.
    return {ToolSettings::Command::Grid,
            QStringLiteral("Prints the loan grid around the given values (defaults: loan 100000,\n"
                           "term 30 years, rate 8.75 %, payment 786.70, every step at index 3,\n"
                           "payment mode, text). Rate cells that no rate fits (a payment of 0 or\n"
                           "less) read %1. tessaly-grid --schedule prints the amortization schedule\n"
                           "of a loan (--schedule --help).")
                .arg(kNoRootCell.trimmed()),
            QStringLiteral("the chart instead of printing the grid"),
            QStringLiteral("Valid results cannot be calculated using the variables you have entered. "
                           "Please try again with reasonable values."),
            makeGrid};
}

} // namespace tessaly
