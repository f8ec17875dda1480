#include "increments.h"

#include <array>
#include <stdexcept>

namespace tessaly {

namespace {
constexpr std::array<long double, kIncrementItems> kLoanSteps{100, 250, 500, 1000, 2000, 2500, 3000, 4000, 5000};
constexpr std::array<long double, kIncrementItems> kRateSteps{0.1L, 0.125L, 0.2L, 0.25L, 1.0L / 3.0L,
                                                             0.375L, 0.5L, 0.75L, 1.0L};
constexpr std::array<long double, kIncrementItems> kPaymentSteps{10, 25, 50, 75, 100, 125, 150, 175, 200};

long double lookUp(const std::array<long double, kIncrementItems> &table, int index)
{
    if (index < 0 || index >= kIncrementItems)
        throw std::out_of_range("increment index out of range");
    return table[static_cast<size_t>(index)];
}
} // namespace

long double loanStep(int index) { return lookUp(kLoanSteps, index); }
long double rateStep(int index) { return lookUp(kRateSteps, index); }
long double paymentStep(int index) { return lookUp(kPaymentSteps, index); }

QStringList loanStepItems()
{
    return {"100", "250", "500", "1000", "2000", "2500", "3000", "4000", "5000"};
}

QStringList rateStepItems()
{
    return {".10", ".125", ".20", ".25", ".333", ".375", ".5", ".75", "1.0"};
}

QStringList paymentStepItems()
{
    return {"10", "25", "50", "75", "100", "125", "150", "175", "200"};
}

} // namespace tessaly
