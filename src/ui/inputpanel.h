#pragma once

#include "grid/calcmode.h"
#include "grid/loaninputs.h"
#include "grid/regional.h"

#include <QList>
#include <QWidget>

#include <array>

class QLabel;

namespace tessaly {

class NumericEdit;
class RadioGroup;

// The input panel of the main window: the four entry fields (three shown,
// the one the mode solves for hidden), their labels, the mode group and the
// increment groups. Choosing a mode lays the panel out as the mode table
// says; the window connects the controls' signals to what they start.
class InputPanel : public QWidget {
    Q_OBJECT
public:
    InputPanel(const RegionalSettings &regional, QWidget *parent);

    NumericEdit *field(LoanField which) const;
    RadioGroup *incrementGroup(IncrementGroup which) const;
    // The mode group holds the four modes in their order and always has one
    // chosen.
    RadioGroup *modeGroup() const { return m_modeGroup; }
    CalcMode chosenMode() const;
    // What the controls hold, as the grid and the chart take it.
    LoanInputs inputs() const;

    // Shows the mode's three fields in its slots and its two increment
    // groups, hides the rest and puts the fields in the mode's focus order.
    // The focus is the caller's to move.
    void layOut(CalcMode mode);
    // After a calculation that failed: the fields the chosen mode resets get
    // their defaults. Returns the mode's first field, where the focus goes.
    NumericEdit *restoreDefaults();

    // The panel's focus order, fields and groups, first to last.
    QList<QWidget *> focusOrder() const { return m_focusOrder; }
    // The control Tab reaches after the panel's last one (the grid); Tab
    // from it comes back to the panel's first.
    void setFocusSuccessor(QWidget *successor);

private:
    void setFocusPosition(QWidget *control, int position);
    void applyFocusOrder();
    void fitCaptions();

    // The controls; their objectNames (in brackets) are the ones the
    // window's parts have always carried.
    std::array<QLabel *, 3> m_slotLabels{}; // (lbl1, lbl2, lbl3) top to bottom
    QLabel *m_modeCaption = nullptr;        // (Label7) "Calculate:"
    QLabel *m_leftGroupCaption = nullptr;   // (lblLeft)
    QLabel *m_rightGroupCaption = nullptr;  // (lblRight)
    NumericEdit *m_loanEdit = nullptr;      // (edtLoan)
    NumericEdit *m_termEdit = nullptr;      // (edtTerm)
    NumericEdit *m_interestEdit = nullptr;  // (edtInterest)
    NumericEdit *m_paymentEdit = nullptr;   // (edtPayment)
    RadioGroup *m_modeGroup = nullptr;      // (rgCalculate)
    RadioGroup *m_loanSteps = nullptr;      // (rgLoan)
    RadioGroup *m_rateSteps = nullptr;      // (rgInterest)
    RadioGroup *m_paymentSteps = nullptr;   // (rgPayments)

    const RegionalSettings &m_regional;
    QList<QWidget *> m_focusOrder;
    QWidget *m_focusSuccessor = nullptr;
};

} // namespace tessaly
