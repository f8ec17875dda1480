#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace tessaly {

// What `tessaly-grid --schedule` takes beyond the loan: extra payments, the
// first payment's date and the yearly view, as typed. Amounts are read in
// the output's regional settings once those are known (a later --locale
// may still change them); the rest is checked as it is read.
struct ScheduleExtraOptions {
    std::optional<QString> extra;  // --extra AMOUNT[@N]
    std::optional<QString> yearly; // --yearly AMOUNT@MONTH
    QStringList lumps;             // --lump N=AMOUNT, as often as given
    QDate start;                   // --start YYYY-MM[-DD]
    bool lowerPayment = false;     // --lower-payment
    bool yearlyTotals = false;     // --yearly-totals
};

// Each option's value taken into the options: the cause of a usage error
// when it is not of its form (an amount, with a payment number from 1 on, a
// month from 1 to 12, a date that is one).
std::optional<QString> takeExtraOption(const QString &value, ScheduleExtraOptions &options);
std::optional<QString> takeYearlyOption(const QString &value, ScheduleExtraOptions &options);
std::optional<QString> takeLumpOption(const QString &value, ScheduleExtraOptions &options);
std::optional<QString> takeStartOption(const QString &value, ScheduleExtraOptions &options);

// The extras the options give, their amounts read in rs. Throws
// ConvertError for an amount that is no number.
ExtraPayments scheduleExtras(const ScheduleExtraOptions &options, const RegionalSettings &rs);

} // namespace tessaly
