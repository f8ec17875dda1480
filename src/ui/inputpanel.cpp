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

InputPanel::InputPanel(const RegionalSettings &regional, QWidget *parent) : QWidget(parent), m_regional(regional)
{
    setObjectName(QStringLiteral("inputPanel"));
    setAccessibleName(QStringLiteral("Input panel"));
    setGeometry(0, 32, 612, 97);

    const std::array<const char *, 3> captions{"Loan", "Years", "Rate"};
    for (int i = 0; i < 3; ++i) {
        slotLabels[i] = makeLabel(QStringLiteral("lbl%1").arg(i + 1), QString::fromLatin1(captions[i]), this);
        slotLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        slotLabels[i]->setGeometry(0, kSlotTops[i] + 4, 46, 16);
    }

    const QFont fieldFont = programFont(12, true);
    const auto makeField = [&](const QString &name, LoanField quantity, int left, int top, QLabel *label) {
        auto *edit = new NumericEdit(fieldDecimals(quantity), m_regional, this);
        edit->setObjectName(name);
        edit->setFont(fieldFont);
        edit->setGeometry(left, top, 93, 23);
        edit->setValue(defaultValue(quantity));
        if (label) {
            label->setBuddy(edit);
            edit->setAccessibleName(label->text());
        }
        return edit;
    };
    loanEdit = makeField(QStringLiteral("edtLoan"), LoanField::Loan, kFieldLeft, kSlotTops[0], slotLabels[0]);
    termEdit = makeField(QStringLiteral("edtTerm"), LoanField::Term, kFieldLeft, kSlotTops[1], slotLabels[1]);
    interestEdit =
        makeField(QStringLiteral("edtInterest"), LoanField::Interest, kFieldLeft, kSlotTops[2], slotLabels[2]);
    paymentEdit = makeField(QStringLiteral("edtPayment"), LoanField::Payment, 49, 50, nullptr);
    paymentEdit->setAccessibleName(QStringLiteral("PMT"));
    paymentEdit->hide();

    modeCaption = makeLabel(QStringLiteral("Label7"), QStringLiteral("Calculate:"), this);
    modeCaption->move(kModeCaptionX, 1);
    leftGroupCaption = makeLabel(QStringLiteral("lblLeft"), QStringLiteral("Increment Loan Amounts By:"), this);
    leftGroupCaption->move(kLeftCaptionX, 1);
    rightGroupCaption = makeLabel(QStringLiteral("lblRight"), QStringLiteral("Increment Interest Rates By:"), this);
    rightGroupCaption->move(kRightCaptionX, 1);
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
    modeGroup = makeGroup(QStringLiteral("rgCalculate"), {"PMT (P && I)", "Loans", "Rates", "Term (months)"}, 1,
                          QRect(160, 14, 102, 78), QStringLiteral("Calculate"));
    modeGroup->setItemIndex(static_cast<int>(CalcMode::Payment));
    loanSteps = makeGroup(QStringLiteral("rgLoan"), loanStepItems(), 3, QRect(kLeftGroupX, kGroupTop, 150, 78),
                          QStringLiteral("Increment Loan Amounts By"));
    rateSteps = makeGroup(QStringLiteral("rgInterest"), rateStepItems(), 3, QRect(kRightGroupX, kGroupTop, 150, 78),
                          QStringLiteral("Increment Interest Rates By"));
    paymentSteps = makeGroup(QStringLiteral("rgPayments"), paymentStepItems(), 3,
                             QRect(kLeftGroupX, kGroupTop, 150, 78), QStringLiteral("Increment Payments By"));
    for (RadioGroup *g : {loanSteps, rateSteps, paymentSteps})
        g->setItemIndex(kDefaultIncrementIndex);
    for (RadioGroup *g : {modeGroup, loanSteps, rateSteps, paymentSteps})
        g->fitItems();
    paymentSteps->hide();

    m_focusOrder = {rateSteps, loanSteps, loanEdit, termEdit, interestEdit, paymentEdit, paymentSteps, modeGroup};
    applyFocusOrder();
}

