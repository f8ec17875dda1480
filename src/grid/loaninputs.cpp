/*
 * Supplies the built-in field texts and picks a LoanInputs field by its LoanField value. The texts
 * are formatted once, on first use, and handed out by reference.
 */
#include "loaninputs.h"

#include "numberformat.h"

#include <array>

namespace tessaly {

const QString &defaultFieldText(LoanField field)
{
    // Enumerator values serve as indexes, so the four LoanField values must stay within 0..3.
    static const std::array<QString, 4> texts = [] {
        std::array<QString, 4> made;
        for (const LoanField f : {LoanField::Loan, LoanField::Interest, LoanField::Term, LoanField::Payment})
            made[static_cast<size_t>(f)] = formatFieldValue(defaultValue(f), fieldDecimals(f), RegionalSettings{});
        return made;
    }();
    return texts[static_cast<size_t>(field)];
}

QString &LoanInputs::text(LoanField field)
{
    // Casting const away is valid because this overload runs only on a non-const object.
    return const_cast<QString &>(std::as_const(*this).text(field));
}

const QString &LoanInputs::text(LoanField field) const
{
    switch (field) {
    case LoanField::Loan: return loan;
    case LoanField::Interest: return interest;
    case LoanField::Term: return term;
    case LoanField::Payment: break;
    }
    return payment;
}

} // namespace tessaly
