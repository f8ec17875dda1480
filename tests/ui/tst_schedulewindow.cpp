// The amortization schedule window: opened by a double click on a grid cell
// of the real main window offscreen, its commands with scripted dialogs.
#include "chartfixture.h"
#include "fakeprinterdialogs.h"
#include "mainwindowfixture.h"
#include "pdftext.h"

#include "grid/amortization.h"
#include "print/chartprinter.h"
#include "ui/inputpanel.h"
#include "ui/loangridview.h"
#include "ui/radiogroup.h"
#include "ui/balancechartview.h"
#include "ui/numericedit.h"
#include "ui/schedulewindow.h"
#include "ui/statusline.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The column comes before the row here, as in the fixture's cell(), while the model's index()
// takes the row first; swapping them would hit another cell. visualRect() answers in viewport
// coordinates, so the mouse events go to the viewport and not to the view around it.
void doubleClickCell(MainWindow &w, int column, int row)
{
    const QPoint at = w.gridView()->visualRect(w.gridView()->model()->index(row, column)).center();
    // What a window system delivers for a double click: press, release,
    // the double click in place of the second press, release.
    QWidget *viewport = w.gridView()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // Anything the clicks have posted runs here, so a caller can look at scheduleWindow() in its
    // next statement.
    QCoreApplication::processEvents();
}

// The texts of one row as the table displays them, read through the model. The positions depend on
// the columns shown: without extras there are six and the balance is at index 5; with extras an
// Extra column comes in at index 3 and the balance moves to index 6.
QStringList tableRow(const ScheduleWindow &window, int row)
{
    QStringList texts;
    for (int c = 0; c < window.scheduleTable->model()->columnCount(); ++c)
        texts << window.scheduleTable->model()->index(row, c).data().toString();
    return texts;
}

// A schedule's loan, payment and number of payments, to tell schedules apart.
QList<qint64> termsOf(const Schedule &schedule)
{
    // Whole numbers compare exactly, and a failed QCOMPARE can print the list, so the tests need
    // no comparison of whole schedules.
    return {schedule.terms.loan, schedule.terms.payment, schedule.paymentCount()};
}
QList<qint64> shownTerms(const MainWindow &w)
{
    // An empty list stands for "no window yet". It equals no cell's three terms, so a polling
    // QTRY_COMPARE keeps waiting instead of following a null pointer.
    return w.scheduleWindow() ? termsOf(w.scheduleWindow()->schedule()) : QList<qint64>{};
}
QList<qint64> cellTerms(const MainWindow &w, int column, int row)
{
    // The expected side of the comparison: the schedule is worked out anew from the panel's
    // present inputs and the regional settings, without asking the schedule window.
    return termsOf(scheduleForCell(w.inputPanel()->inputs(), w.regional(), column, row));
}

// The loan of the centre cell, column 4 and row 6, as the main window starts: $100,000 at 8.75 %
// over 360 months, repaid at $786.70. The tests that build a ScheduleWindow without a main window
// begin from it, so the same amounts turn up throughout.
Schedule startingSchedule()
{
    return scheduleForTerm(100000, 8.75, 360);
}

// A shown schedule window of the starting loan whose Print goes through the
// preview and the printer dialog to a PDF file.
struct PrintingWindow {
    explicit PrintingWindow(const QString &pdf)
    {
        // The scripted answer has to be in place before printerSetup() below, or the printer
        // dialog would have no PDF file to choose.
        dialogs.choose = pdfFile(pdf, QPageSize(QPageSize::Letter));
        window.setSchedule(startingSchedule(), RegionalSettings());
        window.show();
        printer.printerSetup(&window);
    }
    // The order of these members matters. They are built from top to bottom, so the window gets a
    // pointer to a printer that already exists, and destroyed from bottom to top, so the window
    // goes while its printer, the dialogs and the platform are still there.
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    ChartPrinter printer;
    ScheduleWindow window{&printer};
};

} // namespace

// Qt Test runs these slots in the order declared and, where a slot has a partner ending in _data,
// once for each row the partner adds. Tests of how a schedule is opened go through
// MainWindowFixture and a click, key or accessible action on the grid; tests of the window's own
// commands build a ScheduleWindow directly, with a null printer unless they print. FakePlatform
// answers the file and message dialogs and records what was asked. No test relies on a window left
// by another.
class TestScheduleWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void doubleClickOpensTheCell_data();
    void doubleClickOpensTheCell();
    void clickRecalculatesFirst();
    void notesUnderTheSummary_data();
    void notesUnderTheSummary();
    void cellWithoutAnswer_data();
    void cellWithoutAnswer();
    void headerOpensNothing();
    void keysOpenTheCurrentCell_data();
    void keysOpenTheCurrentCell();
    void currentCellFramed_data();
    void currentCellFramed();
    void accessibleGrid_data();
    void accessibleGrid();
    void keyboardInTheWindow_data();
    void keyboardInTheWindow();
    void oneWindowForEveryCell();
    void copyGivesTabSeparatedText_data();
    void copyGivesTabSeparatedText();
    void saveWritesCsv();
    void saveCancelledOrRefused();
    void documentName_data();
    void documentName();
    void savedName_data();
    void savedName();
    void saveRefusesWhatIsNotAFile_data();
    void saveRefusesWhatIsNotAFile();
    void copyKeyTakesTheSelection_data();
    void copyKeyTakesTheSelection();
    void printThroughThePreview();
    void extrasTypedIn_data();
    void extrasTypedIn();
    void yearlyTotalsAndTheChart();
    void extrasCarriedOut();
    void controlsNamed();
    void namesApartFromTheMainWindow();
    void goesBeforeItsPrinter();

private:
    // Shared by the tests that write a PDF or CSV file, each under a name of its own, and removed
    // with its contents when the test object goes. Tests that count the files in a folder make
    // their own QTemporaryDir, since files of other tests here would upset the count.
    QTemporaryDir m_dir;
};

void TestScheduleWindow::initTestCase()
{
    // A failed check in initTestCase() keeps the other tests from running, so none of them writes
    // to a folder that was not made.
    QVERIFY(m_dir.isValid());
    // No print system: the printers of this machine stay out of the test.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cups.sock")));
}

