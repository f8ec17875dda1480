/*
 * Turns the option values for extra payments into an ExtraPayments in two passes. The take
 * functions check a value's form as it arrives and store it, amounts still as text, or return a
 * message and store nothing. scheduleExtras later reads that text into cents with the regional
 * settings. It does not check payment numbers and months again, so the options have to come
 * through the take functions first.
 */
#include "scheduleextras.h"

#include "grid/numberformat.h"

namespace tessaly {

namespace {

std::optional<int> wholeIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

// An amount is a number of 0 or more; whether it is a number the regional
// settings decide.
std::optional<QString> amountProblem(const QString &option, const QString &text)
{
    // Only an empty text or a leading minus is caught here: "abc" passes and fails later, in
    // parseFloat.
    if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('-')))
        return QStringLiteral("%1: '%2' is not an amount of 0 or more").arg(option, text);
    return std::nullopt;
}

// The amount in cents; beyond a schedule's amounts, the schedule refuses it.
qint64 cents(const QString &text, const RegionalSettings &rs)
{
    // The fallback is one cent above the largest amount, so a failed rounding ends up out of range
    // instead of as a plausible sum.
    return roundToUnits(parseFloat(text.trimmed(), rs), 2).value_or(kMaxScheduleAmount * 100 + 1);
}

} // namespace

std::optional<QString> takeExtraOption(const QString &value, ScheduleExtraOptions &o)
{
    // AMOUNT, or AMOUNT@N from payment N on.
    if (auto problem = amountProblem(QStringLiteral("--extra"), value.section(QLatin1Char('@'), 0, 0)))
        return problem;
    // The section runs from the first '@' to the end, so "100@3@4" leaves "3@4", which is no whole
    // number and is refused.
    if (value.contains(QLatin1Char('@')) && !wholeIn(value.section(QLatin1Char('@'), 1), 1, kMaxSchedulePayments))
        return QStringLiteral("--extra AMOUNT@N takes a payment number N from 1 on");
    // A repeated --extra replaces the earlier one, while --lump adds to its list.
    o.extra = value;
    return std::nullopt;
}

std::optional<QString> takeYearlyOption(const QString &value, ScheduleExtraOptions &o)
{
    if (auto problem = amountProblem(QStringLiteral("--yearly"), value.section(QLatin1Char('@'), 0, 0)))
        return problem;
    if (!value.contains(QLatin1Char('@')) || !wholeIn(value.section(QLatin1Char('@'), 1), 1, 12))
        return QStringLiteral("--yearly takes AMOUNT@MONTH, MONTH from 1 to 12");
    o.yearly = value;
    return std::nullopt;
}

std::optional<QString> takeLumpOption(const QString &value, ScheduleExtraOptions &o)
{
    if (!value.contains(QLatin1Char('=')) || !wholeIn(value.section(QLatin1Char('='), 0, 0), 1, kMaxSchedulePayments))
        return QStringLiteral("--lump takes N=AMOUNT, N a payment number from 1 on");
    if (auto problem = amountProblem(QStringLiteral("--lump"), value.section(QLatin1Char('='), 1)))
        return problem;
    o.lumps << value;
    return std::nullopt;
}

std::optional<QString> takeStartOption(const QString &value, ScheduleExtraOptions &o)
{
    // YYYY-MM-DD, or YYYY-MM for the 1st.
    QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    // QDate fills in day 1 when the format has no day, so "2025-03" becomes 2025-03-01.
    if (!date.isValid())
        date = QDate::fromString(value, QStringLiteral("yyyy-MM"));
    if (!date.isValid())
        return QStringLiteral("--start takes a date YYYY-MM-DD or YYYY-MM, not '%1'").arg(value);
    o.start = date;
    return std::nullopt;
}

ExtraPayments scheduleExtras(const ScheduleExtraOptions &o, const RegionalSettings &rs)
{
    ExtraPayments e;
    if (o.extra) {
        e.monthly = cents(o.extra->section(QLatin1Char('@'), 0, 0), rs);
        // Without '@', monthlyFrom keeps the default ExtraPayments gives it.
        if (o.extra->contains(QLatin1Char('@')))
            e.monthlyFrom = o.extra->section(QLatin1Char('@'), 1).trimmed().toInt();
    }
    if (o.yearly) {
        e.yearly = cents(o.yearly->section(QLatin1Char('@'), 0, 0), rs);
        e.yearlyMonth = o.yearly->section(QLatin1Char('@'), 1).trimmed().toInt();
    }
    // Lumps keep the order they were given in, and two for the same payment stay separate entries.
    for (const QString &lump : o.lumps)
        e.oneTime.push_back({lump.section(QLatin1Char('='), 0, 0).trimmed().toInt(),
                             cents(lump.section(QLatin1Char('='), 1), rs)});
    e.lowerPayment = o.lowerPayment;
    return e;
}

} // namespace tessaly
