#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace tessaly {

// What `tessaly-grid --schedule` takes beyond the loan: extra payments, the
// first payment's date and the yearly view. The values as typed; they are
// read in the output's regional settings once those are known.
struct ScheduleExtraOptions {
    std::optional<QString> extra;  // --extra AMOUNT[@N]
    std::optional<QString> yearly; // --yearly AMOUNT@MONTH
    QStringList lumps;             // --lump N=AMOUNT, as often as given
    std::optional<QString> start;  // --start YYYY-MM[-DD]
    bool lowerPayment = false;     // --lower-payment
    bool yearlyTotals = false;     // --yearly-totals
};

// The options that take a value, and those that take none.
const QStringList &scheduleExtraOptionNames();
const QStringList &scheduleExtraFlagNames();

// Takes the argument if it is one of the flags (true), with error set when it
// was given a value.
bool takeScheduleExtraFlag(const QString &argument, ScheduleExtraOptions &options, std::optional<QString> &error);
// Takes an option of scheduleExtraOptionNames() with its value.
void takeScheduleExtraOption(const QString &name, const QString &value, ScheduleExtraOptions &options);

// The extras and the first date the options give, read in rs; the usage
// error when a value is not one (amounts of at least 0, payment numbers from
// 1, a month from 1 to 12, a date that is one).
struct ScheduleExtras {
    ExtraPayments payments;
    QDate start;
};
std::optional<QString> readScheduleExtras(const ScheduleExtraOptions &options, const RegionalSettings &rs,
                                          ScheduleExtras &extras);

} // namespace tessaly