void TestScheduleWindow::doubleClickOpensTheCell_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields"); // loan, rate, term, payment, count, total paid, interest, last
    // The first table row without its date, which depends on the day the test runs and is put in
    // by the test. For the centre cell, a month's interest is 100,000 x 8.75 % / 12 = 729.17, the
    // principal 786.70 - 729.17 = 57.53 and the balance 99,942.47.
    QTest::addColumn<QStringList>("firstRow");

    QTest::newRow("payment grid, centre")
        << CalcMode::Payment << 4 << 6
        << QStringList{"$100,000.00", "8.75%", "360 months (30 years)", "$786.70", "360", "$283,212.97",
                       "$183,212.97", "$787.67"}
        << QStringList{"1", "$786.70", "$729.17", "$57.53", "$99,942.47"};
    // In the payment grid each row down adds $1,000 to the loan and each column to the right 0.25
    // % to the rate, around the centre at column 4, row 6. Column 1 and row 1 are therefore 8.75 -
    // 3 x 0.25 = 8 % and 100,000 - 5 x 1,000 = $95,000.
    QTest::newRow("payment grid, corner")
        << CalcMode::Payment << 1 << 1
        << QStringList{"$95,000.00", "8%", "360 months (30 years)", "$697.08", "360", "$250,943.38", "$155,943.38",
                       "$691.66"}
        << QStringList{"1", "$697.08", "$633.33", "$63.75", "$94,936.25"};
    // The cell shows $52,333: the loan $411.70 repays, to the cent, the last
    // payment settling the cents.
    QTest::newRow("loan grid: the loan to the cent")
        << CalcMode::Loan << 4 << 1
        << QStringList{"$52,332.50", "8.75%", "360 months (30 years)", "$411.70", "360", "$148,211.95",
                       "$95,879.45", "$411.65"}
        << QStringList{"1", "$411.70", "$381.59", "$30.11", "$52,302.39"};
    // The rate the cell solved for, shown as the cell shows it.
    QTest::newRow("rate grid, centre")
        << CalcMode::Rate << 4 << 6
        << QStringList{"$100,000.00", "8.750%", "360 months (30 years)", "$786.70", "360", "$283,212.30",
                       "$183,212.30", "$787.00"}
        << QStringList{"1", "$786.70", "$729.17", "$57.53", "$99,942.47"};
    // A fraction of a month still takes a payment, so 292.44 months become 293 payments. 292 of
    // them are $786.70, together $229,716.40, and the last is the $347.13 still due, which gives
    // the $230,063.53 paid.
    QTest::newRow("term grid: 292.44 months, 293 payments")
        << CalcMode::Term << 4 << 1
        << QStringList{"$95,000.00", "8.75%", "292.44 months", "$786.70", "293", "$230,063.53", "$135,063.53",
                       "$347.13"}
        << QStringList{"1", "$786.70", "$692.71", "$93.99", "$94,906.01"};
}

void TestScheduleWindow::doubleClickOpensTheCell()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, firstRow);

    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(mode);
    // The double click comes after the mode is chosen, because the mode decides which figure a
    // cell has solved for and so which schedule it opens.
    doubleClickCell(w, column, row);
    ScheduleWindow *window = w.scheduleWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Amortization Schedule - Tessaly"));
    // The order must be that of the "fields" column of the data, which is compared as one list:
    // the count is taken from index 4 and the last payment from index 7 further down.
    const QStringList shown{window->loanAmountField->text(),     window->annualRateField->text(),
                            window->termField->text(),           window->monthlyPaymentField->text(),
                            window->paymentCountField->text(), window->totalPaidField->text(),
                            window->totalInterestField->text(),  window->lastPaymentField->text()};
    QCOMPARE(shown, fields);
    const int count = fields[4].toInt();
    QCOMPARE(window->scheduleTable->model()->rowCount(), count);
    // The rows are dated from the first day of next month on.
    const QDate first = ScheduleWindow::defaultFirstPayment(QDate::currentDate());
    // The expected date comes from the window's own rule and today's date, as a fixed date would
    // hold for one month only. A run that passes midnight at the end of a month between opening
    // the window and this line would see two different dates.
    QCOMPARE(window->firstPaymentField->date(), first);
    QStringList dated = firstRow;
    // The date is the second column, so it goes in at index 1 and moves the payment and what
    // follows one place to the right.
    dated.insert(1, first.toString(Qt::ISODate));
    QCOMPARE(tableRow(*window, 0), dated);
    // The last row ties the table to the summary: its number is the count, its date lies count - 1
    // months after the first, its payment is the summary's last payment, and nothing is left to
    // pay. With 360 payments the last date is 359 months on.
    const QStringList last = tableRow(*window, count - 1);
    QCOMPARE(last[0], QString::number(count));
    QCOMPARE(last[1], first.addMonths(count - 1).toString(Qt::ISODate));
    QCOMPARE(last[2], fields[7]);
    QCOMPARE(last[5], QStringLiteral("$0.00"));
    QCOMPARE(window->scheduleTable->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Principal"));
    // The payoff date is the date of the last payment, so the summary field repeats the last row's
    // date.
    QCOMPARE(window->payoffDateField->text(), last[1]);
}

void TestScheduleWindow::clickRecalculatesFirst()
{
    // Checks the order of events within one double click: the field loses the focus and the grid
    // is computed before the schedule is taken from the cell. Were the schedule taken first, it
    // would still be that of $100,000.
    MainWindowFixture f;
    MainWindow &w = f.start();
    // A field changed but not left: the double click's first click computes
    // the grid from it, and the schedule is that of the new grid.
    w.inputPanel()->field(LoanField::Loan)->setFocus();
    w.inputPanel()->field(LoanField::Loan)->setText(QStringLiteral("200000.00"));
    doubleClickCell(w, 4, 6);
    QCOMPARE(f.cell(0, 6), QStringLiteral(" $200,000"));
    QVERIFY(w.scheduleWindow());
    QCOMPARE(w.scheduleWindow()->loanAmountField->text(), QStringLiteral("$200,000.00"));
    // The payment is compared with the cell as it now stands and not with a literal, so window and
    // grid must agree on the new loan. Cells are padded with spaces, hence trimmed().
    QCOMPARE(w.scheduleWindow()->monthlyPaymentField->text(), f.cell(4, 6).trimmed());
}

// What the summary has to say shows under it, for the cell opened; a cell
// with nothing to say hides it again.
void TestScheduleWindow::notesUnderTheSummary_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("note");
    // 50 years are 600 months, and 600 - 93 = 507 payments, the count the summary must show as
    // well.
    QTest::newRow("30 % over 50 years: paid off early") << "30.000" << "50" << "507"
                                                       << "Paid off in 507 months, 93 fewer than the term";
    QTest::newRow("a negative rate") << "-2.000" << "30" << "360" << "The interest rate is negative";
}

void TestScheduleWindow::notesUnderTheSummary()
{
    QFETCH(QString, rate);
    QFETCH(QString, years);
    QFETCH(QString, count);
    QFETCH(QString, note);
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The starting loan is opened first because it has no notes. This shows the label hidden, and
    // the second opening then has to bring it back in the same window.
    doubleClickCell(w, 4, 6);
    QVERIFY(w.scheduleWindow());
    // isHidden() asks whether the label itself was hidden, while isVisible() would also be false
    // merely because a window around it is not shown.
    QVERIFY(w.scheduleWindow()->notesLabel->isHidden());
    w.scheduleWindow()->close();
    // Each field gets the focus before its text. Moving on to the term leaves the interest field,
    // and the double click on the grid leaves the term field, so both values are taken over as if
    // typed by hand.
    w.inputPanel()->field(LoanField::Interest)->setFocus();
    w.inputPanel()->field(LoanField::Interest)->setText(rate);
    w.inputPanel()->field(LoanField::Term)->setFocus();
    w.inputPanel()->field(LoanField::Term)->setText(years);
    doubleClickCell(w, 4, 6);
    ScheduleWindow *window = w.scheduleWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->paymentCountField->text(), count);
    QVERIFY(window->notesLabel->isVisible());
    QVERIFY2(window->notesLabel->text().contains(note), qPrintable(window->notesLabel->text()));
    // Besides the expected words, the label must hold all the notes of the schedule shown, one to
    // a line and in their order.
    QCOMPARE(window->notesLabel->text(), window->schedule().notes.join('\n'));
}

