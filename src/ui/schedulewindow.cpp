#include "schedulewindow.h"

#include "files/safefile.h"
#include "platform/errorhook.h"
#include "platform/platform.h"
#include "print/chartprinter.h"
#include "report/schedulereport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {
constexpr int kColumns = 5;

// The width a read-only field needs to show the whole of its text in its
// font and style, as the field measures itself.
int fieldWidthFor(const QLineEdit *field)
{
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
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, field->fontMetrics().height()), field)
        .width();
}

const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");

// A number as short as it can be written: "100000", "8.75", "292.44".
QString shortNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
} // namespace

QString ScheduleWindow::documentName(const Schedule &schedule)
{
    const ScheduleTerms &terms = schedule.terms;
    QString term;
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

void ScheduleTableModel::setSchedule(const Schedule *schedule, const RegionalSettings *regional)
{
    beginResetModel();
    m_schedule = schedule;
    m_regional = regional;
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_schedule ? 0 : m_schedule->paymentCount();
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString ScheduleTableModel::text(int row, int column) const
{
    if (!m_schedule || row < 0 || row >= m_schedule->paymentCount())
        return {};
    return scheduleCellText(m_schedule->rows[size_t(row)], column, *m_regional);
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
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
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section >= 0 && section < kColumns)
        return scheduleColumnHeadings()[section];
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString ScheduleWindow::caption()
{
    return QStringLiteral("Amortization Schedule - Tessaly");
}

ScheduleWindow::ScheduleWindow(ChartPrinter *printer, QWidget *parent)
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
    loanAmountField = addValue(loanGrid, 0, 0, QStringLiteral("Loan &amount:"), "scheduleLoanAmountField",
                             QStringLiteral("Loan amount"));
    annualRateField = addValue(loanGrid, 1, 0, QStringLiteral("Annual &rate:"), "scheduleAnnualRateField",
                             QStringLiteral("Annual rate"));
    termField = addValue(loanGrid, 2, 0, QStringLiteral("&Term:"), "scheduleTermField", QStringLiteral("Term"));
    monthlyPaymentField = addValue(loanGrid, 3, 0, QStringLiteral("&Monthly payment:"), "scheduleMonthlyPaymentField",
                                 QStringLiteral("Monthly payment"));
    top->addWidget(loanBox);

    auto *summaryBox = new QGroupBox(QStringLiteral("Summary"), this);
    summaryBox->setObjectName(QStringLiteral("scheduleSummaryBox"));
    auto *summaryGrid = new QGridLayout(summaryBox);
    paymentCountField = addValue(summaryGrid, 0, 0, QStringLiteral("&Number of payments:"),
                                 "scheduleNumberOfPaymentsField", QStringLiteral("Number of payments"));
    totalPaidField = addValue(summaryGrid, 1, 0, QStringLiteral("Total pai&d:"), "scheduleTotalPaidField",
                            QStringLiteral("Total paid"));
    totalInterestField = addValue(summaryGrid, 2, 0, QStringLiteral("Total &interest:"), "scheduleTotalInterestField",
                                QStringLiteral("Total interest"));
    lastPaymentField = addValue(summaryGrid, 3, 0, QStringLiteral("&Last payment:"), "scheduleLastPaymentField",
                              QStringLiteral("Last payment"));
    top->addWidget(summaryBox);

    notesLabel = new QLabel(this);
    notesLabel->setObjectName(QStringLiteral("scheduleNotesLabel"));
    notesLabel->setWordWrap(true);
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
    scheduleTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    printButton->setEnabled(m_printer != nullptr);

    printButton->setToolTip(QStringLiteral("Print the schedule (Ctrl+P)"));
    copyButton->setToolTip(QStringLiteral("Copy the whole schedule as tab-separated text (Ctrl+C: the selected rows)"));
    saveButton->setToolTip(QStringLiteral("Save the schedule as a CSV file (Ctrl+S)"));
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

    resize(640, 560);
}

ScheduleWindow::~ScheduleWindow() = default;

QLineEdit *ScheduleWindow::addValue(QGridLayout *grid, int row, int column, const QString &caption, const char *name,
                                    const QString &accessibleName)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    auto *value = new QLineEdit(grid->parentWidget());
    value->setObjectName(QString::fromLatin1(name));
    value->setAccessibleName(accessibleName);
    value->setReadOnly(true);
    value->setAlignment(Qt::AlignRight);
    label->setBuddy(value);
    grid->addWidget(label, row, column);
    grid->addWidget(value, row, column + 1);
    return value;
}

QPushButton *ScheduleWindow::addButton(QBoxLayout *row, const QString &caption, const char *name,
                                       const QString &accessibleName, void (ScheduleWindow::*command)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    connectGuarded(button, &QPushButton::clicked, button, [this, command] { (this->*command)(); });
    row->addWidget(button);
    return button;
}

