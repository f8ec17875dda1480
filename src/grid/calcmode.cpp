/*
 * Keeps what the four grid modes differ in as one constant table, so that a caller reads a mode's
 * row instead of branching on the mode. The table is indexed by the enum value, and a compile-time
 * check ties its order to that of the enum. The lookups hand out references into this static
 * table, which stay good for the whole run. The two functions at the end stand apart from the
 * table and turn a field or an increment group into panel text.
 */
#include "calcmode.h"

namespace tessaly {

namespace {

using F = LoanField;
using G = IncrementGroup;

constexpr std::array<const char *, 11> kLoanRows{" $95,000",  " $96,000",  " $97,000",  " $98,000",
                                                 " $99,000",  " $100,000", " $101,000", " $102,000",
                                                 " $103,000", " $104,000", " $105,000"};
constexpr std::array<const char *, 7> kRateColumns{"8.00%", "8.25%", "8.50%", "8.75%", "9.00%", "9.25%", "9.50%"};
// The leading space brings the one-digit rates to the width of 10.00%.
constexpr std::array<const char *, 11> kRateRows{" 7.50%", " 7.75%", " 8.00%", " 8.25%", " 8.50%", " 8.75%",
                                                 " 9.00%", " 9.25%", " 9.50%", " 9.75%", "10.00%"};
constexpr std::array<const char *, 7> kPaymentColumns{"$650.00", "$700.00", "$750.00", "$800.00",
                                                      "$850.00", "$900.00", "$950.00"};

// The values are matched to the members of CalcModeInfo by position, and neighbours often share a
// type, so two swapped fields would still compile. In each row the field solved for is absent from
// the panel fields and moves to position 3, while the panel fields move to 0, 1 and 2 in their
// slot order. The row axis is the top panel field and the column axis the bottom one.
constexpr std::array<CalcModeInfo, kCalcModeCount> kModes{{
    {CalcMode::Payment, "payment", "Chart of Monthly Payments", " Grid is displaying Payment Amounts", F::Payment,
     {F::Loan, F::Interest, F::Term},
     " Loan / Rate", &kLoanRows, &kRateColumns,
     {F::Loan, F::Interest, F::Term},
     {F::Loan, F::Term, F::Interest}, G::Loan, G::Rate, G::Payment,
     {{{F::Payment, 3}, {F::Loan, 0}, {F::Interest, 2}, {F::Term, 1}}},
     F::Interest, F::Loan},
    {CalcMode::Loan, "loan", "Chart of Loan Amounts", " Grid is displaying Loan Amounts", F::Loan,
     {F::Term, F::Interest, F::Payment},
     " Pmt / Rate", &kRateRows, &kPaymentColumns,
     {F::Payment, F::Interest, F::Term},
     {F::Payment, F::Term, F::Interest}, G::Payment, G::Rate, G::Loan,
     {{{F::Loan, 3}, {F::Payment, 0}, {F::Term, 1}, {F::Interest, 2}}},
     F::Interest, F::Payment},
    {CalcMode::Rate, "rate", "Chart of Interest Rates", " Grid is displaying Interest Rates", F::Interest,
     {F::Loan, F::Payment, F::Term},
     " Loan / Pmt", &kLoanRows, &kPaymentColumns,
     {F::Term, F::Loan, F::Payment},
     {F::Loan, F::Term, F::Payment}, G::Loan, G::Payment, G::Rate,
     {{{F::Interest, 3}, {F::Loan, 0}, {F::Term, 1}, {F::Payment, 2}}},
     F::Payment, F::Loan},
    {CalcMode::Term, "term", "Chart of Terms in Months", " Grid is displaying Term in Months", F::Term,
     {F::Loan, F::Interest, F::Payment},
     " Loan / Pmt", &kLoanRows, &kPaymentColumns,
     {F::Interest, F::Loan, F::Payment},
     {F::Loan, F::Interest, F::Payment}, G::Loan, G::Payment, G::Rate,
     {{{F::Term, 3}, {F::Loan, 0}, {F::Interest, 1}, {F::Payment, 2}}},
     F::Payment, F::Loan},
}};

constexpr bool rowsInModeOrder()
{
    for (int i = 0; i < kCalcModeCount; ++i)
        if (static_cast<int>(kModes[static_cast<size_t>(i)].mode) != i)
            return false;
    return true;
}
static_assert(rowsInModeOrder(), "the mode table is indexed by the mode");

} // namespace

const CalcModeInfo &modeInfo(CalcMode mode)
{
    // A negative value becomes huge in the cast to size_t, so one comparison covers both ends of
    // the range.
    Q_ASSERT(static_cast<size_t>(mode) < kModes.size());
    return kModes[static_cast<size_t>(mode)];
}

const std::array<CalcModeInfo, kCalcModeCount> &allModes()
{
    return kModes;
}

QString panelLabel(LoanField field)
{
    switch (field) {
    case LoanField::Loan: return QStringLiteral("Loan");
    case LoanField::Interest: return QStringLiteral("Rate");
    case LoanField::Term: return QStringLiteral("Years");
    case LoanField::Payment: return QStringLiteral("PMT");
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new field lacks its label.
    return {};
}

QString incrementCaption(IncrementGroup group)
{
    switch (group) {
    case IncrementGroup::Loan: return QStringLiteral("Increment Loan Amounts By");
    case IncrementGroup::Rate: return QStringLiteral("Increment Interest Rates By");
    case IncrementGroup::Payment: return QStringLiteral("Increment Payments By");
    }
    return {};
}

} // namespace tessaly
