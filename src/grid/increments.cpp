/*
 * Three tables of nine steps, for loan, rate and payment, each pairing a label with the number
 * used in the arithmetic. The step functions and the item lists read the same tables, so an item's
 * position in a list is the index its step function expects.
 */
#include "increments.h"

#include <array>
#include <stdexcept>

namespace tessaly {

namespace {

// Each item's label beside the step it stands for.
struct Increment {
    const char *label;
    long double step;
};
using Increments = std::array<Increment, kIncrementItems>;

// The default index 3 picks 1000 here, .25 in the rate table and 75 in the payment table.
constexpr Increments kLoanIncrements{{{"100", 100}, {"250", 250}, {"500", 500}, {"1000", 1000}, {"2000", 2000},
                                      {"2500", 2500}, {"3000", 3000}, {"4000", 4000}, {"5000", 5000}}};
// The label .333 stands for a full third, so three steps from 8.75 reach 9.75 rather than 9.749.
constexpr Increments kRateIncrements{{{".10", 0.1L}, {".125", 0.125L}, {".20", 0.2L}, {".25", 0.25L},
                                      {".333", 1.0L / 3.0L}, {".375", 0.375L}, {".5", 0.5L}, {".75", 0.75L},
                                      {"1.0", 1.0L}}};
constexpr Increments kPaymentIncrements{{{"10", 10}, {"25", 25}, {"50", 50}, {"75", 75}, {"100", 100},
                                         {"125", 125}, {"150", 150}, {"175", 175}, {"200", 200}}};

long double lookUp(const Increments &table, int index)
{
    // A negative index has to be rejected before the cast to size_t, which would turn it into a
    // huge one.
    if (index < 0 || index >= kIncrementItems)
        throw std::out_of_range("increment index out of range");
    return table[static_cast<size_t>(index)].step;
}

QStringList labels(const Increments &table)
{
    QStringList items;
    for (const Increment &increment : table)
        items << QString::fromLatin1(increment.label);
    return items;
}

} // namespace

long double loanStep(int index) { return lookUp(kLoanIncrements, index); }
long double rateStep(int index) { return lookUp(kRateIncrements, index); }
long double paymentStep(int index) { return lookUp(kPaymentIncrements, index); }

QStringList loanStepItems() { return labels(kLoanIncrements); }
QStringList rateStepItems() { return labels(kRateIncrements); }
QStringList paymentStepItems() { return labels(kPaymentIncrements); }

} // namespace tessaly