void ScheduleWindow::setSchedule(Schedule schedule, const RegionalSettings &regional)
{
    m_model->setSchedule(nullptr, nullptr);
    m_schedule = std::move(schedule);
    m_regional = regional;
    const auto terms = ScheduleReport::termLines(m_schedule, m_regional);
    const auto summary = ScheduleReport::summaryLines(m_schedule, m_regional);
    QLineEdit *const termFields[] = {loanAmountField, annualRateField, termField, monthlyPaymentField};
    QLineEdit *const summaryFields[] = {paymentCountField, totalPaidField, totalInterestField, lastPaymentField};
    for (int i = 0; i < 4; ++i) {
        termFields[i]->setText(terms[size_t(i)].second);
        summaryFields[i]->setText(summary[size_t(i)].second);
    }
    notesLabel->setText(m_schedule.notes.join(QLatin1Char('\n')));
    notesLabel->setAccessibleName(notesLabel->text());
    notesLabel->setVisible(!m_schedule.notes.isEmpty());
    for (QLineEdit *field : termFields)
        field->setMinimumWidth(fieldWidthFor(field));
    for (QLineEdit *field : summaryFields)
        field->setMinimumWidth(fieldWidthFor(field));
    m_model->setSchedule(&m_schedule, &m_regional);
    fitColumns();
    // Every schedule opens at its first payment.
    scheduleTable->scrollToTop();
    copyButton->setEnabled(m_schedule.isValid());
    saveButton->setEnabled(m_schedule.isValid());
    printButton->setEnabled(m_printer && m_schedule.isValid());
    // The table takes the keys: the arrows and Page keys scroll the schedule.
    scheduleTable->setFocus(Qt::OtherFocusReason);
}

void ScheduleWindow::fitColumns()
{
    // The widest amount of a schedule is the loan or a payment (the first
    // balance is below the loan); the number column as wide as its heading
    // or the last number.
    const QFontMetrics metrics(scheduleTable->font());
    const qint64 widest = std::max(m_schedule.terms.loan, m_schedule.lastPayment());
    const int amount = metrics.horizontalAdvance(currencyAmount(std::max(widest, m_schedule.terms.payment), m_regional));
    const int number = metrics.horizontalAdvance(QString::number(m_schedule.paymentCount()) + QStringLiteral("No."));
    const QHeaderView *header = scheduleTable->horizontalHeader();
    m_columnWidths[0] = std::max(number + 16, header->sectionSizeHint(0));
    for (int c = 1; c < kColumns; ++c)
        m_columnWidths[size_t(c)] = std::max(amount + 24, header->sectionSizeHint(c));
    int total = 0;
    for (const int width : m_columnWidths)
        total += width;
    scheduleTable->setMinimumWidth(total + 2 * scheduleTable->frameWidth()
                                   + scheduleTable->verticalScrollBar()->sizeHint().width());
    spreadColumns();
}

void ScheduleWindow::spreadColumns()
{
    int total = 0;
    for (const int width : m_columnWidths)
        total += width;
    const int room = std::max(0, scheduleTable->viewport()->width() - total);
    scheduleTable->setColumnWidth(0, m_columnWidths[0]);
    for (int c = 1; c < kColumns; ++c) {
        // The last amount column takes what the division leaves over.
        const int share = c < kColumns - 1 ? room / (kColumns - 1) : room - room / (kColumns - 1) * (kColumns - 2);
        scheduleTable->setColumnWidth(c, m_columnWidths[size_t(c)] + share);
    }
}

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
    m_report->setSchedule(m_schedule, m_regional);
    // The print job is named for the loan it shows.
    m_report->report().settings.title = documentName(m_schedule);
    const auto forget = qScopeGuard([this] { m_report->clearSchedule(); });
    m_printer->printReport(this, m_report->report());
}

void ScheduleWindow::copySchedule()
{
    if (m_schedule.isValid())
        QApplication::clipboard()->setText(scheduleTabSeparated(m_schedule, m_regional));
}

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
    for (const QModelIndex &index : rows)
        selected.rows.push_back(m_schedule.rows[size_t(index.row())]);
    std::sort(selected.rows.begin(), selected.rows.end(),
              [](const ScheduleRow &a, const ScheduleRow &b) { return a.number < b.number; });
    QApplication::clipboard()->setText(scheduleTabSeparated(selected, m_regional));
}

void ScheduleWindow::saveSchedule()
{
    if (!m_schedule.isValid())
        return;
    const QString caption = QStringLiteral("Save Schedule");
    QString filter = kCsvFilter;
    QString path = Platform::fileDialogs().getSaveFileName(this, caption, documentName(m_schedule) + QStringLiteral(".csv"),
                                                           kCsvFilter + QStringLiteral(";;All files (*)"), &filter);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the one of the chosen type; the
    // question the dialog asked was about the name without it.
    if (filter == kCsvFilter && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                         .arg(QFileInfo(path).fileName());
            if (Platform::messages().show(this, caption, question, MessageIcon::Warning, MessageButtons::YesNo)
                != MessageResult::Yes)
                return;
        }
    }
    if (const QString why = replaceFile(path, scheduleCsv(m_schedule).toUtf8()); !why.isEmpty()) {
        Platform::messages().show(this, caption, QStringLiteral("The schedule could not be saved to %1: %2.").arg(path, why),
                                  MessageIcon::Stop, MessageButtons::Ok);
    }
}

} // namespace tessaly