// Two ways in which a cell has no schedule. The rate grid says so with " n/a"; the term grid shows
// 0.00, which here means that the loan is never repaid and not that it takes no time. The reason
// is looked for as a part of the status line's text.
void TestScheduleWindow::cellWithoutAnswer_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rate grid, no rate") << CalcMode::Rate << "100.00" << 1 << " n/a" << "No interest rate";
    QTest::newRow("term grid, 0.00 months") << CalcMode::Term << "786.70" << 1 << "0.00" << "never repaid";
}

void TestScheduleWindow::cellWithoutAnswer()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(mode);
    f.typeAndLeave(w.inputPanel()->field(LoanField::Payment), payment);
    doubleClickCell(w, column, 6);
    // Checked after the double click, so the cell is the one computed from the payment just typed,
    // and the missing window below belongs to this very text.
    QCOMPARE(f.cell(column, 6), cell);
    // scheduleWindow() stays null until a first schedule is opened, so a null pointer here proves
    // that none was opened and then hidden. The reason goes to the status line alone; no message
    // box may interrupt.
    QVERIFY(!w.scheduleWindow());
    QVERIFY2(w.statusLine()->text().contains(reason), qPrintable(w.statusLine()->text()));
    QVERIFY(f.platform.messages.shown.isEmpty());
}

// Column 0 and row 0 hold the headers, so the two clicks take one header of each kind, in line
// with the centre cell.
void TestScheduleWindow::headerOpensNothing()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 0, 6);
    doubleClickCell(w, 4, 0);
    QVERIFY(!w.scheduleWindow());
}

// Tab brings the keys to the grid at its centre; the arrows move the current
// cell and Enter opens its schedule, as a double click on it does.
void TestScheduleWindow::keysOpenTheCurrentCell_data()
{
    // The keys are pressed one after another, starting from the centre at column 4, row 6. Up, Up,
    // Right ends at column 5, row 4; End and Page Down go to the last column, 7, and the last row,
    // 11; Home and Page Up end on the headers, where Enter must open nothing.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the centre") << QList<int>{} << 4 << 6 << true;
    QTest::newRow("up twice, right") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Right} << 5 << 4 << true;
    QTest::newRow("to the bottom right") << QList<int>{Qt::Key_End, Qt::Key_PageDown} << 7 << 11 << true;
    QTest::newRow("a row header") << QList<int>{Qt::Key_Home} << 0 << 6 << false;
    QTest::newRow("a column header") << QList<int>{Qt::Key_PageUp} << 4 << 0 << false;
}

void TestScheduleWindow::keysOpenTheCurrentCell()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, opens);
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The mode group is the panel's last stop; Tab goes on to the grid.
    QWidget *last = w.inputPanel()->modeGroup()->button(0);
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.gridView());
    QCOMPARE(w.gridView()->currentColumn(), 4);
    QCOMPARE(w.gridView()->currentRow(), 6);
    for (int key : keys)
        QTest::keyClick(w.gridView(), static_cast<Qt::Key>(key));
    QCOMPARE(w.gridView()->currentColumn(), column);
    QCOMPARE(w.gridView()->currentRow(), row);
    // Enter acts on the current cell the arrows have reached, so the schedule opened must belong
    // to that cell and not to the centre.
    QTest::keyClick(w.gridView(), Qt::Key_Return);
    QCOMPARE(bool(w.scheduleWindow()), opens);
    if (opens) {
        QCOMPARE(w.scheduleWindow()->monthlyPaymentField->text(), f.cell(column, row).trimmed());
        // The row header shows the loan in whole dollars and the window shows it with cents, so
        // ".00" makes up the difference: $98,000 in row 4 becomes $98,000.00.
        QCOMPARE(w.scheduleWindow()->loanAmountField->text(), f.cell(0, row).trimmed() + QStringLiteral(".00"));
    }
    // The centre stays the grid's selection, apart from the keyboard's place.
    QCOMPARE(w.grid().selectedColumn(), 4);
    QCOMPARE(w.grid().selectedRow(), 6);
    // Tab from the grid comes back to the panel's first stop.
    w.activateWindow();
    w.gridView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.gridView(), Qt::Key_Tab);
    QVERIFY(w.inputPanel()->incrementGroup(IncrementGroup::Rate)->isAncestorOf(QApplication::focusWidget()));
}

// The current cell is framed in the highlight colour while the grid has the
// keys, wherever it is, the centre's colours aside; without the keys no
// cell is framed.
void TestScheduleWindow::currentCellFramed_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("focused");
    QTest::newRow("a plain cell") << 2 << 3 << true;
    QTest::newRow("the centre") << 4 << 6 << true;
    QTest::newRow("a header") << 0 << 9 << true;
    QTest::newRow("the grid without the keys") << 2 << 3 << false;
}

void TestScheduleWindow::currentCellFramed()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, focused);
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.gridView()->setFocus(Qt::TabFocusReason);
    w.gridView()->setCurrentCell(column, row);
    // The focus moves away after the current cell is set, so the cell is still current and only
    // the missing focus can take its frame away.
    if (!focused)
        w.inputPanel()->field(LoanField::Loan)->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.gridView()->hasFocus(), focused);
    const QImage shot = w.gridView()->viewport()->grab().toImage();
    const QColor frame = w.gridView()->palette().color(QPalette::Highlight);
    // Counts the pixels of exactly the highlight colour along two lines of a cell, one just inside
    // its top and one just inside its bottom edge. Positions are scaled by the device pixel ratio,
    // since the picture has more pixels than the widget has points on a dense display.
    const auto framedPixels = [&](int c, int r) {
        const QRect cell = w.gridView()->visualRect(w.gridView()->model()->index(r, c));
        int count = 0;
        const qreal ratio = shot.devicePixelRatio();
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y : {cell.top() + 1, cell.bottom() - 2})
                count += shot.pixelColor(QPoint(x, y) * ratio) == frame;
        return count;
    };
    const int width = w.gridView()->visualRect(w.gridView()->model()->index(row, column)).width();
    // Two lines are sampled, so a full frame comes near twice the width, and more than one width
    // needs both edges drawn. In a cell 80 wide that is more than 80 of at most 160 pixels.
    // Without the focus the count must not get there.
    QCOMPARE(framedPixels(column, row) > width, focused);
    // No other cell carries the frame, the centre included.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 12; ++r)
            if (c != column || r != row)
                QVERIFY2(framedPixels(c, r) < width / 4, qPrintable(QStringLiteral("%1, %2").arg(c).arg(r)));
}

// What a screen reader gets of the grid: every cell with the headers shown
// beside it, the centre as the selected cell, and a data cell's action
// opening its schedule.
void TestScheduleWindow::accessibleGrid_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("payments, the centre") << CalcMode::Payment << 4 << 6;
    QTest::newRow("payments, a corner cell") << CalcMode::Payment << 1 << 1;
    QTest::newRow("rates") << CalcMode::Rate << 6 << 3;
    QTest::newRow("loans") << CalcMode::Loan << 2 << 9;
}

