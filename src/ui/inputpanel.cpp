/*
 * Builds the loan entry panel and rearranges it for each calculation mode. The constructor creates
 * every control once; layOut then only shows, hides, moves and relabels them from the mode table,
 * so values typed into a hidden field are kept. The mode group's item index is the CalcMode value
 * itself, which ties the order of its items to the enum. One list, m_focusOrder, holds the Tab
 * order across mode changes and is turned into Qt's tab chain each time it changes.
 */
#include "inputpanel.h"

#include "branding/typeface.h"
#include "grid/increments.h"
#include "numericedit.h"
#include "radiogroup.h"

#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace tessaly {

namespace {

// Where the panel puts its parts: the tops of the three field slots, the
// fields' left edge and the places of the two increment groups on show.
constexpr std::array<int, 3> kSlotTops{9, 37, 65};
constexpr int kFieldLeft = 50;
constexpr int kLeftGroupX = 282;
constexpr int kRightGroupX = 451;
constexpr int kGroupTop = 14;
// Where the three captions above the groups start.
constexpr int kModeCaptionX = 171;
constexpr int kLeftCaptionX = 292;
constexpr int kRightCaptionX = 462;

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The regional settings are held by reference and handed to each field, so the object passed in
// must outlive the panel.
InputPanel::InputPanel(const RegionalSettings &regional, QWidget *parent) : QWidget(parent), m_regional(regional)
{
    setObjectName(QStringLiteral("inputPanel"));
    setAccessibleName(QStringLiteral("Input panel"));
    setGeometry(0, 32, 612, 97);

    const std::array<const char *, 3> captions{"Loan", "Years", "Rate"};
    for (int i = 0; i < 3; ++i) {
        m_slotLabels[i] = makeLabel(QStringLiteral("lbl%1").arg(i + 1), QString::fromLatin1(captions[i]), this);
        m_slotLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The label ends at x 46, four pixels before the fields, and sits four pixels below its
        // slot's top: the second label is at 37 + 4 = 41.
        m_slotLabels[i]->setGeometry(0, kSlotTops[i] + 4, 46, 16);
    }

    const QFont fieldFont = programFont(12, true);
    const auto makeField = [&](const QString &name, LoanField quantity, int left, int top, QLabel *label) {
        auto *edit = new NumericEdit(fieldDecimals(quantity), m_regional, this);
        edit->setObjectName(name);
        edit->setFont(fieldFont);
        edit->setGeometry(left, top, 93, 23);
        edit->setValue(defaultValue(quantity));
        // The payment field is made without a label, since its slot is only known once layOut
        // assigns one; its accessible name is set by hand until then.
        if (label) {
            label->setBuddy(edit);
            edit->setAccessibleName(label->text());
        }
        return edit;
    };
    m_loanEdit = makeField(QStringLiteral("edtLoan"), LoanField::Loan, kFieldLeft, kSlotTops[0], m_slotLabels[0]);
    m_termEdit = makeField(QStringLiteral("edtTerm"), LoanField::Term, kFieldLeft, kSlotTops[1], m_slotLabels[1]);
    m_interestEdit =
        makeField(QStringLiteral("edtInterest"), LoanField::Interest, kFieldLeft, kSlotTops[2], m_slotLabels[2]);
    m_paymentEdit = makeField(QStringLiteral("edtPayment"), LoanField::Payment, 49, 50, nullptr);
    m_paymentEdit->setAccessibleName(QStringLiteral("PMT"));
    m_paymentEdit->hide();

    m_modeCaption = makeLabel(QStringLiteral("Label7"), QStringLiteral("Calculate:"), this);
    m_modeCaption->move(kModeCaptionX, 1);
    m_leftGroupCaption = makeLabel(QStringLiteral("lblLeft"), QStringLiteral("Increment Loan Amounts By:"), this);
    m_leftGroupCaption->move(kLeftCaptionX, 1);
    m_rightGroupCaption = makeLabel(QStringLiteral("lblRight"), QStringLiteral("Increment Interest Rates By:"), this);
    m_rightGroupCaption->move(kRightCaptionX, 1);
    // Relies on the panel's width of 612 set above, as the captions are kept inside it.
    fitCaptions();

    const auto makeGroup = [&](const QString &name, const QStringList &items, int columns, const QRect &geometry,
                               const QString &accessible) {
        auto *g = new RadioGroup(items, columns, this);
        g->setObjectName(name);
        g->setAccessibleName(accessible);
        g->setGeometry(geometry);
        for (int i = 0; i < g->count(); ++i)
            g->button(i)->setObjectName(name + QStringLiteral("_%1").arg(i));
        return g;
    };
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut. The items
    // must stay in the order of CalcMode, because chosenMode casts the index straight back.
    m_modeGroup = makeGroup(QStringLiteral("rgCalculate"), {"PMT (P && I)", "Loans", "Rates", "Term (months)"}, 1,
                          QRect(160, 14, 102, 78), QStringLiteral("Calculate"));
    m_modeGroup->setItemIndex(static_cast<int>(CalcMode::Payment));
    m_loanSteps = makeGroup(QStringLiteral("rgLoan"), loanStepItems(), 3, QRect(kLeftGroupX, kGroupTop, 150, 78),
                          QStringLiteral("Increment Loan Amounts By"));
    m_rateSteps = makeGroup(QStringLiteral("rgInterest"), rateStepItems(), 3, QRect(kRightGroupX, kGroupTop, 150, 78),
                          QStringLiteral("Increment Interest Rates By"));
    m_paymentSteps = makeGroup(QStringLiteral("rgPayments"), paymentStepItems(), 3,
                             QRect(kLeftGroupX, kGroupTop, 150, 78), QStringLiteral("Increment Payments By"));
    for (RadioGroup *g : {m_loanSteps, m_rateSteps, m_paymentSteps})
        g->setItemIndex(kDefaultIncrementIndex);
    for (RadioGroup *g : {m_modeGroup, m_loanSteps, m_rateSteps, m_paymentSteps})
        g->fitItems();
    // The payment and loan groups are both created at the left place, so one of them has to be
    // hidden.
    m_paymentSteps->hide();

    // The starting order, which layOut later changes by moving single fields. Hidden controls stay
    // in the list, as Qt skips them when Tab is pressed.
    m_focusOrder = {m_rateSteps, m_loanSteps, m_loanEdit, m_termEdit, m_interestEdit, m_paymentEdit, m_paymentSteps, m_modeGroup};
    applyFocusOrder();
}

NumericEdit *InputPanel::field(LoanField which) const
{
    switch (which) {
    case LoanField::Loan: return m_loanEdit;
    case LoanField::Interest: return m_interestEdit;
    case LoanField::Term: return m_termEdit;
    case LoanField::Payment: return m_paymentEdit;
    }
    // Reached only by a value outside the enum; callers here use the result without testing it.
    return nullptr;
}

RadioGroup *InputPanel::incrementGroup(IncrementGroup which) const
{
    switch (which) {
    case IncrementGroup::Loan: return m_loanSteps;
    case IncrementGroup::Rate: return m_rateSteps;
    case IncrementGroup::Payment: return m_paymentSteps;
    }
    return nullptr;
}

CalcMode InputPanel::chosenMode() const { return static_cast<CalcMode>(m_modeGroup->itemIndex()); }

// Takes the texts as typed, without parsing them, and includes the field and the increment group
// that the current mode hides.
LoanInputs InputPanel::inputs() const
{
    LoanInputs inputs;
    inputs.loan = m_loanEdit->text();
    inputs.interest = m_interestEdit->text();
    inputs.term = m_termEdit->text();
    inputs.payment = m_paymentEdit->text();
    inputs.mode = chosenMode();
    inputs.loanIndex = m_loanSteps->itemIndex();
    inputs.rateIndex = m_rateSteps->itemIndex();
    inputs.paymentIndex = m_paymentSteps->itemIndex();
    return inputs;
}

// Hides one group and one field, then shows three fields and two groups. A mode's table entry must
// therefore name each field and each group once, as hidden or shown; one left out would keep the
// visibility the previous mode gave it.
void InputPanel::layOut(CalcMode calcMode)
{
    const CalcModeInfo &mode = modeInfo(calcMode);
    incrementGroup(mode.hiddenGroup)->hide();
    field(mode.solvedFor)->hide();
    // The texts are set before the loop below, which copies them into the fields' accessible
    // names.
    for (int i = 0; i < 3; ++i)
        m_slotLabels[i]->setText(panelLabel(mode.panelFields[i]));
    for (int i = 0; i < 3; ++i) {
        NumericEdit *shown = field(mode.panelFields[i]);
        shown->show();
        shown->move(kFieldLeft, kSlotTops[i]);
        m_slotLabels[i]->setBuddy(shown);
        shown->setAccessibleName(m_slotLabels[i]->text());
    }
    // The moves start from the order the previous mode left, not from the constructor's, and each
    // works on the result of the one before. Their sequence in the table therefore matters.
    for (const auto &[moved, position] : mode.focusMoves)
        setFocusPosition(field(moved), position);
    applyFocusOrder();
    RadioGroup *left = incrementGroup(mode.leftGroup);
    RadioGroup *right = incrementGroup(mode.rightGroup);
    left->show();
    left->move(kLeftGroupX, kGroupTop);
    right->show();
    right->move(kRightGroupX, kGroupTop);
    m_leftGroupCaption->setText(incrementCaption(mode.leftGroup));
    m_rightGroupCaption->setText(incrementCaption(mode.rightGroup));
    // The new texts may differ in width, so the captions are measured again.
    fitCaptions();
}

// Resets only the fields in the mode's recoveryDefaults and leaves the others as typed. The focus
// is not moved here; the caller gets the field to give it to.
NumericEdit *InputPanel::restoreDefaults()
{
    const CalcModeInfo &mode = modeInfo(chosenMode());
    for (const LoanField reset : mode.recoveryDefaults)
        field(reset)->setValue(defaultValue(reset));
    return field(mode.focusField());
}

void InputPanel::fitCaptions()
{
    // Each caption as wide as its text at its own place; one that would run
    // past the panel's right edge in a wider font moves left, ending there.
    const std::array<std::pair<QLabel *, int>, 3> captions{
        {{m_modeCaption, kModeCaptionX}, {m_leftGroupCaption, kLeftCaptionX}, {m_rightGroupCaption, kRightCaptionX}}};
    for (const auto &[label, left] : captions) {
        label->adjustSize();
        // Starting from the fixed place each time lets a caption return there when its text gets
        // shorter. In a panel 612 wide, a caption 170 wide meant for 462 is put at min(462, 442) =
        // 442.
        label->move(std::min(left, width() - label->width()), label->y());
    }
}

// The position counts in the list after the control has been taken out. With eight entries, moving
// the first to position 2 makes it third; a position of 9 is clamped to 7, the end. Removing first
// also keeps the control from appearing twice.
void InputPanel::setFocusPosition(QWidget *control, int position)
{
    m_focusOrder.removeAll(control);
    m_focusOrder.insert(std::clamp<qsizetype>(position, 0, m_focusOrder.size()), control);
}

void InputPanel::applyFocusOrder()
{
    QList<QWidget *> chain;
    for (QWidget *w : m_focusOrder) {
        // A group is replaced by the widgets of its own focus chain, so that Tab order is set
        // between the controls that take the focus.
        if (auto *g = qobject_cast<RadioGroup *>(w))
            chain << g->focusChain();
        else
            chain << w;
    }
    // Repeating the first control after the successor closes the ring: A, B and successor S give
    // the pairs A-B, B-S and S-A.
    if (m_focusSuccessor && !chain.isEmpty())
        chain << m_focusSuccessor << chain.first();
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The successor is kept but not owned, and each later layOut uses it again, so it must stay alive
// as long as the panel is laid out.
void InputPanel::setFocusSuccessor(QWidget *successor)
{
    m_focusSuccessor = successor;
    applyFocusOrder();
}

} // namespace tessaly
