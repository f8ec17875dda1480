#pragma once

#include "calcmode.h"
#include "increments.h"

#include <QString>

namespace tessaly {

// The built-in value of a field, as the window starts with it, as the
// settings file falls back to it and as the error recovery restores it.
constexpr double defaultValue(LoanField field)
{
    switch (field) {
    case LoanField::Loan: return 100000;
    case LoanField::Interest: return 8.75;
    case LoanField::Term: return 30;
    case LoanField::Payment: return 786.7;
    }
    return 0;
}

// The decimals an entry field keeps.
constexpr int fieldDecimals(LoanField field)
{
    switch (field) {
    case LoanField::Loan: return 2;
    case LoanField::Interest: return 3;
    case LoanField::Term: return 0;
    case LoanField::Payment: return 2;
    }
    return 0;
}

// The built-in value as its field shows it in the "." form ("100000.00").
const QString &defaultFieldText(LoanField field);

// One set of inputs to a loan grid, as the window's controls hold them: the
// four field texts (written in the regional settings the grid is given) and
// the item indexes of the mode group's choice and the three increment groups.
// The grid, the Payment Chart, the grid tool and the window share it.
struct LoanInputs {
    QString loan = defaultFieldText(LoanField::Loan);
    QString interest = defaultFieldText(LoanField::Interest);
    QString term = defaultFieldText(LoanField::Term);
    QString payment = defaultFieldText(LoanField::Payment);
    CalcMode mode = CalcMode::Payment;
    int loanIndex = kDefaultIncrementIndex;
    int rateIndex = kDefaultIncrementIndex;
    int paymentIndex = kDefaultIncrementIndex;

    QString &text(LoanField field);
    const QString &text(LoanField field) const;
};

} // namespace tessaly