// Takes one cell through Qt's accessibility interfaces and compares each answer with the grid
// itself: texts with f.cell(), the place with visualRect() and the schedule with cellTerms(). A
// change to the grid's layout therefore shows up here as soon as the interface no longer follows
// it.
void TestScheduleWindow::accessibleGrid()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, column);
    QFETCH(int, row);
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(mode);
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w.gridView());
    QVERIFY(grid && grid->tableInterface());
    QCOMPARE(grid->role(), QAccessible::Table);
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Loan grid"));
    QCOMPARE(grid->tableInterface()->rowCount(), 12);
    QCOMPARE(grid->tableInterface()->columnCount(), 8);
    QAccessibleInterface *cell = grid->tableInterface()->cellAt(row, column);
    QVERIFY(cell && cell->tableCellInterface() && cell->actionInterface());
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), f.cell(column, row));
    // Children are numbered row by row with the headers included, 8 to a row. The centre is 6 x 8
    // + 4 = 52, and both directions, from cell to number and from number to cell, must agree.
    QCOMPARE(grid->indexOfChild(cell), row * 8 + column);
    QCOMPARE(grid->child(row * 8 + column), cell);
    const auto columnHeaders = cell->tableCellInterface()->columnHeaderCells();
    const auto rowHeaders = cell->tableCellInterface()->rowHeaderCells();
    QCOMPARE(columnHeaders.size(), 1);
    QCOMPARE(rowHeaders.size(), 1);
    QCOMPARE(columnHeaders[0]->text(QAccessible::Name), f.cell(column, 0));
    QCOMPARE(columnHeaders[0]->role(), QAccessible::ColumnHeader);
    QCOMPARE(rowHeaders[0]->text(QAccessible::Name), f.cell(0, row));
    QCOMPARE(rowHeaders[0]->role(), QAccessible::RowHeader);
    QCOMPARE(grid->tableInterface()->columnDescription(column), f.cell(column, 0).trimmed());
    QCOMPARE(grid->tableInterface()->rowDescription(row), f.cell(0, row).trimmed());
    // Places outside the grid are no cells and have no text.
    QVERIFY(!grid->tableInterface()->cellAt(12, 0) && !grid->tableInterface()->cellAt(0, -1));
    QVERIFY(grid->tableInterface()->columnDescription(8).isEmpty());
    QVERIFY(grid->tableInterface()->rowDescription(-1).isEmpty());
    // 12 rows of 8 make the numbers 0 to 95, so 96 is the first one past the end.
    QVERIFY(!grid->child(96) && !grid->child(-1));
    const bool centre = column == 4 && row == 6;
    // The selection reported is the grid's centre and does not follow the keyboard's current cell,
    // so just the first data row, at column 4 and row 6, expects it to be set.
    QCOMPARE(bool(cell->state().selected), centre);
    QCOMPARE(cell->tableCellInterface()->isSelected(), centre);
    QCOMPARE(grid->tableInterface()->selectedCellCount(), 1);
    QCOMPARE(grid->tableInterface()->selectedCells()[0]->text(QAccessible::Name), f.cell(4, 6));
    // An accessible rectangle is in screen coordinates and visualRect() in those of the viewport.
    // The top left corner is mapped back before the comparison; the size needs no mapping.
    QCOMPARE(QRect(w.gridView()->viewport()->mapFromGlobal(cell->rect().topLeft()), cell->rect().size()),
             w.gridView()->visualRect(w.gridView()->model()->index(row, column)));
    // Headers have no action; a data cell's one action opens its schedule.
    QVERIFY(columnHeaders[0]->actionInterface()->actionNames().isEmpty());
    QCOMPARE(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The check is repeated for a while, so the action may open the window at once or only from
    // the event loop.
    QTRY_VERIFY(w.scheduleWindow() && w.scheduleWindow()->isVisible());
    QCOMPARE(shownTerms(w), cellTerms(w, column, row));
    // The grid's own press action opens the current cell's schedule.
    QVERIFY(grid->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // A different cell from the one just opened: the window is already visible, so only a change
    // of its terms can show that the grid's action has worked.
    w.gridView()->setCurrentCell(7, 2);
    grid->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(shownTerms(w), cellTerms(w, 7, 2));
}

// In the schedule window Tab goes from the table to the buttons and on
// round, every control has a mnemonic of its own, and F1 asks for the
// schedule's help page.
void TestScheduleWindow::keyboardInTheWindow_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("Tab order") << "tab";
    QTest::newRow("mnemonics") << "mnemonics";
    QTest::newRow("F1") << "help";
}

// One body serves three checks, picked by the word in the data row, as each needs the same active
// window. A word that is neither "tab" nor "mnemonics" ends up in the F1 branch.
void TestScheduleWindow::keyboardInTheWindow()
{
    QFETCH(QString, what);
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (what == QLatin1String("tab")) {
        window.scheduleTable->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops;
        // The date field's Tab goes through its day, month and year first.
        for (int i = 0; i < 80; ++i) {
            if (!stops.contains(QApplication::focusWidget()))
                stops << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == window.scheduleTable)
                break;
        }
        QCOMPARE(QApplication::focusWidget(), window.scheduleTable);
        for (QWidget *button : {window.copyButton, window.saveButton, window.closeButton})
            QVERIFY2(stops.contains(button), qPrintable(button->objectName()));
        // The extras in the order they are read, before the table.
        const QList<QWidget *> extras{window.extraMonthlyField,  window.extraMonthlyFromField,
                                      window.extraYearlyField,   window.extraYearlyMonthField,
                                      window.oneTimeAmountField, window.oneTimeNumberField,
                                      window.addOneTimeButton,   window.extraPaymentsList,
                                      window.removeOneTimeButton, window.shortenTermButton,
                                      window.firstPaymentField,  window.yearlyTotalsCheck};
        qsizetype previous = -1;
        for (QWidget *extra : extras) {
            QWidget *stop = extra;
            // A spin box or date field takes the focus in its line edit.
            if (!stops.contains(stop))
                for (QWidget *child : extra->findChildren<QWidget *>())
                    if (stops.contains(child))
                        stop = child;
            // A widget that Tab did not reach gives -1, which is not above the previous place. One
            // comparison thus catches both a missing stop and a wrong order.
            const qsizetype at = stops.indexOf(stop);
            QVERIFY2(at > previous, qPrintable(extra->objectName()));
            previous = at;
        }
        // Down moves inside the table, Tab leaves it from any row.
        window.scheduleTable->setFocus(Qt::TabFocusReason);
        window.scheduleTable->setCurrentIndex(window.scheduleTable->model()->index(5, 0));
        QTest::keyClick(window.scheduleTable, Qt::Key_Down);
        QCOMPARE(window.scheduleTable->currentIndex().row(), 6);
        QTest::keyClick(window.scheduleTable, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != window.scheduleTable);
        // Shift+Tab must undo the Tab just pressed, so the table can be entered from behind as
        // well as left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window.scheduleTable);
    } else if (what == QLatin1String("mnemonics")) {
        QStringList keys;
        // The letter after the first "&", in lower case because Alt does not tell the cases apart.
        // A caption without "&" gives an empty string, which the check below finds.
        const auto mnemonic = [](const QString &text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            return at < 0 ? QString() : text.mid(at + 1, 1).toLower();
        };
        // Every caption of a field (the notes under the summary are no caption).
        for (QLabel *label : window.findChildren<QLabel *>())
            if (label->buddy())
                keys << mnemonic(label->text());
        for (QPushButton *button : window.findChildren<QPushButton *>())
            keys << mnemonic(button->text());
        QVERIFY(!keys.contains(QString()));
        // A set drops duplicates, so equal sizes mean that no two controls share a letter.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // The fixed number guards the collection itself: a caption that lost its buddy would be
        // skipped above and its missing mnemonic go unnoticed. Adding or removing a captioned
        // field or a push button means changing it.
        QCOMPARE(keys.size(), 21);
    } else {
        int asked = 0;
        // The window only emits the signal; showing the help page is left to whoever is connected.
        // The key goes to the table to show that F1 works from a control inside the window.
        connect(&window, &ScheduleWindow::helpRequested, this, [&asked] { ++asked; });
        QTest::keyClick(window.scheduleTable, Qt::Key_F1);
        QCOMPARE(asked, 1);
    }
}

