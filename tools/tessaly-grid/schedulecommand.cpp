#include "schedulecommand.h"

#include "arith/converterror.h"
#include "arith/matherror.h"
#include "grid/amortization.h"
#include "grid/loangrid.h"
#include "grid/loaninputs.h"
#include "grid/numberformat.h"
#include "gridtool.h"
#include "report/pagestore.h"
#include "report/schedulereport.h"
#include "scheduleextras.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QTextStream>

#include <cmath>
#include <optional>

namespace tessaly {

namespace {

QString usage()
{
    return QStringLiteral(
        "Usage: tessaly-grid --schedule [--loan X] [--rate R] [--term Y] [--payment M]\n"
        "                    [--extra AMOUNT[@N]] [--yearly AMOUNT@MONTH] [--lump N=AMOUNT]...\n"
        "                    [--lower-payment] [--start YYYY-MM[-DD]] [--yearly-totals]\n"
        "                    [--format text|csv|json] [--locale NAME] [--pdf FILE [--paper Letter|A4]]\n"
        "       tessaly-grid --schedule --help | --version\n"
        "\n"
        "Prints the amortization schedule of a loan: each month's payment, interest,\n"
        "principal and remaining balance, with the totals (defaults: loan 100000,\n"
        "rate 8.75 %, term 30 years). The payment is the level payment of the term,\n"
        "rounded to the cent, the last one clearing the balance; --payment gives one's\n"
        "own payment instead, paid for as many months as it takes.\n"
        "CSV and JSON carry plain numbers with a point; text uses the regional\n"
        "currency format. --pdf writes the printed schedule to FILE instead.\n"
        "\n"
        "Extra payments go to principal after each month's payment: --extra every month\n"
        "(from payment N), --yearly once a year in MONTH (1-12; of the calendar with\n"
        "--start, else counted from the first payment), --lump once with payment N (as\n"
        "often as needed). The term shortens, or with --lower-payment the payment is\n"
        "computed again over the months left after each --lump. The summary says what\n"
        "they save. --start dates the payments from the first one's date (the 1st when\n"
        "no day is given); --yearly-totals gives one row a year.\n");
}

struct Options : OutputOptions {
    std::optional<QString> loan, term, rate, payment;
    ScheduleExtraOptions extras;
    ToolFlags flags;
};

std::optional<QString> parseOptions(const QStringList &arguments, Options &o)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--schedule"))
            continue;
        if (std::optional<QString> error; takeScheduleExtraFlag(arguments[i], o.extras, error)) {
            if (error)
                return error;
            continue;
        }
        static const QStringList known = QStringList{QStringLiteral("--loan"), QStringLiteral("--rate"),
                                                     QStringLiteral("--term"), QStringLiteral("--payment")}
            + scheduleExtraOptionNames() + outputOptionNames();
        // An option of the grid is known, only not here.
        if (const QString name = optionName(arguments[i]); !known.contains(name) && gridOptionNames().contains(name))
            return QStringLiteral("%1 does not go with --schedule").arg(name);
        CommandOption option;
        if (auto problem = readArgument(arguments, i, known, o.flags, option))
            return problem;
        if (option.name.isEmpty())
            continue;
        const QString &name = option.name;
        const std::optional<QString> &value = option.value;
        if (name == QLatin1String("--loan")) {
            o.loan = *value;
        } else if (name == QLatin1String("--rate")) {
            o.rate = *value;
        } else if (name == QLatin1String("--term")) {
            o.term = *value;
        } else if (name == QLatin1String("--payment")) {
            o.payment = *value;
        } else if (scheduleExtraOptionNames().contains(name)) {
            takeScheduleExtraOption(name, *value, o.extras);
        } else if (std::optional<QString> error; readOutputOption(name, *value, o, error)) {
            if (error)
                return error;
        } else {
            return QStringLiteral("%1 does not go with --schedule").arg(name);
        }
    }
    return checkOutputOptions(o, QStringLiteral("the schedule instead of printing it"));
}

