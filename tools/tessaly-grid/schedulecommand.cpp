/*
 * Computes an amortization schedule and returns closures that print it or draw it as a PDF. The
 * loan and rate, with either a payment or a term, give a base schedule; planSchedule then applies
 * the extra payments and start date, and a schedule that is not valid after either step ends the
 * command with its reason. The renderers only read the finished Schedule, which both closures
 * share, and pick monthly or yearly rows by the view.
 */
#include "schedulecommand.h"

#include "grid/amortization.h"
#include "grid/loangrid.h"
#include "grid/loaninputs.h"
#include "grid/numberformat.h"
#include "output.h"
#include "report/schedulereport.h"

#include <QJsonArray>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace tessaly {

namespace {

QString renderText(const Schedule &s, const RegionalSettings &rs, ScheduleView view)
{
    QString out = QStringLiteral("Amortization Schedule\n\n");
    auto lines = ScheduleReport::termLines(s, rs);
    // The four groups go into one list, in the order they are printed, so that a single caption
    // width lines up their values.
    for (const auto &more : {ScheduleReport::extraLines(s, rs), ScheduleReport::summaryLines(s, rs),
                             ScheduleReport::savingsLines(s, rs)})
        lines.insert(lines.end(), more.begin(), more.end());
    qsizetype captionWidth = 0;
    for (const auto &line : lines)
        captionWidth = std::max(captionWidth, line.first.size());
    for (const auto &line : lines)
        out += line.first.leftJustified(captionWidth + 2) + line.second + QLatin1Char('\n');
    for (const QString &note : s.notes)
        out += QLatin1Char('\n') + note + QLatin1Char('\n');
    out += QLatin1Char('\n');

    // Right-aligned columns as wide as their widest text.
    const std::vector<ScheduleColumn> columns = scheduleColumns(s, view);
    const std::vector<ScheduleRow> &rows = scheduleRows(s, view);
    const size_t count = columns.size();
    // Row 0 holds the headings, so the width pass below measures them together with the cells.
    // Every text is made before the first table line is written, because a width depends on the
    // whole column.
    std::vector<QStringList> table(1);
    for (const ScheduleColumn c : columns)
        table[0] << scheduleHeading(c);
    table.reserve(rows.size() + 1);
    for (const ScheduleRow &row : rows) {
        QStringList cells;
        for (const ScheduleColumn c : columns)
            cells << scheduleCellText(row, c, rs);
        table.push_back(cells);
    }
    std::vector<qsizetype> width(count);
    for (const QStringList &cells : table)
        for (size_t c = 0; c < count; ++c)
            width[c] = std::max(width[c], cells[qsizetype(c)].size());
    // Blanks go before each column but the first, so no line ends in a separator. Since the
    // headings are padded to full width, the rule spans the table: widths of 4 and 10 give 4 + 2 +
    // 10 = 16 dashes.
    for (size_t r = 0; r < table.size(); ++r) {
        QString line;
        for (size_t c = 0; c < count; ++c)
            line += (c ? QStringLiteral("  ") : QString()) + table[r][qsizetype(c)].rightJustified(width[c]);
        out += line + QLatin1Char('\n');
        if (r == 0)
            out += QString(line.size(), QLatin1Char('-')) + QLatin1Char('\n');
    }
    return out;
}

// No regional settings come in: amounts go out through jsonMoney and dates in ISO form, so both
// read the same under any locale.
QString renderJson(const Schedule &s, ScheduleView view)
{
    const ScheduleTerms &t = s.terms;
    const QJsonValue null(QJsonValue::Null);
    const bool yearly = view == ScheduleView::Yearly;
    const auto date = [](const QDate &d) { return jsonValue(d.toString(Qt::ISODate)); };
    QStringList rows;
    rows.reserve(qsizetype(scheduleRows(s, view).size()));
    for (const ScheduleRow &row : scheduleRows(s, view)) {
        JsonMembers members{{yearly ? QStringLiteral("year") : QStringLiteral("number"), jsonCount(row.number)}};
        // A row without a valid date has no date member at all, instead of a null one.
        if (row.date.isValid())
            members.append({QStringLiteral("date"), date(row.date)});
        members += JsonMembers{{QStringLiteral("payment"), jsonMoney(row.payment)},
                               {QStringLiteral("extra"), jsonMoney(row.extra)},
                               {QStringLiteral("interest"), jsonMoney(row.interest)},
                               {QStringLiteral("principal"), jsonMoney(row.principal)},
                               {QStringLiteral("balance"), jsonMoney(row.balance)}};
        rows << QLatin1Char('{') + jsonMembers(members) + QLatin1Char('}');
    }
    // What the extras come to and save against the same loan without them;
    // the first and last payments' dates where there are dates.
    JsonMembers savings{{QStringLiteral("totalExtra"), jsonMoney(s.totalExtra)},
                        {QStringLiteral("interestSaved"), jsonMoney(s.interestSaved())},
                        {QStringLiteral("paymentsSaved"), jsonCount(s.paymentsSaved())}};
    // The first date comes from s.rows whichever view is printed, so it is a payment's date even
    // when the rows shown are years. Without dates both members are absent.
    if (s.hasDates())
        savings += JsonMembers{{QStringLiteral("firstPaymentDate"), date(s.rows.front().date)},
                               {QStringLiteral("payoffDate"), date(s.payoffDate())}};
    // The rate as the schedule computes with it; how many payments short of
    // its term the schedule ends (null without a term), and the summary's
    // notes on it.
    const QString lines[] = {
        jsonMembers({{QStringLiteral("loan"), jsonMoney(t.loan)},
                     {QStringLiteral("annualRate"), jsonValue(double(t.rateUnits) / double(kRateUnitsPerPercent))},
                     {QStringLiteral("termMonths"), jsonValue(t.termMonths > 0 ? QJsonValue(t.termMonths) : null)},
                     {QStringLiteral("payment"), jsonMoney(t.payment)}}),
        jsonMembers({{QStringLiteral("numberOfPayments"), jsonCount(s.paymentCount())},
                     {QStringLiteral("totalPaid"), jsonMoney(s.totalPaid)},
                     {QStringLiteral("totalInterest"), jsonMoney(s.totalInterest)},
                     {QStringLiteral("lastPayment"), jsonMoney(s.lastPayment())}}),
        jsonMembers(savings),
        jsonMembers({{QStringLiteral("paymentsShortOfTerm"),
                      jsonValue(t.maxPayments > 0 ? QJsonValue(s.paymentsShortOfTerm) : null)},
                     {QStringLiteral("notes"), jsonValue(QJsonArray::fromStringList(s.notes))}}),
        jsonMembers({{yearly ? QStringLiteral("years") : QStringLiteral("rows"), jsonLines(rows)}}),
    };
    // Each entry of lines holds members without braces; joining them with a comma, a line break
    // and one blank makes a single flat object, one group a line, with the later groups set under
    // the first key.
    return QLatin1Char('{') + QStringList(std::begin(lines), std::end(lines)).join(QLatin1String(",\n "))
        + QStringLiteral("}\n");
}

CommandResult makeSchedule(const ToolSettings &settings, const OutputLocale &locale, QTextStream &)
{
    const RegionalSettings &rs = locale.regional;
    // The texts the grid tool reads, with the field's decimals; read exactly,
    // not through a 40-bit store, so that a large loan keeps its cents.
    const auto value = [&rs](const std::optional<QString> &text, LoanField field) {
        // toolFieldText writes the number in the regional format, so parseFloat must read it back
        // with the same settings; the value is thereby held to the field's decimals before it is
        // used.
        return parseFloat(toolFieldText(text, field, rs), rs);
    };
    auto schedule = std::make_shared<Schedule>();
    const double loan = value(settings.loan, LoanField::Loan);
    const double rate = value(settings.rate, LoanField::Interest);
    // A given payment takes precedence: the term text is then not read, so even one that is no
    // number raises no error here. With neither given, the built-in term is used.
    if (settings.payment)
        *schedule = scheduleForPayment(loan, rate, value(settings.payment, LoanField::Payment), 0, rs);
    else
        *schedule = scheduleForTerm(loan, rate, termMonths(value(settings.term, LoanField::Term), rs), rs);
    if (!schedule->isValid())
        throw CommandFailure{schedule->reason};
    *schedule = planSchedule(*schedule, scheduleExtras(settings.extras, rs), settings.extras.start, rs);
    // Planning replaces the schedule with one that has its own validity and reason, so the check
    // is repeated; the closures below are made only for a valid schedule.
    if (!schedule->isValid())
        throw CommandFailure{schedule->reason};
    const ScheduleView view = settings.extras.yearlyTotals ? ScheduleView::Yearly : ScheduleView::Monthly;
    // The closures run after this function has returned, so they hold copies of rs and view and a
    // share of the schedule; rs itself is a reference into the caller's locale. A format other
    // than json or csv gives text.
    return {[schedule, rs, view](const QString &format) {
                if (format == QLatin1String("json"))
                    return renderJson(*schedule, view);
                if (format == QLatin1String("csv"))
                    return scheduleCsv(*schedule, view);
                return renderText(*schedule, rs, view);
            },
            [schedule, rs, view, qlocale = locale.locale](const QString &path, const QPageSize &paper) {
                writeSchedulePdf(path, *schedule, rs, paper, qlocale, view);
            }};
}

} // namespace

ToolCommand scheduleCommand()
{
    // The defaults named in this text are written by hand, so a change of the built-in loan, rate
    // or term has to be made here as well.
    return {ToolSettings::Command::Schedule,
            QStringLiteral("Prints the amortization schedule of a loan: each month's payment, interest,\n"
                           "principal and remaining balance, with the totals (defaults: loan 100000,\n"
                           "rate 8.75 %, term 30 years). The payment is the level payment of the term,\n"
                           "rounded to the cent, the last one clearing the balance; --payment gives one's\n"
                           "own payment instead, paid for as many months as it takes.\n"
                           "CSV and JSON carry plain numbers with a point; text uses the regional\n"
                           "currency format. --pdf writes the printed schedule to FILE instead.\n"
                           "Extra payments (--extra, --yearly, --lump) go to principal after each\n"
                           "month's payment; the summary says what they save against the same loan\n"
                           "without them. --start dates the payments, --yearly-totals sums them by year."),
            QStringLiteral("the schedule instead of printing it"), kScheduleTooLarge, makeSchedule};
}

} // namespace tessaly