void TestScheduleWindow::oneWindowForEveryCell()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    ScheduleWindow *first = w.scheduleWindow();
    QVERIFY(first);
    // Read to its end, the last schedule; the next opens at its first row.
    first->scheduleTable->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(first->scheduleTable->verticalScrollBar()->value() > 0);
    doubleClickCell(w, 7, 11);
    QCOMPARE(w.scheduleWindow(), first);
    QCoreApplication::processEvents();
    QCOMPARE(first->scheduleTable->verticalScrollBar()->value(), 0);
    QCOMPARE(first->scheduleTable->rowAt(0), 0);
    // Column 7 and row 11 are the far corner of the grid: 100,000 + 5 x 1,000 = $105,000 at 8.75 +
    // 3 x 0.25 = 9.5 %.
    QCOMPARE(first->loanAmountField->text(), QStringLiteral("$105,000.00"));
    QCOMPARE(first->annualRateField->text(), QStringLiteral("9.5%"));
    QCOMPARE(first->monthlyPaymentField->text(), f.cell(7, 11).trimmed());
}

void TestScheduleWindow::copyGivesTabSeparatedText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("shownPayment");
    QTest::newRow("United States") << "en_US" << "1\t2027-01-31\t786.70\t0.00\t729.17\t57.53\t99942.47"
                                   << "$786.70";
    QTest::newRow("Germany") << "de_DE" << "1\t2027-01-31\t786,70\t0,00\t729,17\t57,53\t99942,47"
                             << "786,70\u00a0\u20ac";
}

// The copied text keeps the region's decimal separator but drops the currency sign and the
// grouping, so a spreadsheet of that region can read it as numbers. The table itself shows the
// full currency format, compared through shownPayment.
void TestScheduleWindow::copyGivesTabSeparatedText()
{
    QFETCH(QString, locale);
    QFETCH(QString, firstRow);
    QFETCH(QString, shownPayment);
    ScheduleWindow window(nullptr);
    const RegionalSettings rs = RegionalSettings::fromLocale(*localeNamed(locale));
    window.setSchedule(startingSchedule(), rs);
    // January 31 is chosen because most of the following months are shorter, which brings out how
    // the dates are counted.
    window.firstPaymentField->setDate(QDate(2027, 1, 31));
    QCOMPARE(tableRow(window, 0)[2], shownPayment);
    QApplication::clipboard()->clear();
    window.copyButton->click();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // One line of headings and 360 payments. The Extra column is part of the copied text even
    // without extras, unlike in the table shown.
    QCOMPARE(lines.size(), 361);
    QCOMPARE(lines[0], QStringLiteral("No.\tDate\tPayment\tExtra\tInterest\tPrincipal\tBalance"));
    QCOMPARE(lines[1], firstRow);
    // Month ends: February's last day, then March 31.
    QCOMPARE(lines[2].section('\t', 1, 1), QStringLiteral("2027-02-28"));
    QCOMPARE(lines[3].section('\t', 1, 1), QStringLiteral("2027-03-31"));
    // The 360th payment lies 359 months after January 2027, in December 2056, and is the one of
    // 787.67 that settles the cents.
    QCOMPARE(lines[360].section('\t', 0, 2), QStringLiteral("360\t2056-12-31\t787") + rs.decimalSeparator + "67");
}

void TestScheduleWindow::saveWritesCsv()
{
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    // German settings on purpose: they write a decimal comma, which in a file separated by commas
    // would split each amount in two.
    window.setSchedule(startingSchedule(), RegionalSettings::fromLocale(*localeNamed("de_DE")));
    window.firstPaymentField->setDate(QDate(2027, 1, 1));
    platform.files.answerPath = m_dir.filePath("schedule.csv");
    window.saveButton->click();
    QCOMPARE(platform.files.asked.size(), 1);
    QCOMPARE(platform.files.asked[0].initialPath, QStringLiteral("Schedule 100000 at 8.75% for 30 years.csv"));
    QVERIFY(platform.files.asked[0].filters.contains("*.csv"));
    QFile file(platform.files.answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is compared with a schedule planned here from the same loan, no extras and the same
    // first date, so the window must have used its own date field. The literal lines after it pin
    // the format, with CR LF line ends, in case both sides change together.
    const QString csv = QString::fromUtf8(file.readAll());
    // Plain numbers with a point, whatever the region.
    QCOMPARE(csv, scheduleCsv(planSchedule(startingSchedule(), {}, QDate(2027, 1, 1))));
    QVERIFY(csv.startsWith("No.,Date,Payment,Extra,Interest,Principal,Balance\r\n"
                           "1,2027-01-01,786.70,0.00,729.17,57.53,99942.47\r\n"));
    QVERIFY(platform.messages.shown.isEmpty());
}

void TestScheduleWindow::saveCancelledOrRefused()
{
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    // With no path answered, as after a cancelled dialog, the window has to stay silent.
    platform.files.answerPath.clear();
    window.saveButton->click();
    QVERIFY(platform.messages.shown.isEmpty());

    // The folder does not exist, so the file cannot be created. The failure must reach the user as
    // one message with the stop icon that names the file.
    platform.files.answerPath = m_dir.filePath("no-such-folder/schedule.csv");
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    QVERIFY(platform.messages.shown[0].text.contains("schedule.csv"));
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Stop);
}

// The name leaves out trailing zeros and the currency sign. A term divisible by 12 is given in
// years, with "year" for exactly one, so 360 becomes 30 years; 100 months are 8 years and 4 months
// and stay months.
void TestScheduleWindow::documentName_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("name");
    QTest::newRow("starting values") << 100000.0 << 8.75 << 360 << "Schedule 100000 at 8.75% for 30 years";
    QTest::newRow("cents and one year") << 1234.5 << 7.125 << 12 << "Schedule 1234.5 at 7.125% for 1 year";
    QTest::newRow("months that are no whole years") << 52333.0 << 9.0 << 100 << "Schedule 52333 at 9% for 100 months";
}

void TestScheduleWindow::documentName()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(QString, name);
    QCOMPARE(ScheduleWindow::documentName(scheduleForTerm(loan, rate, months)), name);
}

