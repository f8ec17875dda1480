#pragma once

#include <QStringList>

namespace tessaly {

// The steps between neighbouring grid rows and columns, looked up by the item
// index of the three increment groups; the item texts are only labels.
constexpr int kIncrementItems = 9;
constexpr int kDefaultIncrementIndex = 3;

long double loanStep(int index);
long double rateStep(int index);    // percentage points; ".333" is exactly one third
long double paymentStep(int index);

QStringList loanStepItems();
QStringList rateStepItems();
QStringList paymentStepItems();

} // namespace tessaly