QString renderText(const Schedule &s, const RegionalSettings &rs, ScheduleView view)
{
    QString out = QStringLiteral("Amortization Schedule\n\n");
    auto lines = ScheduleReport::termLines(s, rs);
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

QString renderJson(const Schedule &s, ScheduleView view)
{
    const ScheduleTerms &t = s.terms;
    // The rate as the schedule computes with it.
    const double rate = double(t.rateUnits) / double(kRateUnitsPerPercent);
    const auto quoted = [](const QDate &date) { return QStringLiteral("\"%1\"").arg(date.toString(Qt::ISODate)); };
    QString out = QStringLiteral("{\"loan\": %1, \"annualRate\": %2, \"termMonths\": %3, \"payment\": %4,\n")
                      .arg(plainAmount(t.loan), QString::number(rate, 'g', 15),
                           t.termMonths > 0 ? QString::number(t.termMonths, 'g', 15) : QStringLiteral("null"),
                           plainAmount(t.payment));
    out += QStringLiteral(" \"numberOfPayments\": %1, \"totalPaid\": %2, \"totalInterest\": %3, \"lastPayment\": %4,\n")
               .arg(QString::number(s.paymentCount()), plainAmount(s.totalPaid), plainAmount(s.totalInterest),
                    plainAmount(s.lastPayment()));
    // What the extras come to and save against the same loan without them.
    out += QStringLiteral(" \"totalExtra\": %1, \"interestSaved\": %2, \"paymentsSaved\": %3,")
               .arg(plainAmount(s.totalExtra), plainAmount(s.interestSaved()), QString::number(s.paymentsSaved()));
    if (s.hasDates())
        out += QStringLiteral(" \"firstPaymentDate\": %1, \"payoffDate\": %2,")
                   .arg(quoted(s.rows.front().date), quoted(s.payoffDate()));
    out += QLatin1Char('\n');
    // How many payments short of its term the schedule ends (null without a
    // term), and the summary's notes on it.
    const QByteArray notes = QJsonDocument(QJsonArray::fromStringList(s.notes)).toJson(QJsonDocument::Compact);
    out += QStringLiteral(" \"paymentsShortOfTerm\": %1, \"notes\": %2,\n")
               .arg(t.maxPayments > 0 ? QString::number(s.paymentsShortOfTerm) : QStringLiteral("null"),
                    QString::fromUtf8(notes));
    const bool yearly = view == ScheduleView::Yearly;
    const std::vector<ScheduleRow> &rows = scheduleRows(s, view);
    out += yearly ? QLatin1String(" \"years\": [\n") : QLatin1String(" \"rows\": [\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScheduleRow &row = rows[i];
        out += QStringLiteral("  {\"%1\": %2, ").arg(yearly ? QStringLiteral("year") : QStringLiteral("number"))
                   .arg(row.number);
        if (row.date.isValid())
            out += QStringLiteral("\"date\": %1, ").arg(quoted(row.date));
        out += QStringLiteral("\"payment\": %1, \"extra\": %2, \"interest\": %3, \"principal\": %4, "
                              "\"balance\": %5}")
                   .arg(plainAmount(row.payment), plainAmount(row.extra), plainAmount(row.interest),
                        plainAmount(row.principal), plainAmount(row.balance));
        out += i + 1 < rows.size() ? QLatin1String(",\n") : QLatin1String("\n");
    }
    return out + QLatin1String("]}\n");
}

} // namespace

int runScheduleCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const auto usageError = [&](const QString &problem) {
        err << "tessaly-grid: " << problem << "\n\n" << usage();
        err.flush();
        return 2;
    };
    Options options;
    if (const auto problem = parseOptions(arguments, options))
        return usageError(*problem);
    if (const std::optional<int> answered = answerFlags(options.flags, usage(), out))
        return *answered;
    const std::optional<OutputLocale> locale = outputLocale(options);
    if (!locale)
        return usageError(QStringLiteral("the locale '%1' is not known").arg(*options.locale));
    const RegionalSettings &rs = locale->regional;

    Schedule schedule;
    try {
        // The texts the grid tool reads, with the field's decimals; read
        // exactly, not through a 40-bit store, so that a large loan keeps
        // its cents.
        const auto value = [&rs](const std::optional<QString> &text, LoanField field) {
            return parseFloat(toolFieldText(text, field, rs), rs);
        };
        const double loan = value(options.loan, LoanField::Loan);
        const double rate = value(options.rate, LoanField::Interest);
        if (options.payment)
            schedule = scheduleForPayment(loan, rate, value(options.payment, LoanField::Payment), 0, rs);
        else
            schedule = scheduleForTerm(loan, rate, termMonths(value(options.term, LoanField::Term), rs), rs);
    } catch (const ConvertError &e) {
        err << "tessaly-grid: " << e.message() << Qt::endl;
        return 1;
    } catch (const MathError &) {
        err << "tessaly-grid: " << kScheduleTooLarge << Qt::endl;
        return 1;
    }
    if (!schedule.isValid()) {
        err << "tessaly-grid: " << schedule.reason << Qt::endl;
        return 1;
    }
    ScheduleExtras extras;
    if (const auto problem = readScheduleExtras(options.extras, rs, extras))
        return usageError(*problem);
    schedule = planSchedule(schedule, extras.payments, extras.start, rs);
    if (!schedule.isValid()) {
        err << "tessaly-grid: " << schedule.reason << Qt::endl;
        return 1;
    }
    const ScheduleView view = options.extras.yearlyTotals ? ScheduleView::Yearly : ScheduleView::Monthly;

    if (options.pdf) {
        return writeOutputPdf(options, err, [&](const QString &path, const QPageSize &paper) {
            writeSchedulePdf(path, schedule, rs, paper, locale->locale, view);
        });
    }
    if (options.format == QLatin1String("json"))
        out << renderJson(schedule, view);
    else if (options.format == QLatin1String("csv"))
        out << scheduleCsv(schedule, view);
    else
        out << renderText(schedule, rs, view);
    out.flush();
    return 0;
}

} // namespace tessaly