// The file type chosen in the dialog decides about the extension: it is added only to a name that
// has none, and only if the type stands for one extension.
void TestScheduleWindow::savedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("CSV type adds its extension") << "schedule" << "CSV files (*.csv)" << "schedule.csv";
    QTest::newRow("an extension of one's own stays") << "schedule.txt" << "CSV files (*.csv)" << "schedule.txt";
    QTest::newRow("all files add nothing") << "schedule" << "All files (*)" << "schedule";
}

void TestScheduleWindow::savedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    platform.files.answerPath = folder.filePath(typed);
    platform.files.answerFilter = filter;
    window.saveButton->click();
    QVERIFY(platform.messages.shown.isEmpty());
    // The folder is new and empty, so the listing shows both that the file has the right name and
    // that no second one was left under the name as typed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(readFile(folder.filePath(saved)), scheduleCsv(window.schedule()).toUtf8());

    // The name with the extension added is asked about before it is replaced.
    if (saved == typed)
        return;
    QVERIFY(writeFile(folder.filePath(saved), "mine"));
    // The answer is queued before the click, because the message is shown and answered while
    // click() is running. "No" must leave the old contents as they were.
    platform.messages.answers.enqueue(MessageResult::No);
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    QCOMPARE(platform.messages.shown[0].text, saved + QStringLiteral(" already exists.\nDo you want to replace it?"));
    QCOMPARE(readFile(folder.filePath(saved)), QByteArray("mine"));
}

void TestScheduleWindow::saveRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a pipe") << "fifo" << "it is not a regular file";
    QTest::newRow("a link to a pipe") << "link" << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << "it is a folder";
}

// Each kind of target exists already but cannot be replaced by a schedule. Opening a pipe for
// writing normally waits for a reader, so a save that tried it would hang; the refusal has to come
// from looking at the target first.
void TestScheduleWindow::saveRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.csv");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The pipe is made for all three kinds. It is the target itself, what the link points to, or
    // just a neighbour of the folder.
    QString target = fifo;
    if (kind == "link") {
        target = folder.filePath("link.csv");
        QVERIFY(QFile::link(fifo, target));
    } else if (kind == "folder") {
        target = folder.filePath("folder.csv");
        QVERIFY(QDir(folder.path()).mkdir("folder.csv"));
    }
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    platform.files.answerPath = target;
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    // The message names the path as chosen, so for a link it is the link and not the pipe behind
    // it.
    QCOMPARE(platform.messages.shown[0].text, QStringLiteral("The schedule could not be saved to %1: %2.").arg(target, why));
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Stop);
    // The node is still what it was, and nothing was put beside it.
    QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo(fifo).exists());
    QCOMPARE(QFileInfo(target).isSymLink(), kind == "link");
    // The listing includes hidden entries, to find a temporary file with a leading dot, and system
    // entries, without which Qt leaves pipes out. It must count one entry for the pipe alone and
    // two when the link or folder lies beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
             kind == "fifo" ? 1 : 2);
}

// Table rows count from 0 and payments from 1, so row 4 is payment 5. Rows 9 and 2 are selected in
// that order but must be copied as 3 and 10. An empty list of numbers stands for the whole
// schedule.
void TestScheduleWindow::copyKeyTakesTheSelection_data()
{
    QTest::addColumn<QList<int>>("selected"); // rows of the table
    QTest::addColumn<QStringList>("numbers");  // the payment numbers copied
    QTest::newRow("one row") << QList<int>{4} << QStringList{"5"};
    QTest::newRow("rows apart, in the schedule's order") << QList<int>{9, 2} << QStringList{"3", "10"};
    QTest::newRow("nothing selected: all") << QList<int>{} << QStringList{};
}

void TestScheduleWindow::copyKeyTakesTheSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, numbers);
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QItemSelectionModel *selection = window.scheduleTable->selectionModel();
    // A selection the window may have made on its own is taken away first, so the rows copied are
    // exactly those of the data row.
    selection->clearSelection();
    for (const int row : selected)
        selection->select(window.scheduleTable->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(window.scheduleTable, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0], QStringLiteral("No.\tDate\tPayment\tExtra\tInterest\tPrincipal\tBalance"));
    if (numbers.isEmpty()) {
        QCOMPARE(lines.size(), 361);
    } else {
        QStringList copied;
        for (const QString &line : lines.mid(1))
            copied << line.section('\t', 0, 0);
        QCOMPARE(copied, numbers);
    }
    // The Copy button copies all, whatever is selected.
    window.copyButton->click();
    // Each line ends with a line break, the last one too, so the 361 breaks are the headings and
    // all 360 payments, even with rows still selected.
    QCOMPARE(QApplication::clipboard()->text().count('\n'), 361);
}

// Follows one print job from the button through the preview to the PDF file, and compares the
// number of pages the preview announces with the number in the file.
void TestScheduleWindow::printThroughThePreview()
{
    const QString pdf = m_dir.filePath("schedule.pdf");
    PrintingWindow printing(pdf);
    ChartPrinter &printer = printing.printer;
    ScheduleWindow &window = printing.window;

    int pages = 0;
    // The steps for the preview have to be handed over before the Print button is clicked. The
    // preview is modal, so the click does not return until the preview has closed, and nothing
    // after it could press bbPrint.
    duringPreview(printer, [&](PrintPreview &preview) {
        QVERIFY(preview.isModal());
        const QString label = preview.findChild<QLabel *>("Label1")->text();
        QVERIFY2(label.startsWith("Page 1 of ") && label != "Page 1 of 1", qPrintable(label));
        // "Page 1 of " is ten characters long, so what follows is the number of pages.
        pages = label.mid(10).toInt();
        preview.findChild<QToolButton *>("bbPrint")->click();
    });
    window.printButton->click();
    QVERIFY(pages > 1);
    QVERIFY(!printer.preview().isVisible());
    // The extracted text has a form feed after each page, so splitting at it gives one text per
    // page; the empty rest after the last one is skipped.
    const QStringList printed = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), pages);
    for (int p = 0; p < printed.size(); ++p) {
        QVERIFY(printed[p].contains("Principal"));
        QVERIFY(printed[p].contains(QStringLiteral("Page %1").arg(p + 1)));
    }
    const QString all = printed.join('\n');
    // The balance after the first payment and the amount of the last one: finding both shows that
    // the printed table runs from its first row to its end.
    QVERIFY(all.contains("$99,942.47"));
    QVERIFY(all.contains("$787.67"));
    // The job and its document are named for the loan.
    QVERIFY2(pdfInfo(pdf).contains(QRegularExpression("Title: +Schedule 100000 at 8.75% for 30 years\n")),
             qPrintable(pdfInfo(pdf)));
}

// Extras typed into the window's fields by keyboard make the schedule
// shown: the summary, the savings and the rows follow at once.
void TestScheduleWindow::extrasTypedIn_data()
{
    QTest::addColumn<QString>("monthly");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("oneTime");
    QTest::addColumn<int>("oneTimeAt");
    QTest::addColumn<bool>("lower");
    QTest::newRow("$75 a month") << "75" << 1 << "" << 1 << false;
    QTest::newRow("$100 a month from payment 13 and $5,000 with payment 24") << "100" << 13 << "5000" << 24 << false;
    QTest::newRow("$20,000 with payment 24, lowering the payment") << "" << 1 << "20000" << 24 << true;
}