NumericEdit *InputPanel::field(LoanField which) const
{
    switch (which) {
    case LoanField::Loan: return loanEdit;
    case LoanField::Interest: return interestEdit;
    case LoanField::Term: return termEdit;
    case LoanField::Payment: return paymentEdit;
    }
    return nullptr;
}

RadioGroup *InputPanel::incrementGroup(IncrementGroup which) const
{
    switch (which) {
    case IncrementGroup::Loan: return loanSteps;
    case IncrementGroup::Rate: return rateSteps;
    case IncrementGroup::Payment: return paymentSteps;
    }
    return nullptr;
}

CalcMode InputPanel::chosenMode() const { return static_cast<CalcMode>(modeGroup->itemIndex()); }

LoanInputs InputPanel::inputs() const
{
    LoanInputs inputs;
    inputs.loan = loanEdit->text();
    inputs.interest = interestEdit->text();
    inputs.term = termEdit->text();
    inputs.payment = paymentEdit->text();
    inputs.mode = chosenMode();
    inputs.loanIndex = loanSteps->itemIndex();
    inputs.rateIndex = rateSteps->itemIndex();
    inputs.paymentIndex = paymentSteps->itemIndex();
    return inputs;
}

void InputPanel::layOut(CalcMode calcMode)
{
    const CalcModeInfo &mode = modeInfo(calcMode);
    incrementGroup(mode.hiddenGroup)->hide();
    field(mode.solvedFor)->hide();
    for (int i = 0; i < 3; ++i)
        slotLabels[i]->setText(panelLabel(mode.panelFields[i]));
    for (int i = 0; i < 3; ++i) {
        NumericEdit *shown = field(mode.panelFields[i]);
        shown->show();
        shown->move(kFieldLeft, kSlotTops[i]);
        slotLabels[i]->setBuddy(shown);
        shown->setAccessibleName(slotLabels[i]->text());
    }
    for (const auto &[moved, position] : mode.focusMoves)
        setFocusPosition(field(moved), position);
    applyFocusOrder();
    RadioGroup *left = incrementGroup(mode.leftGroup);
    RadioGroup *right = incrementGroup(mode.rightGroup);
    left->show();
    left->move(kLeftGroupX, kGroupTop);
    right->show();
    right->move(kRightGroupX, kGroupTop);
    leftGroupCaption->setText(incrementCaption(mode.leftGroup));
    rightGroupCaption->setText(incrementCaption(mode.rightGroup));
    fitCaptions();
}

void InputPanel::fitCaptions()
{
    // Each caption as wide as its text at its own place; one that would run
    // past the panel's right edge in a wider font moves left, ending there.
    const std::array<std::pair<QLabel *, int>, 3> captions{
        {{modeCaption, kModeCaptionX}, {leftGroupCaption, kLeftCaptionX}, {rightGroupCaption, kRightCaptionX}}};
    for (const auto &[label, left] : captions) {
        label->adjustSize();
        label->move(std::min(left, width() - label->width()), label->y());
    }
}

void InputPanel::setFocusPosition(QWidget *control, int position)
{
    m_focusOrder.removeAll(control);
    m_focusOrder.insert(std::clamp<qsizetype>(position, 0, m_focusOrder.size()), control);
}

void InputPanel::applyFocusOrder()
{
    QList<QWidget *> chain;
    for (QWidget *w : m_focusOrder) {
        if (auto *g = qobject_cast<RadioGroup *>(w))
            chain << g->focusChain();
        else
            chain << w;
    }
    if (m_focusSuccessor && !chain.isEmpty())
        chain << m_focusSuccessor << chain.first();
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void InputPanel::setFocusSuccessor(QWidget *successor)
{
    m_focusSuccessor = successor;
    applyFocusOrder();
}

} // namespace tessaly
