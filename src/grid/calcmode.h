#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <utility>

namespace tessaly {

// What the grid shows; the values are the item indexes of the mode group.
enum class CalcMode { Payment, Loan, Rate, Term };
constexpr int kCalcModeCount = 4;

// The four entry fields, each one quantity of the loan.
enum class LoanField { Loan, Interest, Term, Payment };

// The three increment groups.
enum class IncrementGroup { Loan, Rate, Payment };

// Everything the four modes differ in. The panel and the chart show the three
// quantities that the mode reads; the one it solves for stays hidden.
struct CalcModeInfo {
    CalcMode mode;
    const char *name;       // the grid tool's name for it
    const char *chartTitle; // the Payment Chart's title
    const char *hoverText;  // what the status line says over the grid
    LoanField solvedFor;    // the field the panel hides

    // The chart header's three quantities, top to bottom.
    std::array<LoanField, 3> headerFields;

    // The grid's placeholders before the first calculation: the corner, the
    // row headers and the column headers.
    const char *corner;
    const std::array<const char *, 11> *rowPlaceholders;
    const std::array<const char *, 7> *columnPlaceholders;

    // The fields the error recovery puts back to their defaults, in order.
    std::array<LoanField, 3> recoveryDefaults;

    // The panel: the fields in its three slots, top to bottom (the top one
    // takes the focus when the mode is chosen, after an error and when the
    // window is activated), and the increment groups left, right and hidden.
    std::array<LoanField, 3> panelFields;
    IncrementGroup leftGroup;
    IncrementGroup rightGroup;
    IncrementGroup hiddenGroup;
    // Where the fields move in the panel's focus order, in the order moved.
    std::array<std::pair<LoanField, int>, 4> focusMoves;

    // The quantities across the columns and down the rows.
    LoanField columnAxis;
    LoanField rowAxis;

    LoanField focusField() const { return panelFields[0]; }
    QString nameText() const { return QString::fromLatin1(name); }
};

const CalcModeInfo &modeInfo(CalcMode mode);
const std::array<CalcModeInfo, kCalcModeCount> &allModes();

// The label a field carries in the panel ("Loan", "Rate", "Years", "PMT").
QString panelLabel(LoanField field);
// The caption of an increment group in the panel.
QString incrementCaption(IncrementGroup group);

} // namespace tessaly

Q_DECLARE_METATYPE(tessaly::CalcMode)