// Types a set of extras by keyboard, plans the same schedule directly with planSchedule(), and
// compares the two in the summary, the table and the chart's description. It then takes the extras
// away again and expects the original 360 payments.
void TestScheduleWindow::extrasTypedIn()
{
    QFETCH(QString, monthly);
    QFETCH(int, from);
    QFETCH(QString, oneTime);
    QFETCH(int, oneTimeAt);
    QFETCH(bool, lower);
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.firstPaymentField->setDate(QDate(2027, 1, 1));
    // Ctrl+A selects what the field holds, so the typed text replaces it instead of being added to
    // it.
    const auto typeInto = [](QWidget *field, const QString &text) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    };
    if (!monthly.isEmpty())
        typeInto(window.extraMonthlyField, monthly);
    typeInto(window.extraMonthlyFromField, QString::number(from));
    if (!oneTime.isEmpty()) {
        typeInto(window.oneTimeAmountField, oneTime);
        typeInto(window.oneTimeNumberField, QString::number(oneTimeAt));
        window.addOneTimeButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.addOneTimeButton, Qt::Key_Space);
        QCOMPARE(window.extraPaymentsList->count(), 1);
        QCOMPARE(window.extraPaymentsList->item(0)->text(),
                 QStringLiteral("%1 with payment %2").arg(currencyAmount(oneTime.toLongLong() * 100, {})).arg(oneTimeAt));
        // Add empties the amount field; an amount left there could be added a second time by
        // mistake.
        QVERIFY(window.oneTimeAmountField->text().isEmpty());
    }
    if (lower) {
        // The choice between a shorter term and a lower payment is made by keys alone: Alt+K
        // brings the focus to the choice, and Down must end on the second button and check it.
        QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(window.lowerPaymentButton->isChecked());
    }
    ExtraPayments e;
    // Extras are held in cents, the typed amounts are whole dollars: "75" becomes 7500 and "5000"
    // becomes 500000.
    e.monthly = monthly.isEmpty() ? 0 : monthly.toLongLong() * 100;
    e.monthlyFrom = from;
    if (!oneTime.isEmpty())
        e.oneTime = {{oneTimeAt, oneTime.toLongLong() * 100}};
    e.lowerPayment = lower;
    const Schedule expected = planSchedule(startingSchedule(), e, QDate(2027, 1, 1));
    // Makes sure that the extras count at all. Without this, a plan that ignored them would agree
    // with a window that ignored them too.
    QVERIFY(expected.totalExtra > 0);
    QCOMPARE(window.schedule().totalExtra, expected.totalExtra);
    QCOMPARE(window.paymentCountField->text(), QString::number(expected.paymentCount()));
    QCOMPARE(window.totalInterestField->text(), currencyAmount(expected.totalInterest, {}));
    QCOMPARE(window.interestSavedField->text(), currencyAmount(expected.interestSaved(), {}));
    QCOMPARE(window.paymentsSavedField->text(), QString::number(expected.paymentsSaved()));
    QCOMPARE(window.payoffDateField->text(), expected.payoffDate().toString(Qt::ISODate));
    // Without extras, 360 payments from January 2027 on end 359 months later, in December 2056.
    // That date stays in brackets as the one to compare with.
    QCOMPARE(window.newPayoffField->text(),
             expected.payoffDate().toString(Qt::ISODate) + QStringLiteral(" (was 2056-12-01)"));
    QCOMPARE(window.scheduleTable->model()->rowCount(), expected.paymentCount());
    QCOMPARE(window.scheduleTable->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Extra"));
    // The rows where something changes: the first payment, the first with the monthly extra, the
    // one with the one-time amount, and the last. Payment numbers start at 1, hence the - 1;
    // without a one-time amount its number is 1 and the first row is simply checked again.
    for (int r : {0, from - 1, oneTimeAt - 1, expected.paymentCount() - 1}) {
        const ScheduleRow &row = expected.rows[size_t(r)];
        QCOMPARE(tableRow(window, r),
                 (QStringList{QString::number(row.number), row.date.toString(Qt::ISODate),
                              currencyAmount(row.payment, {}), currencyAmount(row.extra, {}),
                              currencyAmount(row.interest, {}), currencyAmount(row.principal, {}),
                              currencyAmount(row.balance, {})}));
    }
    QVERIFY(window.balanceChart->accessibleDescription().contains(
        QStringLiteral("paid off on %1").arg(expected.payoffDate().toString(Qt::ISODate))));
    // Removing what was added and emptying the fields gives the cell's schedule back.
    if (!oneTime.isEmpty()) {
        window.extraPaymentsList->setCurrentRow(0);
        window.removeOneTimeButton->click();
        QCOMPARE(window.extraPaymentsList->count(), 0);
    }
    window.extraMonthlyField->clear();
    QCOMPARE(window.paymentCountField->text(), QStringLiteral("360"));
    QCOMPARE(window.interestSavedField->text(), QStringLiteral("$0.00"));
    // Back to six columns: with no extras left the Extra column leaves the table. The payment
    // number and the choice of a lower payment are still set, but change nothing without an
    // amount.
    QCOMPARE(window.scheduleTable->model()->columnCount(), 6);
}

void TestScheduleWindow::yearlyTotalsAndTheChart()
{
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    // A start in July gives a first calendar year of six payments, July to December, which shows
    // that the totals go by calendar year and not by twelve payments.
    window.firstPaymentField->setDate(QDate(2027, 7, 1));
    window.extraYearlyField->setText(QStringLiteral("1000.00"));
    // The list counts the months from 0, so 11 is December.
    window.extraYearlyMonthField->setCurrentIndex(11);
    window.yearlyTotalsCheck->setChecked(true);
    const Schedule &s = window.schedule();
    QCOMPARE(window.scheduleTable->model()->rowCount(), int(s.years.size()));
    QCOMPARE(window.scheduleTable->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Year"));
    // 2027 has six payments, December's extra among them.
    QCOMPARE(tableRow(window, 0),
             (QStringList{"2027", currencyAmount(6 * 78670, {}), "$1,000.00", currencyAmount(s.years[0].interest, {}),
                          currencyAmount(s.years[0].principal, {}), currencyAmount(s.years[0].balance, {})}));
    QCOMPARE(s.rows[5].extra, qint64(100000));
    QCOMPARE(s.rows[5].date, QDate(2027, 12, 1));
    QApplication::clipboard()->clear();
    window.copyButton->click();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines[0], QStringLiteral("Year\tPayment\tExtra\tInterest\tPrincipal\tBalance"));
    QVERIFY(lines[1].startsWith(QStringLiteral("2027\t4720.20\t1000.00\t")));
    // The figures on the savings follow the table in the copied text, and they cover the whole
    // schedule even when the rows are yearly totals.
    QVERIFY(lines.contains(QStringLiteral("Interest saved\t") + plainAmount(s.interestSaved())));
    window.yearlyTotalsCheck->setChecked(false);
    QCOMPARE(window.scheduleTable->model()->rowCount(), s.paymentCount());
    // 359 months after July 2027 is June 2057, the payoff date the schedule would have had without
    // the yearly extra.
    QVERIFY(window.balanceChart->accessibleDescription().contains(QStringLiteral("without them on 2057-06-01")));
}

