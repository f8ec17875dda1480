/*
 * Shows a loan's amortization schedule in a modeless window and recalculates it as the user tries
 * extra payments. The schedule handed in is kept untouched as the base; showPlan combines it with
 * the extras and the first payment date into a second schedule, which the fields, the chart and
 * the table show and which printing, copying and saving use. The table model and the chart hold
 * pointers to that second schedule and to the regional settings, so both are detached before
 * either changes and attached again afterwards. Changes to the plan's controls lead back to
 * showPlan, and the columns are measured anew each time it runs.
 */
#include "schedulewindow.h"

#include "files/safefile.h"
#include "platform/errorhook.h"
#include "platform/platform.h"
#include "balancechartview.h"
#include "numericedit.h"
#include "print/printcomponent.h"
#include "report/balancechart.h"
#include "report/schedulereport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// The width a read-only field needs to show the whole of its text in its
// font and style, as the field measures itself.
int fieldWidthFor(const QLineEdit *field)
{
    // The option describes the field to its style: initFrom takes over the state, font metrics and
    // palette, and the frame width comes from the style itself, so the size asked for below
    // includes the frame that style draws.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins text = field->textMargins(), contents = field->contentsMargins();
    // Two pixels of the field's own margin on each side, one for the caret,
    // and a little air.
    const int width = field->fontMetrics().horizontalAdvance(field->text()) + 2 * 2 + 1 + 6 + text.left() + text.right()
        + contents.left() + contents.right();
    // The style adds its own frame and padding to the bare text size; adding fixed numbers instead
    // would cut off text in styles with thicker frames.
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, field->fontMetrics().height()), field)
        .width();
}

// Handed to the save dialog and compared with the filter that comes back, so saveSchedule can tell
// whether the CSV type was chosen.
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");

// A number as short as it can be written: "100000", "8.75", "292.44".
QString shortNumber(double value, int decimals)
{
    // With 6 decimals 8.75 is first "8.750000" and ends as "8.75"; with 2 decimals 100000 is first
    // "100000.00", loses its zeros and then the bare point.
    QString text = QString::number(value, 'f', decimals);
    // Zeros are stripped only behind a decimal point. Without this test a whole number written
    // with 0 decimals would lose its own zeros, and a term of 30 years would read "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
} // namespace

// Builds the name used as the print job's title and as the suggested file name. A loan of 10000000
// cents at 8.75 over 360 months gives "Schedule 100000 at 8.75% for 30 years".
QString ScheduleWindow::documentName(const Schedule &schedule)
{
    const ScheduleTerms &terms = schedule.terms;
    QString term;
    // A term of zero or less is described by the number of payments instead. Whole multiples of 12
    // months become years, with 12 itself in the singular, and anything else stays in months: 18
    // gives "18 months", 30.5 gives "30.5 months".
    if (terms.termMonths <= 0)
        term = QStringLiteral("%1 payments").arg(schedule.paymentCount());
    else if (std::fmod(terms.termMonths, 12) == 0)
        term = QStringLiteral("%1 %2").arg(shortNumber(terms.termMonths / 12, 0),
                                           terms.termMonths == 12 ? QStringLiteral("year") : QStringLiteral("years"));
    else
        term = QStringLiteral("%1 months").arg(shortNumber(terms.termMonths, 2));
    return QStringLiteral("Schedule %1 at %2% for %3")
        .arg(shortNumber(double(terms.loan) / 100, 2), shortNumber(terms.annualRate, 6), term);
}

ScheduleTableModel::ScheduleTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Both pointers are borrowed, not copied: they must stay alive and their targets unchanged until
// the next call. A null schedule empties the table. A schedule needs its regional settings with
// it, because text() dereferences them without a test.
void ScheduleTableModel::setSchedule(const Schedule *schedule, const RegionalSettings *regional, ScheduleView view)
{
    // Everything that decides the rows and columns changes between the begin and end calls, so
    // attached views drop their old indexes and ask again for the counts.
    beginResetModel();
    m_schedule = schedule;
    m_regional = regional;
    m_view = view;
    // The columns are worked out once per schedule and view and kept, while the rows are read from
    // the schedule on each request.
    m_columns = schedule ? scheduleColumns(*schedule, view) : std::vector<ScheduleColumn>{};
    endResetModel();
}

