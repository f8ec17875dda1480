#include "scheduleextras.h"

#include "arith/converterror.h"
#include "grid/numberformat.h"

namespace tessaly {

const QStringList &scheduleExtraOptionNames()
{
    static const QStringList names{QStringLiteral("--extra"), QStringLiteral("--yearly"), QStringLiteral("--lump"),
                                   QStringLiteral("--start")};
    return names;
}

const QStringList &scheduleExtraFlagNames()
{
    static const QStringList names{QStringLiteral("--lower-payment"), QStringLiteral("--yearly-totals")};
    return names;
}

bool takeScheduleExtraFlag(const QString &argument, ScheduleExtraOptions &options, std::optional<QString> &error)
{
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    if (!scheduleExtraFlagNames().contains(name))
        return false;
    if (name != argument)
        error = QStringLiteral("option %1 takes no value").arg(name);
    (name == QLatin1String("--lower-payment") ? options.lowerPayment : options.yearlyTotals) = true;
    return true;
}

void takeScheduleExtraOption(const QString &name, const QString &value, ScheduleExtraOptions &options)
{
    if (name == QLatin1String("--extra"))
        options.extra = value;
    else if (name == QLatin1String("--yearly"))
        options.yearly = value;
    else if (name == QLatin1String("--lump"))
        options.lumps << value;
    else if (name == QLatin1String("--start"))
        options.start = value;
}

namespace {

// An amount of money of at least 0, in cents, as the regional settings
// write numbers.
std::optional<qint64> amountIn(const QString &text, const RegionalSettings &rs)
{
    try {
        const double value = parseFloat(text.trimmed(), rs);
        const std::optional<qint64> cents = roundToUnits(value, 2);
        if (!cents || *cents < 0 || *cents > kMaxScheduleAmount * 100)
            return std::nullopt;
        return cents;
    } catch (const ConvertError &) {
        return std::nullopt;
    }
}

std::optional<int> wholeIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

QString amountProblem(const QString &option, const QString &text)
{
    return QStringLiteral("%1: '%2' is not an amount of 0 or more").arg(option, text);
}

} // namespace

std::optional<QString> readScheduleExtras(const ScheduleExtraOptions &o, const RegionalSettings &rs,
                                          ScheduleExtras &extras)
{
    ExtraPayments &e = extras.payments;
    if (o.extra) {
        // AMOUNT, or AMOUNT@N from payment N on.
        const QString amount = o.extra->section(QLatin1Char('@'), 0, 0);
        const std::optional<qint64> cents = amountIn(amount, rs);
        if (!cents)
            return amountProblem(QStringLiteral("--extra"), amount);
        e.monthly = *cents;
        if (o.extra->contains(QLatin1Char('@'))) {
            const std::optional<int> from = wholeIn(o.extra->section(QLatin1Char('@'), 1), 1, kMaxSchedulePayments);
            if (!from)
                return QStringLiteral("--extra AMOUNT@N takes a payment number N from 1 on");
            e.monthlyFrom = *from;
        }
    }
    if (o.yearly) {
        const QString amount = o.yearly->section(QLatin1Char('@'), 0, 0);
        const std::optional<qint64> cents = amountIn(amount, rs);
        if (!cents)
            return amountProblem(QStringLiteral("--yearly"), amount);
        const std::optional<int> month =
            o.yearly->contains(QLatin1Char('@')) ? wholeIn(o.yearly->section(QLatin1Char('@'), 1), 1, 12) : std::nullopt;
        if (!month)
            return QStringLiteral("--yearly takes AMOUNT@MONTH, MONTH from 1 to 12");
        e.yearly = *cents;
        e.yearlyMonth = *month;
    }
    for (const QString &lump : o.lumps) {
        const std::optional<int> number =
            lump.contains(QLatin1Char('=')) ? wholeIn(lump.section(QLatin1Char('='), 0, 0), 1, kMaxSchedulePayments)
                                            : std::nullopt;
        if (!number)
            return QStringLiteral("--lump takes N=AMOUNT, N a payment number from 1 on");
        const QString amount = lump.section(QLatin1Char('='), 1);
        const std::optional<qint64> cents = amountIn(amount, rs);
        if (!cents)
            return amountProblem(QStringLiteral("--lump"), amount);
        e.oneTime.push_back({*number, *cents});
    }
    e.lowerPayment = o.lowerPayment;
    if (o.start) {
        // YYYY-MM-DD, or YYYY-MM for the 1st.
        QDate date = QDate::fromString(*o.start, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            date = QDate::fromString(*o.start, QStringLiteral("yyyy-MM"));
        if (!date.isValid())
            return QStringLiteral("--start takes a date YYYY-MM-DD or YYYY-MM, not '%1'").arg(*o.start);
        extras.start = date;
    }
    return std::nullopt;
}

} // namespace tessaly