// Print and Save carry the extras, the dates and the savings.
void TestScheduleWindow::extrasCarriedOut()
{
    const QString pdf = m_dir.filePath("extras.pdf");
    PrintingWindow printing(pdf);
    ChartPrinter &printer = printing.printer;
    ScheduleWindow &window = printing.window;
    FakePlatform &platform = printing.platform;
    window.firstPaymentField->setDate(QDate(2027, 1, 1));
    window.extraMonthlyField->setText(QStringLiteral("75.00"));
    duringPreview(printer, [&](PrintPreview &preview) { preview.findChild<QToolButton *>("bbPrint")->click(); });
    window.printButton->click();
    // The layout option keeps the words of a printed line together in one line of text, which the
    // searches below need.
    const QStringList printed = pdfText(pdf, {QStringLiteral("-layout")}).split('\f', Qt::SkipEmptyParts);
    QVERIFY(!printed.isEmpty());
    // Each printed line on its own, its words one space apart.
    QStringList lines;
    for (const QString &line : printed[0].split('\n'))
        lines << line.simplified();
    const QString first = lines.join('\n');
    // The figures follow from one another. The balance is 100,000.00 - 57.53 - 75.00 = 99,867.47,
    // so Principal does not include the extra. 102 payments saved leave 258, and the 258th falls
    // 257 months after January 2027, in June 2048. The line breaks around the last text make it
    // match a complete line of the table.
    for (const QString &expected : {QStringLiteral("Extra Every Month: $75.00 from payment 1"),
                                    QStringLiteral("Interest Saved: $61,172.52"), QStringLiteral("Payments Saved: 102"),
                                    QStringLiteral("New Payoff: 2048-06-01 (was 2056-12-01)"),
                                    QStringLiteral("First Payment: 2027-01-01"), QStringLiteral("With extras"),
                                    QStringLiteral("\n1 2027-01-01 $786.70 $75.00 $729.17 $57.53 $99,867.47\n")})
        QVERIFY2(first.contains(expected), qPrintable(expected + " | " + first.left(1500)));

    platform.files.answerPath = m_dir.filePath("extras.csv");
    window.saveButton->click();
    const QString csv = QString::fromUtf8(readFile(platform.files.answerPath));
    QVERIFY(csv.startsWith("No.,Date,Payment,Extra,Interest,Principal,Balance\r\n"
                           "1,2027-01-01,786.70,75.00,729.17,57.53,99867.47\r\n"));
    // The savings come after the last payment as lines of a name and a value; the file of a
    // schedule without extras is checked in saveWritesCsv().
    QVERIFY(csv.endsWith("Interest saved,61172.52\r\nPayments saved,102\r\nPayoff date,2048-06-01\r\n"
                         "Payoff date without extras,2056-12-01\r\n"));
}

// Each control must carry the accessible name a screen reader speaks and an object name by which
// it can be found. A control added to the window belongs in this list too.
void TestScheduleWindow::controlsNamed()
{
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    QCOMPARE(window.objectName(), QStringLiteral("scheduleWindow"));
    QVERIFY(!window.printButton->isEnabled()); // no printer given
    const QList<QPair<QWidget *, QString>> expected{
        {window.loanAmountField, "Loan amount"},   {window.annualRateField, "Annual rate"},
        {window.termField, "Term"},                {window.monthlyPaymentField, "Monthly payment"},
        {window.paymentCountField, "Number of payments"}, {window.totalPaidField, "Total paid"},
        {window.totalInterestField, "Total interest"}, {window.lastPaymentField, "Last payment"},
        {window.scheduleTable, "Schedule"},        {window.printButton, "Print"},
        {window.copyButton, "Copy"},                {window.saveButton, "Save"},
        {window.closeButton, "Close"},              {window.payoffDateField, "Payoff date"},
        {window.interestSavedField, "Interest saved"}, {window.paymentsSavedField, "Payments saved"},
        {window.newPayoffField, "New payoff"},      {window.extraMonthlyField, "Extra every month"},
        {window.extraMonthlyFromField, "From payment"}, {window.extraYearlyField, "Extra once a year"},
        {window.extraYearlyMonthField, "In month"}, {window.oneTimeAmountField, "One-time amount"},
        {window.oneTimeNumberField, "At payment"},  {window.addOneTimeButton, "Add new"},
        {window.extraPaymentsList, "One-time extra payments"}, {window.removeOneTimeButton, "Remove"},
        {window.shortenTermButton, "Shorten the term (keep the payment)"},
        {window.lowerPaymentButton, "Lower the payment (keep the term)"},
        {window.firstPaymentField, "Payments begin"}, {window.yearlyTotalsCheck, "Group into yearly totals"},
        {window.balanceChart, "Balance chart"}};
    for (const auto &[widget, name] : expected) {
        QVERIFY(!widget->objectName().isEmpty());
        QCOMPARE(widget->accessibleName(), name);
        // findChild() returns the first match, so two listed controls sharing an object name would
        // fail here for one of them.
        QCOMPARE(window.findChild<QWidget *>(widget->objectName()), widget);
    }
}

// The window is the main window's child: a control of the main window
// looked up by its name is still that control once a schedule is open.
void TestScheduleWindow::namesApartFromTheMainWindow()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    ScheduleWindow *window = w.scheduleWindow();
    QVERIFY(window);
    // The window itself comes first, since findChildren() returns only what is inside it.
    QObjectList named = window->findChildren<QObject *>();
    named.prepend(window);
    int checked = 0;
    for (const QObject *object : std::as_const(named)) {
        const QString name = object->objectName();
        // Qt's own parts of its widgets carry names of their own.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // The search starts at the main window and takes in the schedule window below it, so each
        // name must be found exactly once. The name is put in front of the count on both sides so
        // that a failure tells which one is doubled.
        QCOMPARE(name + ": " + QString::number(w.findChildren<QObject *>(name).size()), name + ": 1");
        ++checked;
    }
    // Guards against a loop that skipped nearly everything and so passed without having compared
    // the names.
    QVERIFY(checked >= 16);
    QCOMPARE(w.findChild<QWidget *>("edtTerm"), w.inputPanel()->field(LoanField::Term));
    QCOMPARE(w.findChild<QWidget *>("btnPrint"), w.commands()->printButton);
}

// The schedule window holds the main window's printer: destroying the main
// window takes the schedule window away while the printer still exists.
void TestScheduleWindow::goesBeforeItsPrinter()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    QVERIFY(w.scheduleWindow());
    // A QPointer becomes null by itself when its object is destroyed, so it can be asked at any
    // moment whether the printer still exists.
    const QPointer<ChartPrinter> printer = &w.chartPrinter();
    bool destroyed = false;
    bool printerThen = false;
    // The state of the printer is recorded while the schedule window is being destroyed;
    // afterwards both are gone and their order could no longer be told.
    connect(w.scheduleWindow(), &QObject::destroyed, this, [&] {
        destroyed = true;
        printerThen = !printer.isNull();
    });
    // Destroys the main window, and with it the schedule window and the printer. The reference w
    // refers to nothing from here on and must not be used below.
    f.window.reset();
    QVERIFY(destroyed);
    QVERIFY(printerThen);
    QVERIFY(printer.isNull());
}

// Supplies main(), which makes the application object the widgets need and runs the slots. The
// .moc file after it is required because a class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestScheduleWindow)
#include "tst_schedulewindow.moc"