// A valid parent means a cell, and cells of a flat table have no children, hence 0. The count
// follows the view: single payments or yearly totals.
int ScheduleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_schedule ? 0 : int(scheduleRows(*m_schedule, m_view).size());
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Formats a cell on demand, so a long schedule costs only the cells that are asked for. A position
// outside the table, or a model without a schedule, gives an empty string.
QString ScheduleTableModel::text(int row, int column) const
{
    if (!m_schedule || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return scheduleCellText(scheduleRows(*m_schedule, m_view)[size_t(row)], m_columns[size_t(column)], *m_regional);
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // Assistive tools get the same text that is displayed.
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked against the current columns because the kept vector is indexed with
    // it directly.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section >= 0 && section < columnCount())
        return scheduleHeading(m_columns[size_t(section)]);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Vertical headers and the remaining roles keep Qt's standard answers.
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString ScheduleWindow::caption()
{
    return QStringLiteral("Amortization Schedule - Tessaly");
}

// Builds the controls from top to bottom; their contents come later through setSchedule. The
// printer may be null, in which case printing stays disabled for the life of the window.
ScheduleWindow::ScheduleWindow(PrintComponent *printer, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_printer(printer), m_model(new ScheduleTableModel(this)), m_report(std::make_unique<ScheduleReport>())
{
    // A child of the main window: every objectName here is one that no
    // control of the main window carries, so a look-up by name there finds
    // the main window's own control.
    setObjectName(QStringLiteral("scheduleWindow"));
    setWindowTitle(caption());
    setAccessibleName(caption());
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    auto *loanBox = new QGroupBox(QStringLiteral("Loan"), this);
    loanBox->setObjectName(QStringLiteral("scheduleLoanBox"));
    auto *loanGrid = new QGridLayout(loanBox);
    loanAmountField = addValue(loanGrid, 0, QStringLiteral("Loan &amount:"), "scheduleLoanAmountField");
    annualRateField = addValue(loanGrid, 1, QStringLiteral("Annual &rate:"), "scheduleAnnualRateField");
    termField = addValue(loanGrid, 2, QStringLiteral("&Term:"), "scheduleTermField");
    monthlyPaymentField = addValue(loanGrid, 3, QStringLiteral("&Monthly payment:"), "scheduleMonthlyPaymentField");
    top->addWidget(loanBox);

    auto *summaryBox = new QGroupBox(QStringLiteral("Summary"), this);
    summaryBox->setObjectName(QStringLiteral("scheduleSummaryBox"));
    auto *summaryGrid = new QGridLayout(summaryBox);
    paymentCountField = addValue(summaryGrid, 0, QStringLiteral("&Number of payments:"),
                                 "scheduleNumberOfPaymentsField");
    totalPaidField = addValue(summaryGrid, 1, QStringLiteral("Total pai&d:"), "scheduleTotalPaidField");
    totalInterestField = addValue(summaryGrid, 2, QStringLiteral("Total &interest:"), "scheduleTotalInterestField");
    lastPaymentField = addValue(summaryGrid, 3, QStringLiteral("&Last payment:"), "scheduleLastPaymentField");
    payoffDateField = addValue(summaryGrid, 4, QStringLiteral("Payoff date:"), "payoffDateField");
    top->addWidget(summaryBox);

    auto *savingsBox = new QGroupBox(QStringLiteral("Savings"), this);
    savingsBox->setObjectName(QStringLiteral("savingsGroup"));
    auto *savingsGrid = new QGridLayout(savingsBox);
    interestSavedField = addValue(savingsGrid, 0, QStringLiteral("Interest saved:"), "interestSavedField");
    paymentsSavedField = addValue(savingsGrid, 1, QStringLiteral("Payments saved:"), "paymentsSavedField");
    newPayoffField = addValue(savingsGrid, 2, QStringLiteral("New payoff:"), "newPayoffField");
    // The empty row under the three values takes up the spare height, so they stay level with the
    // top rows of the taller boxes beside them.
    savingsGrid->setRowStretch(3, 1);
    top->addWidget(savingsBox);

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle);
    // The extras are built before the chart exists. A change signal raised in the meantime reaches
    // showPlan, which returns as long as balanceChart is null.
    middle->addWidget(buildExtras());
    balanceChart = new BalanceChartView(this);
    middle->addWidget(balanceChart, 1);

    notesLabel = new QLabel(this);
    notesLabel->setObjectName(QStringLiteral("scheduleNotesLabel"));
    notesLabel->setWordWrap(true);
    // Plain text keeps characters such as < or & in a note from being read as markup.
    notesLabel->setTextFormat(Qt::PlainText);
    notesLabel->hide();
    layout->addWidget(notesLabel);

    scheduleTable = new QTableView(this);
    scheduleTable->setObjectName(QStringLiteral("scheduleTable"));
    scheduleTable->setAccessibleName(QStringLiteral("Schedule"));
    scheduleTable->setModel(m_model);
    scheduleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scheduleTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    scheduleTable->setAlternatingRowColors(true);
    scheduleTable->setWordWrap(false);
    // Tab and Shift+Tab leave the table for the buttons; the arrow and Page
    // keys move inside it.
    scheduleTable->setTabKeyNavigation(false);
    scheduleTable->verticalHeader()->hide();
    // Fixed row heights and column widths: a schedule of any length fills
    // the view without measuring its rows. The columns are as wide as their
    // texts, and the view as wide as the columns beside its scroll bar; room
    // beyond that goes to the amounts alike.
    scheduleTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    scheduleTable->verticalHeader()->setDefaultSectionSize(scheduleTable->fontMetrics().height() + 6);
    scheduleTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    scheduleTable->horizontalHeader()->setStretchLastSection(false);
    // A scroll bar that is always there keeps the viewport's width independent of the number of
    // rows, and fitColumns counts its width into the table's minimum.
    scheduleTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns are shared out over the viewport's width, so its resize events are the ones to
    // watch, not those of the table around it. See eventFilter.
    scheduleTable->viewport()->installEventFilter(this);
    layout->addWidget(scheduleTable, 1);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    printButton = addButton(buttons, QStringLiteral("&Print..."), "schedulePrintButton", QStringLiteral("Print"),
                         &ScheduleWindow::printSchedule);
    copyButton = addButton(buttons, QStringLiteral("&Copy"), "scheduleCopyButton", QStringLiteral("Copy"),
                        &ScheduleWindow::copySchedule);
    saveButton = addButton(buttons, QStringLiteral("&Save..."), "scheduleSaveButton", QStringLiteral("Save"),
                        &ScheduleWindow::saveSchedule);
    buttons->addStretch(1);
    closeButton = new QPushButton(QStringLiteral("Cl&ose"), this);
    closeButton->setObjectName(QStringLiteral("scheduleCloseButton"));
    closeButton->setAccessibleName(QStringLiteral("Close"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(closeButton);
    // Set once for the time before the first schedule; showPlan repeats the printer test together
    // with the schedule's validity.
    printButton->setEnabled(m_printer != nullptr);

    printButton->setToolTip(QStringLiteral("Print the schedule (Ctrl+P)"));
    copyButton->setToolTip(QStringLiteral("Copy the whole schedule as tab-separated text (Ctrl+C: the selected rows)"));
    saveButton->setToolTip(QStringLiteral("Save the schedule as a CSV file (Ctrl+S)"));
    // The keys go through the buttons, so a shortcut takes the same path as a click and does
    // nothing while its button is disabled.
    const auto shortcut = [this](QKeySequence::StandardKey key, QPushButton *button) {
        auto *s = new QShortcut(QKeySequence(key), this);
        connectGuarded(s, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    shortcut(QKeySequence::Print, printButton);
    shortcut(QKeySequence::Save, saveButton);
    auto *help = new QShortcut(QKeySequence(QKeySequence::HelpContents), this);
    connect(help, &QShortcut::activated, this, &ScheduleWindow::helpRequested);
    // Ctrl+C copies what is selected, as in any table; the button copies all.
    auto *copyKey = new QShortcut(QKeySequence(QKeySequence::Copy), this);
    connectGuarded(copyKey, &QShortcut::activated, scheduleTable, [this] { copySelection(); });

    resize(900, 760);
}

// Gives the first day of the month after today: 2024-01-31 gives 2024-02-01, and a day in December
// gives January 1 of the next year. Going to day 1 before adding the month keeps the length of the
// months out of it.
QDate ScheduleWindow::defaultFirstPayment(QDate today)
{
    return QDate(today.year(), today.month(), 1).addMonths(1);
}

// Builds the box of controls that extraPayments reads back. The grid holds caption and field pairs
// in columns 0-1 and 2-3 and the list's two buttons in column 4. Signals are connected after a
// control has its starting value, so filling it does not start a recalculation.
QWidget *ScheduleWindow::buildExtras()
{
    auto *box = new QGroupBox(QStringLiteral("Extra payments"), this);
    box->setObjectName(QStringLiteral("extraPaymentsGroup"));
    auto *grid = new QGridLayout(box);
    // Places a caption and its field side by side and makes the field the caption's buddy, so the
    // mnemonic moves the focus there. The accessible name is passed separately, free of mnemonic
    // and colon.
    const auto label = [&](const QString &caption, QWidget *buddy, const QString &accessibleName, int row,
                           int column) {
        auto *l = new QLabel(caption, box);
        l->setBuddy(buddy);
        buddy->setAccessibleName(accessibleName);
        grid->addWidget(l, row, column);
        grid->addWidget(buddy, row, column + 1);
    };
    // Each edit of an amount recalculates the plan at once; there is no button to apply it.
    const auto amountField = [&](const char *name) {
        auto *field = new NumericEdit(2, m_regional, box);
        field->setObjectName(QString::fromLatin1(name));
        field->setAlignment(Qt::AlignRight);
        connectGuarded(field, &QLineEdit::textChanged, this, [this] { showPlan(); });
        return field;
    };
    // Payment numbers count from 1. No recalculation is connected here, because only the "from
    // payment" field needs one; the one-time number is read when its amount is added.
    const auto numberField = [&](const char *name) {
        auto *field = new QSpinBox(box);
        field->setObjectName(QString::fromLatin1(name));
        field->setRange(1, kMaxSchedulePayments);
        field->setAlignment(Qt::AlignRight);
        return field;
    };

    extraMonthlyField = amountField("extraMonthlyField");
    label(QStringLiteral("E&xtra every month:"), extraMonthlyField, QStringLiteral("Extra every month"), 0, 0);
    extraMonthlyFromField = numberField("extraMonthlyFromField");
    label(QStringLiteral("&from payment:"), extraMonthlyFromField, QStringLiteral("From payment"), 0, 2);
    connectGuarded(extraMonthlyFromField, &QSpinBox::valueChanged, this, [this] { showPlan(); });

    extraYearlyField = amountField("extraYearlyField");
    label(QStringLiteral("Extra once a &year:"), extraYearlyField, QStringLiteral("Extra once a year"), 1, 0);
    extraYearlyMonthField = new QComboBox(box);
    extraYearlyMonthField->setObjectName(QStringLiteral("extraYearlyMonthField"));
    // The months go in calendar order without a gap, since extraPayments turns the index into the
    // month by adding 1. They are added before the signal is connected because the first item
    // moves the index from -1 to 0.
    for (int month = 1; month <= 12; ++month)
        extraYearlyMonthField->addItem(ScheduleReport::monthName(month));
    label(QStringLiteral("in mont&h:"), extraYearlyMonthField, QStringLiteral("In month"), 1, 2);
    connectGuarded(extraYearlyMonthField, &QComboBox::currentIndexChanged, this, [this] { showPlan(); });

    oneTimeAmountField = amountField("oneTimeAmountField");
    // A one-time amount counts only once it is in the list, so the recalculation that amountField
    // connected for each edit is taken off again.
    disconnect(oneTimeAmountField, &QLineEdit::textChanged, this, nullptr);
    label(QStringLiteral("One-time amo&unt:"), oneTimeAmountField, QStringLiteral("One-time amount"), 2, 0);
    oneTimeNumberField = numberField("oneTimeNumberField");
    label(QStringLiteral("at paym&ent:"), oneTimeNumberField, QStringLiteral("At payment"), 2, 2);
    // Without a row the button is only created; the grid then places it and makes it a child of
    // the box.
    addOneTimeButton = addButton(nullptr, QStringLiteral("Add ne&w"), "addOneTimeButton", QStringLiteral("Add new"),
                                 &ScheduleWindow::addOneTimeExtra);
    addOneTimeButton->setToolTip(QStringLiteral("Add the one-time amount to the list"));
    grid->addWidget(addOneTimeButton, 2, 4);

    extraPaymentsList = new QListWidget(box);
    extraPaymentsList->setObjectName(QStringLiteral("extraPaymentsList"));
    extraPaymentsList->setAccessibleName(QStringLiteral("One-time extra payments"));
    extraPaymentsList->setMaximumHeight(extraPaymentsList->fontMetrics().height() * 4 + 8);
    grid->addWidget(extraPaymentsList, 3, 0, 1, 4);
    removeOneTimeButton = addButton(nullptr, QStringLiteral("Remo&ve"), "removeOneTimeButton",
                                    QStringLiteral("Remove"), &ScheduleWindow::removeOneTimeExtra);
    grid->addWidget(removeOneTimeButton, 3, 4, Qt::AlignTop);

    shortenTermButton = new QRadioButton(QStringLiteral("Shorten the term (&keep the payment)"), box);
    shortenTermButton->setObjectName(QStringLiteral("shortenTermButton"));
    shortenTermButton->setAccessibleName(QStringLiteral("Shorten the term (keep the payment)"));
    // The two radio buttons share a parent, so Qt keeps exactly one of them checked once this one
    // is set.
    shortenTermButton->setChecked(true);
    // Alt+K reaches the pair; the arrow keys move between them.
    lowerPaymentButton = new QRadioButton(QStringLiteral("Lower the payment (keep the term)"), box);
    lowerPaymentButton->setObjectName(QStringLiteral("lowerPaymentButton"));
    lowerPaymentButton->setAccessibleName(QStringLiteral("Lower the payment (keep the term)"));
    grid->addWidget(shortenTermButton, 4, 0, 1, 5);
    grid->addWidget(lowerPaymentButton, 5, 0, 1, 5);
    // One connection serves the pair: choosing either button toggles this one exactly once, while
    // connecting both would calculate the plan twice per change.
    connectGuarded(lowerPaymentButton, &QRadioButton::toggled, this, [this] { showPlan(); });

    firstPaymentField = new QDateEdit(defaultFirstPayment(QDate::currentDate()), box);
    firstPaymentField->setObjectName(QStringLiteral("firstPaymentField"));
    firstPaymentField->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    firstPaymentField->setCalendarPopup(true);
    label(QStringLiteral("Payments &begin:"), firstPaymentField, QStringLiteral("Payments begin"), 6, 0);
    connectGuarded(firstPaymentField, &QDateEdit::dateChanged, this, [this] { showPlan(); });

    yearlyTotalsCheck = new QCheckBox(QStringLiteral("&Group into yearly totals"), box);
    yearlyTotalsCheck->setObjectName(QStringLiteral("yearlyTotalsCheck"));
    yearlyTotalsCheck->setAccessibleName(QStringLiteral("Group into yearly totals"));
    grid->addWidget(yearlyTotalsCheck, 6, 2, 1, 3);
    // Grouping changes only how the rows are shown, but it goes through showPlan as well, which
    // passes the view to the model and measures the columns again.
    connectGuarded(yearlyTotalsCheck, &QCheckBox::toggled, this, [this] { showPlan(); });
    return box;
}

// Collects the present state of the controls for planSchedule, with amounts in cents. The one-time
// extras come from m_oneTime, not from the texts in the list.
ExtraPayments ScheduleWindow::extraPayments() const
{
    // An empty field is no extra; the field takes nothing but a number.
    const auto cents = [](const NumericEdit *field) -> qint64 {
        if (field->text().trimmed().isEmpty())
            return 0;
        // A value that cannot be turned into cents counts as no extra.
        return roundToUnits(field->value(), 2).value_or(0);
    };
    ExtraPayments e;
    e.monthly = cents(extraMonthlyField);
    e.monthlyFrom = extraMonthlyFromField->value();
    e.yearly = cents(extraYearlyField);
    // Index 0 is month 1.
    e.yearlyMonth = extraYearlyMonthField->currentIndex() + 1;
    e.oneTime = m_oneTime;
    e.lowerPayment = lowerPaymentButton->isChecked();
    return e;
}

// Moves the amount from its field into the plan. m_oneTime and the list widget run in parallel,
// row i of the list describing m_oneTime[i], so both get the new entry at the same position. An
// empty, zero or negative amount is ignored and the field is left as it is.
void ScheduleWindow::addOneTimeExtra()
{
    if (oneTimeAmountField->text().trimmed().isEmpty())
        return;
    const qint64 amount = roundToUnits(oneTimeAmountField->value(), 2).value_or(0);
    if (amount <= 0)
        return;
    const OneTimeExtra extra{oneTimeNumberField->value(), amount};
    // The list in payment order.
    const auto at = std::upper_bound(m_oneTime.begin(), m_oneTime.end(), extra,
                                     [](const OneTimeExtra &a, const OneTimeExtra &b) { return a.number < b.number; });
    // The row is taken before the insertion, which may move the vector's storage and leave the
    // iterator invalid.
    const int row = int(at - m_oneTime.begin());
    m_oneTime.insert(at, extra);
    auto *item = new QListWidgetItem(
        QStringLiteral("%1 with payment %2").arg(currencyAmount(extra.amount, m_regional)).arg(extra.number));
    extraPaymentsList->insertItem(row, item);
    extraPaymentsList->setCurrentRow(row);
    // Clearing the field no longer starts a recalculation by itself, so showPlan is called
    // explicitly once the vector and the list agree again.
    oneTimeAmountField->clear();
    showPlan();
}

// Takes the current row out of both the vector and the list, which keeps their positions matched.
// With no current row the list reports -1 and nothing happens.
void ScheduleWindow::removeOneTimeExtra()
{
    const int row = extraPaymentsList->currentRow();
    if (row < 0 || row >= int(m_oneTime.size()))
        return;
    m_oneTime.erase(m_oneTime.begin() + row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete extraPaymentsList->takeItem(row);
    showPlan();
}

// Defined here because destroying the unique_ptr needs the complete ScheduleReport type, which
// this file includes.
ScheduleWindow::~ScheduleWindow() = default;

// Adds a caption and a read-only field to a row of a box's grid. The caption must end with its
// colon, because the last character is dropped for the accessible name whatever it is: "Total
// pai&d:" gives "Total paid".
QLineEdit *ScheduleWindow::addValue(QGridLayout *grid, int row, const QString &caption, const char *name)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    auto *value = new QLineEdit(grid->parentWidget());
    value->setObjectName(QString::fromLatin1(name));
    // The field is called what its caption says, without the mnemonic and colon.
    value->setAccessibleName(QString(caption).remove(QLatin1Char('&')).chopped(1));
    value->setReadOnly(true);
    value->setAlignment(Qt::AlignRight);
    // A caption with a mnemonic takes the focus to its field.
    if (caption.contains(QLatin1Char('&')))
        label->setBuddy(value);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

// Creates a button that runs one of the window's commands. The row may be null when the caller
// places the button itself.
QPushButton *ScheduleWindow::addButton(QBoxLayout *row, const QString &caption, const char *name,
                                       const QString &accessibleName, void (ScheduleWindow::*command)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    // Push buttons in a dialog are otherwise candidates for the Enter key, and Enter in one of the
    // extras fields could then press a button such as Print.
    button->setAutoDefault(false);
    connectGuarded(button, &QPushButton::clicked, button, [this, command] { (this->*command)(); });
    if (row)
        row->addWidget(button);
    return button;
}

// Takes over a new base schedule. The extras entered so far stay and are applied to it as well;
// only the texts of the one-time list are written again for the new currency format.
void ScheduleWindow::setSchedule(Schedule schedule, const RegionalSettings &regional)
{
    // The model and the chart point at m_schedule and m_regional, so they let go before the
    // settings are replaced.
    m_model->setSchedule(nullptr, nullptr);
    balanceChart->setSchedule(nullptr, nullptr);
    m_plain = std::move(schedule);
    m_regional = regional;
    // The one-time amounts in this schedule's currency format.
    for (int i = 0; i < extraPaymentsList->count(); ++i)
        extraPaymentsList->item(i)->setText(QStringLiteral("%1 with payment %2")
                                                .arg(currencyAmount(m_oneTime[size_t(i)].amount, m_regional))
                                                .arg(m_oneTime[size_t(i)].number));
    showPlan();
    // Every schedule opens at its first payment.
    scheduleTable->scrollToTop();
    // The table takes the keys: the arrows and Page keys scroll the schedule.
    scheduleTable->setFocus(Qt::OtherFocusReason);
}

// Recalculates and refreshes everything shown. The order matters: detach the views, replace
// m_schedule, fill the fields, attach the views, then fit the columns, which reads the model's new
// headings.
void ScheduleWindow::showPlan()
{
    if (!balanceChart)
        return; // still being built
    // Both views still point at the old contents of m_schedule, which the next statement
    // overwrites.
    m_model->setSchedule(nullptr, nullptr);
    balanceChart->setSchedule(nullptr, nullptr);
    // The plan starts from m_plain each time, so extras never pile up from one recalculation to
    // the next and removing one restores the earlier figures.
    m_schedule = planSchedule(m_plain, extraPayments(), firstPaymentField->date(), m_regional);
    // The second plan is made without extras but with the chosen first date. The reason must be
    // read before m_schedule is overwritten. If the base schedule itself is invalid, the result
    // stays invalid and the buttons below are disabled.
    if (!m_schedule.isValid() && m_plain.isValid()) {
        // Extras that cannot be paid leave the cell's schedule shown, and say why.
        Schedule shown = planSchedule(m_plain, {}, firstPaymentField->date(), m_regional);
        shown.notes.prepend(m_schedule.reason);
        m_schedule = std::move(shown);
    }
    const auto terms = ScheduleReport::termLines(m_schedule, m_regional);
    const auto summary = ScheduleReport::summaryLines(m_schedule, m_regional);
    // The fields stand in the order in which ScheduleReport delivers its lines, and the two are
    // matched by position alone. A line added or moved there needs the same change here.
    QLineEdit *const termFields[] = {loanAmountField, annualRateField, termField, monthlyPaymentField};
    QLineEdit *const summaryFields[] = {paymentCountField, totalPaidField, totalInterestField, lastPaymentField,
                                        payoffDateField};
    // A report may deliver fewer lines than there are fields; the remaining fields are emptied so
    // that no value of the previous plan stays behind.
    for (size_t i = 0; i < std::size(termFields); ++i)
        termFields[i]->setText(i < terms.size() ? terms[i].second : QString());
    for (size_t i = 0; i < std::size(summaryFields); ++i)
        summaryFields[i]->setText(i < summary.size() ? summary[i].second : QString());
    interestSavedField->setText(m_schedule.isValid() ? currencyAmount(m_schedule.interestSaved(), m_regional)
                                                     : QString());
    paymentsSavedField->setText(m_schedule.isValid() ? QString::number(m_schedule.paymentsSaved()) : QString());
    newPayoffField->setText(ScheduleReport::newPayoffText(m_schedule));
    notesLabel->setText(m_schedule.notes.join(QLatin1Char('\n')));
    notesLabel->setAccessibleName(notesLabel->text());
    notesLabel->setVisible(!m_schedule.notes.isEmpty());
    // Measured after the new texts are set, since fieldWidthFor reads the field's present text.
    for (QLineEdit *field : termFields)
        field->setMinimumWidth(fieldWidthFor(field));
    for (QLineEdit *field : summaryFields)
        field->setMinimumWidth(fieldWidthFor(field));
    for (QLineEdit *field : {interestSavedField, paymentsSavedField, newPayoffField})
        field->setMinimumWidth(fieldWidthFor(field));
    // The view chosen here is kept by the model; printing, copying and saving ask the model for
    // it, so they follow what the table shows.
    m_model->setSchedule(&m_schedule, &m_regional,
                         yearlyTotalsCheck->isChecked() ? ScheduleView::Yearly : ScheduleView::Monthly);
    balanceChart->setSchedule(m_schedule.isValid() ? &m_schedule : nullptr, &m_regional);
    fitColumns();
    copyButton->setEnabled(m_schedule.isValid());
    saveButton->setEnabled(m_schedule.isValid());
    printButton->setEnabled(m_printer && m_schedule.isValid());
}

// Works out the least width of each column into m_columnWidths, makes the table at least as wide
// as their sum, and leaves the sharing of spare room to spreadColumns. It needs m_schedule and the
// model to be up to date.
void ScheduleWindow::fitColumns()
{
    // The widest amount of a schedule is the loan or a payment (the first
    // balance is below the loan), or a year's payments; the number column as
    // wide as its heading or the last number, the date as its text.
    const QFontMetrics metrics(scheduleTable->font());
    qint64 widest = std::max({m_schedule.terms.loan, m_schedule.lastPayment(), m_schedule.terms.payment});
    for (const ScheduleRow &year : m_schedule.years)
        widest = std::max(widest, year.payment);
    const int amount = metrics.horizontalAdvance(currencyAmount(widest, m_regional));
    // The digits and "No." are measured as one text, with 9999 as the smallest number, so
    // schedules up to that length get the same width: 360 payments measure "9999No.".
    const int number = metrics.horizontalAdvance(QString::number(std::max(m_schedule.paymentCount(), 9999))
                                                 + QStringLiteral("No."));
    const int date = metrics.horizontalAdvance(QStringLiteral("0000-00-00"));
    const QHeaderView *header = scheduleTable->horizontalHeader();
    const int columns = m_model->columnCount();
    m_columnWidths.assign(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        const QString heading = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The date column is recognized by its heading, so a different wording in scheduleHeading
        // would have it measured as an amount.
        const int text = c == 0 ? number : heading == QLatin1String("Date") ? date : amount;
        // The number column gets 16 pixels of air and the others 24, but none becomes narrower
        // than its header section asks for.
        m_columnWidths[size_t(c)] = std::max(text + (c == 0 ? 16 : 24), header->sectionSizeHint(c));
    }
    int total = 0;
    for (const int width : m_columnWidths)
        total += width;
    // The columns, the frame on both sides and the scroll bar together: at this width the columns
    // fit without scrolling sideways.
    scheduleTable->setMinimumWidth(total + 2 * scheduleTable->frameWidth()
                                   + scheduleTable->verticalScrollBar()->sizeHint().width());
    spreadColumns();
}

// Sets the real widths from the least widths and the viewport's present width. It runs after each
// measuring and on each resize, and always starts from m_columnWidths, so repeated resizing does
// not add up. Before the first measuring the vector is empty and nothing is done.
void ScheduleWindow::spreadColumns()
{
    const int columns = int(m_columnWidths.size());
    if (columns == 0)
        return;
    int total = 0;
    for (const int width : m_columnWidths)
        total += width;
    // When the viewport is narrower than the columns the room is 0 and they keep their least
    // widths.
    const int room = std::max(0, scheduleTable->viewport()->width() - total);
    scheduleTable->setColumnWidth(0, m_columnWidths[0]);
    // The number column takes no share. With 7 columns and 107 pixels of room, 6 columns share:
    // columns 1 to 5 get 107 / 6 = 17 each and the last gets 107 - 17 * 5 = 22, so the row ends
    // exactly at the viewport's edge.
    const int shared = std::max(1, columns - 1);
    for (int c = 1; c < columns; ++c) {
        // The last amount column takes what the division leaves over.
        const int share = c < columns - 1 ? room / shared : room - room / shared * (columns - 2);
        scheduleTable->setColumnWidth(c, m_columnWidths[size_t(c)] + share);
    }
}

// Only reacts to the resize and then passes the event on to the base class, so the table still
// handles it itself.
bool ScheduleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scheduleTable->viewport() && event->type() == QEvent::Resize)
        spreadColumns();
    return QDialog::eventFilter(watched, event);
}

void ScheduleWindow::printSchedule()
{
    if (!m_printer || !m_schedule.isValid())
        return;
    // The report is filled just before printing, with the view on screen, so it matches the plan
    // as it stands now.
    m_report->setSchedule(m_schedule, m_regional, m_model->view());
    // The print job is named for the loan it shows.
    m_report->report().settings.title = documentName(m_schedule);
    // The guard empties the report on every way out, an exception included. The printer must
    // therefore be done with the report when printReport returns.
    const auto forget = qScopeGuard([this] { m_report->clearSchedule(); });
    m_printer->printReport(this, m_report->report());
}

void ScheduleWindow::copySchedule()
{
    if (m_schedule.isValid())
        QApplication::clipboard()->setText(scheduleTabSeparated(m_schedule, m_regional, m_model->view()));
}

// Copies the selected rows with their headings, or the whole schedule when nothing is selected.
void ScheduleWindow::copySelection()
{
    if (!m_schedule.isValid())
        return;
    const QModelIndexList rows = scheduleTable->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        copySchedule();
        return;
    }
    // The selected rows in the schedule's order, under the headings.
    Schedule selected;
    const ScheduleView view = m_model->view();
    // The rows go into the vector that belongs to the view, years or single payments, because the
    // text is made with that same view.
    std::vector<ScheduleRow> &picked = view == ScheduleView::Yearly ? selected.years : selected.rows;
    // The model shows the rows of scheduleRows in their own order, so a table row is directly an
    // index into them.
    for (const QModelIndex &index : rows)
        picked.push_back(scheduleRows(m_schedule, view)[size_t(index.row())]);
    // The selection may list rows in the order they were picked: clicking row 5 and then row 2
    // would otherwise put 5 first.
    std::sort(picked.begin(), picked.end(),
              [](const ScheduleRow &a, const ScheduleRow &b) { return a.number < b.number; });
    QApplication::clipboard()->setText(scheduleTabSeparated(selected, m_regional, view));
}

// Writes the schedule in the view on screen to a file the user names. Cancelling the dialog or
// declining to replace a file ends it without writing.
void ScheduleWindow::saveSchedule()
{
    if (!m_schedule.isValid())
        return;
    const QString caption = QStringLiteral("Save Schedule");
    // Goes in as the preselected type and comes back as the one the user chose.
    QString filter = kCsvFilter;
    QString path = Platform::fileDialogs().getSaveFileName(this, caption, documentName(m_schedule) + QStringLiteral(".csv"),
                                                           kCsvFilter + QStringLiteral(";;All files (*)"), &filter);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the one of the chosen type; the
    // question the dialog asked was about the name without it.
    if (filter == kCsvFilter && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
        // exists() follows a link to its target, so a link whose target is gone counts as absent;
        // isSymLink catches that case and the user is asked there too.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                         .arg(QFileInfo(path).fileName());
            if (Platform::messages().show(this, caption, question, MessageIcon::Warning, MessageButtons::YesNo)
                != MessageResult::Yes)
                return;
        }
    }
    // replaceFile returns an empty text on success and otherwise the reason, which the message
    // shows with the path. Unlike the copied text, the CSV is made without the regional settings.
    if (const QString why = replaceFile(path, scheduleCsv(m_schedule, m_model->view()).toUtf8()); !why.isEmpty()) {
        Platform::messages().show(this, caption, QStringLiteral("The schedule could not be saved to %1: %2.").arg(path, why),
                                  MessageIcon::Stop, MessageButtons::Ok);
    }
}

} // namespace tessaly
