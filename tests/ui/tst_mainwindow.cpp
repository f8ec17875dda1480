/*
 * Drives a real MainWindow with simulated keys, clicks and focus changes, and checks the loan
 * grid, input panel, status line, error messages and icon that result. A test makes its own
 * MainWindowFixture and calls start() for the window, so what one test types or chooses does not
 * reach the next. Input mostly goes in through chooseMode(), typeAndLeave() or QTest events, since
 * leaving a field, clicking the grid and choosing a radio item are what start a calculation.
 * Results come back through f.cell(column, row), w.state(), printingEnabled() and the list
 * f.platform.messages.shown. Where focus or text may settle after the event that caused it, the
 * checks poll with the QTRY macros or run processEvents() first.
 */
#include "mainwindowfixture.h"

#include "grid/loangrid.h"
#include "ui/errorrecovery.h"
#include "ui/splashscreen.h"
#include "ui/statusline.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>

using namespace tessaly;
using namespace tessaly::testing;

namespace {
// A label of the input panel, by the objectName it has always carried.
QString labelText(const MainWindow &w, const char *name)
{
    // A missing label yields a readable marker instead of a null dereference, so the failing
    // comparison shows which name was not found.
    const auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QString::fromLatin1(name));
}

// Gives the object names in list order without looking at visibility. The focus orders compared
// through it include the hidden field of the mode, such as edtPayment at start.
QStringList visibleNames(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (QWidget *w : widgets)
        names << w->objectName();
    return names;
}
} // namespace

// Qt Test runs these private slots in the order of declaration. A slot ending in _data is not a
// test: it fills the rows, and the slot of the same name without the suffix runs once for each
// row. A new test must be declared here to be run.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsComputed();
    void gridModelSignalsReachable();
    void windowIcon_data();
    void windowIcon();
    void windowIconIsTheThemesPicture_data();
    void windowIconIsTheThemesPicture();
    void panelPerMode_data();
    void panelPerMode();
    void focusOrderPerMode_data();
    void focusOrderPerMode();
    void tabFollowsModeOrder();
    void designCaptionsUntilFirstChange();
    void valuesKeptAcrossModes();
    void hoverTexts_data();
    void hoverTexts();
    void statusLineWelcomeAndClock();
    void enterChangesNothingTabRecalculates();
    void leavingUnchangedStillRecalculates();
    void gridClickRecalculates();
    void arrowKeysChooseMode();
    void arrowKeysMoveIncrement_data();
    void arrowKeysMoveIncrement();
    void tabStopsAtChosenItem();
    void pressLostToFailedLeave_data();
    void pressLostToFailedLeave();
    void cellsFillTheGrid();
    void zeroTerm();
    void errorRecoveryPerMode_data();
    void errorRecoveryPerMode();
    void nonNumericText();
    void rateColumnWithoutRoot();
    void regionalSettingsFromEnvironment_data();
    void regionalSettingsFromEnvironment();
    void recoveryFailsAgain_data();
    void recoveryFailsAgain();
    void printingFollowsCalculations();
    void controlsNamed();
    void activationFocus();
};

void TestMainWindow::startsComputed()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tessaly 1.6.07"));
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("100000.00"));
    QCOMPARE(w.inputPanel()->field(LoanField::Term)->text(), QStringLiteral("30"));
    QCOMPARE(w.inputPanel()->field(LoanField::Interest)->text(), QStringLiteral("8.750"));
    QCOMPARE(w.inputPanel()->field(LoanField::Payment)->text(), QStringLiteral("786.70"));
    // The payment is the computed value in this mode, so its field holds a text but stays hidden.
    QVERIFY(!w.inputPanel()->field(LoanField::Payment)->isVisible());
    QCOMPARE(f.cell(0, 0), QStringLiteral(" Loan / Rate"));
    // cell() takes the column first. Column 0 and row 0 hold the headers, and column 4, row 6 is
    // the centre, where the values of the fields themselves apply; the other cells lie a number of
    // increments away from it.
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
    QCOMPARE(w.grid().selectedColumn(), 4);
    QCOMPARE(w.grid().selectedRow(), 6);
    QVERIFY(f.printingEnabled());
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Loan));
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Loan)->itemIndex(), 3);
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Rate)->itemIndex(), 3);
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Payment)->itemIndex(), 3);
    QVERIFY(f.platform.messages.shown.isEmpty());
}

// A row names the three fields in their slots from top to bottom, the field that the mode computes
// and therefore hides, the two increment groups in use and the one hidden. The corner text gives
// the row quantity first and the column quantity second.
void TestMainWindow::panelPerMode_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("slotFields");
    QTest::addColumn<QString>("hiddenField");
    QTest::addColumn<QString>("leftGroup");
    QTest::addColumn<QString>("rightGroup");
    QTest::addColumn<QString>("hiddenGroup");
    QTest::addColumn<QString>("leftCaption");
    QTest::addColumn<QString>("rightCaption");
    QTest::addColumn<QString>("corner");

    QTest::newRow("Loans") << CalcMode::Loan << QStringList{"PMT", "Years", "Rate"}
                           << QStringList{"edtPayment", "edtTerm", "edtInterest"} << "edtLoan" << "rgPayments"
                           << "rgInterest" << "rgLoan" << "Increment Payments By" << "Increment Interest Rates By"
                           << " Pmt / Rate";
    QTest::newRow("Rates") << CalcMode::Rate << QStringList{"Loan", "Years", "PMT"}
                           << QStringList{"edtLoan", "edtTerm", "edtPayment"} << "edtInterest" << "rgLoan"
                           << "rgPayments" << "rgInterest" << "Increment Loan Amounts By" << "Increment Payments By"
                           << " Loan / Pmt";
    QTest::newRow("Term (months)") << CalcMode::Term << QStringList{"Loan", "Rate", "PMT"}
                                   << QStringList{"edtLoan", "edtInterest", "edtPayment"} << "edtTerm" << "rgLoan"
                                   << "rgPayments" << "rgInterest" << "Increment Loan Amounts By"
                                   << "Increment Payments By" << " Loan / Pmt";
    // This row relies on panelPerMode() going through Loans first, because payment is already the
    // mode at start.
    QTest::newRow("PMT (P && I) after Loans")
        << CalcMode::Payment << QStringList{"Loan", "Years", "Rate"} << QStringList{"edtLoan", "edtTerm", "edtInterest"}
        << "edtPayment" << "rgLoan" << "rgInterest" << "rgPayments" << "Increment Loan Amounts By"
        << "Increment Interest Rates By" << " Loan / Rate";
}

void TestMainWindow::panelPerMode()
{
    QFETCH(CalcMode, mode);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, slotFields);
    QFETCH(QString, hiddenField);
    QFETCH(QString, leftGroup);
    QFETCH(QString, rightGroup);
    QFETCH(QString, hiddenGroup);
    QFETCH(QString, leftCaption);
    QFETCH(QString, rightCaption);
    QFETCH(QString, corner);

    MainWindowFixture f;
    MainWindow &w = f.start();
    // The window starts in payment mode with captions that end in a colon. The detour makes the
    // next call a real change of mode, which sets the captions without the colon that the row
    // expects.
    if (mode == CalcMode::Payment)
        f.chooseMode(CalcMode::Loan);
    f.chooseMode(mode);

    QCOMPARE(w.state().calcMode, mode);
    QCOMPARE((QStringList{labelText(w, "lbl1"), labelText(w, "lbl2"), labelText(w, "lbl3")}), labels);
    // The slots are 28 pixels apart: 9, 37, 65. A field is moved to the slot that the mode gives
    // it, so the same field can stand at different heights.
    const int tops[] = {9, 37, 65};
    for (int i = 0; i < 3; ++i) {
        auto *field = w.findChild<NumericEdit *>(slotFields[i]);
        // Checked before the position is read, since a wrong name in the row would give a null
        // pointer.
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->pos(), QPoint(50, tops[i]));
    }
    QVERIFY(!w.findChild<QWidget *>(hiddenField)->isVisible());
    QCOMPARE(w.findChild<QWidget *>(leftGroup)->pos(), QPoint(282, 14));
    QCOMPARE(w.findChild<QWidget *>(rightGroup)->pos(), QPoint(451, 14));
    QVERIFY(w.findChild<QWidget *>(leftGroup)->isVisible());
    QVERIFY(w.findChild<QWidget *>(rightGroup)->isVisible());
    QVERIFY(!w.findChild<QWidget *>(hiddenGroup)->isVisible());
    QCOMPARE(labelText(w, "lblLeft"), leftCaption);
    QCOMPARE(labelText(w, "lblRight"), rightCaption);
    // A change of mode puts the focus into the top slot, whichever field stands there.
    QCOMPARE(QApplication::focusWidget()->objectName(), slotFields[0]);
    QCOMPARE(f.cell(0, 0), corner);
    QVERIFY(f.printingEnabled());
}

// In these modes the three slot fields come first, and the remaining controls follow in the
// relative order they had at start. The hidden field stays in the list, for example edtLoan
// between rgLoan and rgPayments in Loans.
void TestMainWindow::focusOrderPerMode_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Loans") << CalcMode::Loan
                           << QStringList{"edtPayment", "edtTerm", "edtInterest", "rgInterest",
                                          "rgLoan",     "edtLoan", "rgPayments",  "rgCalculate"};
    QTest::newRow("Rates") << CalcMode::Rate
                           << QStringList{"edtLoan", "edtTerm",     "edtPayment", "rgInterest",
                                          "rgLoan",  "edtInterest", "rgPayments", "rgCalculate"};
    QTest::newRow("Term (months)") << CalcMode::Term
                                   << QStringList{"edtLoan", "edtInterest", "edtPayment", "rgInterest",
                                                  "rgLoan",  "edtTerm",     "rgPayments", "rgCalculate"};
}

void TestMainWindow::focusOrderPerMode()
{
    QFETCH(CalcMode, mode);
    QFETCH(QStringList, order);
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The order before any change of mode differs from that of the modes below, with two increment
    // groups ahead of the fields, so it is compared before chooseMode().
    QCOMPARE(visibleNames(w.focusOrder()), (QStringList{"rgInterest", "rgLoan", "edtLoan", "edtTerm", "edtInterest",
                                                        "edtPayment", "rgPayments", "rgCalculate"}));
    f.chooseMode(mode);
    QCOMPARE(visibleNames(w.focusOrder()), order);
}

// Checks with real Tab keys what focusOrderPerMode() reads from the list. In Loans the payment
// field is on top, so Tab leads from payment to term to rate.
void TestMainWindow::tabFollowsModeOrder()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(CalcMode::Loan);
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Payment));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Term));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Interest));
}

// The starting captions end in a colon and the ones set by a mode change do not. Going to Rates
// and back returns to the starting mode, yet the colon does not come back.
void TestMainWindow::designCaptionsUntilFirstChange()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QCOMPARE(labelText(w, "lblLeft"), QStringLiteral("Increment Loan Amounts By:"));
    QCOMPARE(labelText(w, "lblRight"), QStringLiteral("Increment Interest Rates By:"));
    f.chooseMode(CalcMode::Rate);
    f.chooseMode(CalcMode::Payment);
    QCOMPARE(labelText(w, "lblLeft"), QStringLiteral("Increment Loan Amounts By"));
    QCOMPARE(labelText(w, "lblRight"), QStringLiteral("Increment Interest Rates By"));
}

// Text and increment of the payment are hidden from use while payment mode computes them, and must
// reappear unchanged on the return to Loans.
void TestMainWindow::valuesKeptAcrossModes()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(CalcMode::Loan);
    f.typeAndLeave(w.inputPanel()->field(LoanField::Payment), QStringLiteral("900.00"));
    QTest::mouseClick(w.inputPanel()->incrementGroup(IncrementGroup::Payment)->button(6), Qt::LeftButton); // "150"
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Payment)->itemIndex(), 6);
    f.chooseMode(CalcMode::Payment);
    f.chooseMode(CalcMode::Loan);
    QCOMPARE(w.inputPanel()->field(LoanField::Payment)->text(), QStringLiteral("900.00"));
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Payment)->itemIndex(), 6);
    // In Loans the rows are payments. The centre row 6 shows the field, 900, and row 5 lies one
    // increment of 150 below it: 900 - 150 = 750.
    QCOMPARE(f.cell(0, 6), QStringLiteral(" $900.00"));
    QCOMPARE(f.cell(0, 5), QStringLiteral(" $750.00"));
}

void TestMainWindow::hoverTexts_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("PMT") << CalcMode::Payment << " Grid is displaying Payment Amounts";
    QTest::newRow("Loans") << CalcMode::Loan << " Grid is displaying Loan Amounts";
    QTest::newRow("Rates") << CalcMode::Rate << " Grid is displaying Interest Rates";
    QTest::newRow("Term") << CalcMode::Term << " Grid is displaying Term in Months";
}

void TestMainWindow::hoverTexts()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, text);
    MainWindowFixture f;
    MainWindow &w = f.start();
    if (mode != CalcMode::Payment)
        f.chooseMode(mode);
    // A point inside the grid's viewport is enough, since the hint describes the whole grid and
    // follows the mode, not the cell under the pointer.
    QTest::mouseMove(w.gridView()->viewport(), QPoint(100, 100));
    QCOMPARE(w.gridView()->statusTip(), text);
    // Polled, because the status line may take over the hint only once the event loop has run.
    QTRY_COMPARE(w.statusLine()->text(), text);
    // Over the input panel, which has no hint, the text area clears.
    QTest::mouseMove(w.findChild<QLabel *>(QStringLiteral("Label7")), QPoint(2, 2));
    QTRY_COMPARE(w.statusLine()->text(), QString());
}

void TestMainWindow::statusLineWelcomeAndClock()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QCOMPARE(w.statusLine()->text(), QStringLiteral("        Welcome to Orvanta Software's Tessaly"));
    QVERIFY(!w.statusLine()->clockText().isEmpty());
    QVERIFY(w.statusLine()->clockText().contains(QString::number(QDate::currentDate().year())));
    // The hint of the nearest container that has one.
    QCOMPARE(StatusLine::hintAt(w.commands()->exitButton), QStringLiteral(" Exit"));
    // Neither the field nor a container around it has a hint, so the search ends with an empty
    // text instead of the welcome text.
    QCOMPARE(StatusLine::hintAt(w.inputPanel()->field(LoanField::Loan)), QString());
}

// Tells confirming apart from leaving: Return neither recalculates nor moves the focus, while Tab
// does both.
void TestMainWindow::enterChangesNothingTabRecalculates()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.inputPanel()->field(LoanField::Loan)->setFocus();
    w.inputPanel()->field(LoanField::Loan)->selectAll();
    QTest::keyClicks(w.inputPanel()->field(LoanField::Loan), QStringLiteral("200000"));
    // The six digits replace the selected text, and the field shows the two decimals already while
    // it is being edited.
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("200000.00"));
    QTest::keyClick(w.inputPanel()->field(LoanField::Loan), Qt::Key_Return);
    // The header of the centre row still shows the old loan, which proves that Return started no
    // calculation.
    QCOMPARE(f.cell(0, 6), QStringLiteral(" $100,000"));
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Loan));
    QTest::keyClick(w.inputPanel()->field(LoanField::Loan), Qt::Key_Tab);
    QCOMPARE(f.cell(0, 6), QStringLiteral(" $200,000"));
    // The state takes the typed loan over with the calculation, as a number and not as text.
    QCOMPARE(w.state().lastLoan, 200000.0);
}

void TestMainWindow::leavingUnchangedStillRecalculates()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QTest::mouseMove(w.gridView()->viewport(), QPoint(10, 10)); // spoil nothing, but mark the grid
    f.window->gridView()->setStatusTip(QString());
    // w.grid() is const, so the cast is needed to plant a false value in the centre cell. The loan
    // text stays as it was, so the cell can return to $786.70 only if leaving an unchanged field
    // calculates anyway.
    const_cast<GridModel &>(w.grid()).setCell(4, 6, QStringLiteral("stale"));
    w.inputPanel()->field(LoanField::Loan)->setFocus();
    QTest::keyClick(w.inputPanel()->field(LoanField::Loan), Qt::Key_Tab);
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
}

void TestMainWindow::gridClickRecalculates()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // setText() does not count as leaving the field, so the header below still shows the old rate
    // until the click.
    w.inputPanel()->field(LoanField::Interest)->setText(QStringLiteral("9.000")); // typed, not yet confirmed
    QCOMPARE(f.cell(4, 0), QStringLiteral("  8.75%"));
    // With columns 76 and rows 21 pixels apart, the point (20, 30) lies in column 0, row 1.
    // Clicking there recalculates but does not select that cell: the selection stays at the
    // centre, column 4, row 6.
    QTest::mouseClick(w.gridView()->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    QCOMPARE(f.cell(4, 0), QStringLiteral("  9%"));
    QCOMPARE(w.grid().selectedColumn(), 4);
    QCOMPARE(w.grid().selectedRow(), 6);
}

// An arrow key in the mode group chooses at once, without a further key to confirm, and so changes
// the mode. The item index and the value of CalcMode are the same number, which the casts to int
// in these tests depend on.
void TestMainWindow::arrowKeysChooseMode()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QRadioButton *first = w.inputPanel()->modeGroup()->button(0);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(w.inputPanel()->modeGroup()->itemIndex(), int(CalcMode::Loan));
    QCOMPARE(w.state().calcMode, CalcMode::Loan);
    // The change of mode takes the focus away from the radio button to the top field of the new
    // mode.
    QTRY_COMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Payment));
}

// Down and Right go one item on, Up and Left one back. The group has nine items, 0 to 8, and wraps
// at both ends: 8 goes on to 0, and 0 goes back to 8.
void TestMainWindow::arrowKeysMoveIncrement_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << 3 << int(Qt::Key_Down) << 4;
    QTest::newRow("right") << 3 << int(Qt::Key_Right) << 4;
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("left") << 3 << int(Qt::Key_Left) << 2;
    QTest::newRow("past the last") << 8 << int(Qt::Key_Down) << 0;
    QTest::newRow("before the first") << 0 << int(Qt::Key_Up) << 8;
}

void TestMainWindow::arrowKeysMoveIncrement()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.inputPanel()->incrementGroup(IncrementGroup::Loan)->setItemIndex(from);
    QRadioButton *start = w.inputPanel()->incrementGroup(IncrementGroup::Loan)->button(from);
    start->setFocus(Qt::TabFocusReason);
    // Row 1 lies five increments below the centre row, so its loan header shows a change of
    // increment at once while the header of row 6 would stay the same.
    const QString before = f.cell(0, 1);
    QTest::keyClick(start, static_cast<Qt::Key>(key));
    QCOMPARE(w.inputPanel()->incrementGroup(IncrementGroup::Loan)->itemIndex(), to);
    QVERIFY(w.inputPanel()->incrementGroup(IncrementGroup::Loan)->button(to)->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->incrementGroup(IncrementGroup::Loan)->button(to));
    QVERIFY(f.cell(0, 1) != before); // recalculated with the new step
}

// A radio group takes part in the Tab order with its chosen item alone; the other items are
// reached by arrow keys. The tab stop therefore has to move whenever the choice does.
void TestMainWindow::tabStopsAtChosenItem()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    const auto tabStops = [](RadioGroup *g) {
        QList<int> stops;
        // focusPolicy() is a set of bits, so the Tab bit is tested by itself; an item that still
        // accepts focus by click is not counted.
        for (int i = 0; i < g->count(); ++i)
            if (g->button(i)->focusPolicy() & Qt::TabFocus)
                stops << i;
        return stops;
    };
    QCOMPARE(tabStops(w.inputPanel()->incrementGroup(IncrementGroup::Loan)), QList<int>{3});
    QCOMPARE(tabStops(w.inputPanel()->modeGroup()), QList<int>{0});
    QTest::mouseClick(w.inputPanel()->incrementGroup(IncrementGroup::Loan)->button(6), Qt::LeftButton);
    QCOMPARE(tabStops(w.inputPanel()->incrementGroup(IncrementGroup::Loan)), QList<int>{6});
    // Tab from the rate field: the next stop is a group's chosen item.
    w.inputPanel()->field(LoanField::Interest)->setFocus(Qt::TabFocusReason);
    // The payment field follows the rate field in the starting order, but it is hidden and Qt
    // passes over it, so the focus lands on a radio button.
    QTest::keyClick(w.inputPanel()->field(LoanField::Interest), Qt::Key_Tab);
    auto *radio = qobject_cast<QRadioButton *>(QApplication::focusWidget());
    QVERIFY(radio);
    QVERIFY(radio->isChecked());
}

// A click whose focus change fails the leave calculation: the message, the
// recovery, and the clicked item neither chosen nor left pressed.
void TestMainWindow::pressLostToFailedLeave_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("item");
    // With the starting payment increment of 75, a payment of 150 gives column 2 the value 150 - 2
    // x 75 = 0, and a payment of zero has no term.
    QTest::newRow("division by zero, then a mode") << CalcMode::Term << "edtPayment" << "150.00" << "rgCalculate"
                                                   << int(CalcMode::Loan);
    // Item 4 differs from item 3, which is chosen at start, so a click that wrongly took effect
    // would show in the index.
    QTest::newRow("pasted text, then an increment") << CalcMode::Payment << "edtLoan" << "12x" << "rgLoan" << 4;
}

void TestMainWindow::pressLostToFailedLeave()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, group);
    QFETCH(int, item);
    MainWindowFixture f;
    MainWindow &w = f.start();
    if (mode != CalcMode::Payment)
        f.chooseMode(mode);
    // Lets whatever the change of mode has posted run out first, so that a late focus move cannot
    // take the focus from the field under test.
    QCoreApplication::processEvents();
    auto *edit = w.findChild<NumericEdit *>(field);
    auto *radios = w.findChild<RadioGroup *>(group);
    const int chosen = radios->itemIndex();
    edit->setFocus(Qt::MouseFocusReason);
    // Set after the field has the focus and without a calculation, so the bad text is first read
    // when the press below takes the focus away.
    edit->setText(text);
    // Press and release are sent separately because the failure happens in between: Qt moves the
    // focus to the clicked button before it delivers the press, and the leave calculation runs
    // inside that move.
    QTest::mousePress(radios->button(item), Qt::LeftButton);
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QVERIFY(!radios->button(item)->isDown());
    QTest::mouseRelease(radios->button(item), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Checked again after the release and the posted events, since a button that still counted as
    // pressed would turn the release into a click and choose the item.
    QVERIFY(!radios->button(item)->isDown());
    QCOMPARE(radios->itemIndex(), chosen);
    QCOMPARE(w.inputPanel()->modeGroup()->itemIndex(), int(mode));
    // Once the failed event is done, a click takes effect again.
    QTest::mouseClick(radios->button(item), Qt::LeftButton);
    QTRY_COMPARE(radios->itemIndex(), item);
}

// The grid has a fixed size that its cells must fill without a scroll bar or a gap. In width, 8
// columns x 76 = 608, which is 612 less the border of 2 on both sides. In height, 12 rows x 21 =
// 252 of the 253 pixels inside the border, hence the tolerance of one pixel below.
void TestMainWindow::cellsFillTheGrid()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    LoanGridView *grid = w.gridView();
    const int columns = grid->model()->columnCount(), rows = grid->model()->rowCount();
    QCOMPARE(grid->size(), QSize(612, 257));
    // 75 x 20 cells and their one-pixel lines, inside a two-pixel border.
    for (int c = 0; c < columns; ++c)
        QCOMPARE(grid->columnWidth(c), 76);
    for (int r = 0; r < rows; ++r)
        QCOMPARE(grid->rowHeight(r), 21);
    QCOMPARE(grid->columnViewportPosition(columns - 1) + 76, grid->viewport()->width());
    QVERIFY(grid->viewport()->height() - (grid->rowViewportPosition(rows - 1) + 21) <= 1);
}

void TestMainWindow::zeroTerm()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // Copies the text of all cells, headers included, so that two states of the whole grid can be
    // compared.
    const auto cells = [&w] {
        QStringList texts;
        for (int c = 0; c < w.grid().columnCount(); ++c)
            for (int r = 0; r < w.grid().rowCount(); ++r)
                texts << w.grid().cell(c, r);
        return texts;
    };
    // A shorter term first, so that the grid of 30 years differs from it.
    f.typeAndLeave(w.inputPanel()->field(LoanField::Term), QStringLiteral("15"));
    QVERIFY(f.platform.messages.shown.isEmpty());
    const QStringList before = cells();
    QStringList atMessage;
    // The hook runs while the message is being shown, and so captures the grid as the user sees it
    // behind the box.
    f.platform.messages.onShow = [&](const ShownMessage &) { atMessage = cells(); };
    f.typeAndLeave(w.inputPanel()->field(LoanField::Term), QStringLiteral("0"));
    QCOMPARE(f.platform.messages.shown.size(), 1);
    // The message comes before any cell changes.
    QCOMPARE(atMessage, before);
    QVERIFY(cells() != before);
    const ShownMessage &m = f.platform.messages.shown.first();
    QCOMPARE(m.text, QStringLiteral("The number of years must be greater than 0."));
    QCOMPARE(m.caption, QStringLiteral("Information"));
    QCOMPARE(m.icon, MessageIcon::Information);
    QCOMPARE(m.buttons, MessageButtons::Ok);
    QCOMPARE(w.inputPanel()->field(LoanField::Term)->text(), QStringLiteral("30"));
    // The state keeps the 0 that was typed, although the field is back at 30 and the grid is
    // computed with 30.
    QCOMPARE(w.state().lastTerm, 0.0);
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
    // A zero term is corrected and the calculation goes on, so printing stays enabled, unlike
    // after the arithmetic failures in errorRecoveryPerMode().
    QVERIFY(f.printingEnabled());
}

void TestMainWindow::errorRecoveryPerMode_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("restored"); // loan, interest, term, payment texts after recovery
    QTest::addColumn<QString>("focus");

    QTest::newRow("PMT: loan beyond the 6-byte range")
        << CalcMode::Payment << "edtLoan" << "1E39" << QStringList{"100000.00", "8.750", "30", "786.70"} << "edtLoan";
    // A yearly -1300 % is -1300 / 12 = -108.33 % a month. The growth factor 1 - 1.0833 is then
    // negative, and the calculation fails on it.
    QTest::newRow("PMT: rate below -100 % a month")
        << CalcMode::Payment << "edtInterest" << "-1300" << QStringList{"100000.00", "8.750", "30", "786.70"} << "edtLoan";
    QTest::newRow("Loans: payment beyond range, loan kept")
        << CalcMode::Loan << "edtPayment" << "2E38" << QStringList{"123456.00", "8.750", "30", "786.70"} << "edtPayment";
    QTest::newRow("Rates: payment beyond range")
        << CalcMode::Rate << "edtPayment" << "5E38" << QStringList{"100000.00", "7.125", "30", "786.70"} << "edtLoan";
    // Zero is the centre value here, so column 4 itself has no term. The visible fields go back to
    // their starting values; 15 stands for the hidden term.
    QTest::newRow("Term: a zero payment column")
        << CalcMode::Term << "edtPayment" << "0.00" << QStringList{"100000.00", "8.750", "15", "786.70"} << "edtLoan";
}

// After an arithmetic failure the window reports once, puts the starting values back into the
// visible fields, computes the grid from them and moves the focus to the top field, but leaves
// printing disabled.
void TestMainWindow::errorRecoveryPerMode()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, restored);
    QFETCH(QString, focus);

    MainWindowFixture f;
    MainWindow &w = f.start();
    // Values the mode does not restore, to see them kept.
    w.inputPanel()->field(LoanField::Loan)->setText(QStringLiteral("123456.00"));
    w.inputPanel()->field(LoanField::Interest)->setText(QStringLiteral("7.125"));
    w.inputPanel()->field(LoanField::Term)->setText(QStringLiteral("15"));
    f.chooseMode(mode);
    // Drops whatever the preparation reported, so that the count below belongs to the typed value
    // alone.
    f.platform.messages.shown.clear();

    f.typeAndLeave(w.findChild<NumericEdit *>(field), text);

    // Exactly one message also means that the calculation made by the recovery succeeded;
    // recoveryFailsAgain() covers the case where it does not.
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text, kArithmeticMessage);
    QCOMPARE(f.platform.messages.shown[0].caption, QStringLiteral("Information"));
    QCOMPARE(f.platform.messages.shown[0].icon, MessageIcon::Information);
    const QStringList now{w.inputPanel()->field(LoanField::Loan)->text(), w.inputPanel()->field(LoanField::Interest)->text(), w.inputPanel()->field(LoanField::Term)->text(), w.inputPanel()->field(LoanField::Payment)->text()};
    for (int i = 0; i < 4; ++i) {
        // The hidden field of each mode keeps whatever it had.
        const bool hidden = (mode == CalcMode::Payment && i == 3) || (mode == CalcMode::Loan && i == 0)
            || (mode == CalcMode::Rate && i == 1) || (mode == CalcMode::Term && i == 2);
        // The hidden field is left out of the comparison, so its entry in the row, such as
        // 123456.00 for Loans, serves as a note and decides nothing.
        if (!hidden)
            QCOMPARE(now[i], restored[i]);
    }
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!f.printingEnabled());
    // The grid has been filled by the recovery, yet printing is still off: a calculation that the
    // window starts to recover does not count as one by the user.
    QVERIFY(!f.cell(4, 6).isEmpty());
    QCOMPARE(w.grid().selectedColumn(), 4);
    // The next calculation the user starts enables printing again.
    QTest::mouseClick(w.gridView()->viewport(), Qt::LeftButton);
    QVERIFY(f.printingEnabled());
}

// A payment that repays no loan has no rate: its column says so, the rest of
// the grid is computed and nothing is reported or reset.
void TestMainWindow::rateColumnWithoutRoot()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(CalcMode::Rate);
    f.typeAndLeave(w.inputPanel()->field(LoanField::Loan), QStringLiteral("123456.00"));
    f.typeAndLeave(w.inputPanel()->field(LoanField::Term), QStringLiteral("15"));
    f.platform.messages.shown.clear();
    // Column c pays 200 + (c - 4) x 75, so columns 1 to 4 pay -25, 50, 125 and 200.
    f.typeAndLeave(w.inputPanel()->field(LoanField::Payment), QStringLiteral("200.00")); // step 75: the first column pays -25

    QVERIFY(f.platform.messages.shown.isEmpty());
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("123456.00"));
    QCOMPARE(w.inputPanel()->field(LoanField::Term)->text(), QStringLiteral("15"));
    QCOMPARE(w.inputPanel()->field(LoanField::Payment)->text(), QStringLiteral("200.00"));
    QCOMPARE(f.cell(1, 0), QStringLiteral("  ($25.00)"));
    for (int r = 1; r <= 11; ++r)
        QCOMPARE(f.cell(1, r), QStringLiteral(" n/a"));
    // Column 2 pays 50 a month, which over 180 months makes 9,000 against a loan of 123,456 in row
    // 6. That still has a rate, a negative one, so n/a is kept for the column that repays nothing.
    QVERIFY(f.cell(2, 6).endsWith(QLatin1Char('%')));
    QVERIFY(f.cell(7, 11).endsWith(QLatin1Char('%')));
    QCOMPARE(w.grid().selectedColumn(), 4);
    QVERIFY(f.printingEnabled());
}

// The window takes its regional settings from the environment as the tool
// does: separators from the numeric category, currency from the monetary one.
void TestMainWindow::regionalSettingsFromEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("loanHeader");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("negative");

    // The two specific categories win over LANG, so nothing American may show. The amounts hold a
    // no-break space before the euro sign, which an ordinary space would not match.
    QTest::newRow("German numbers and money under an American LANG")
        << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "LC_MONETARY=de_DE.UTF-8"}
        << u" 100.000\u00a0€"_qs << u" 786,70\u00a0€"_qs << u" -57,53\u00a0€"_qs;
    // LC_NUMERIC is not set here, so the numbers fall back to LANG. The result mixes the two:
    // dollar sign and parentheses from the monetary category, point and comma as German
    // separators.
    QTest::newRow("German numbers, American money")
        << QStringList{"LANG=de_DE.UTF-8", "LC_MONETARY=en_US.UTF-8"} << " $100.000" << " $786,70" << " ($57,53)";
}

void TestMainWindow::regionalSettingsFromEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, loanHeader);
    QFETCH(QString, centre);
    QFETCH(QString, negative);

    // All four are cleared before a row sets its own, because LC_ALL overrides the other three and
    // any setting of the machine that runs the test could change the result.
    const QStringList variables{"LC_ALL", "LC_NUMERIC", "LC_MONETARY", "LANG"};
    QHash<QString, QByteArray> saved;
    for (const QString &name : variables) {
        // Asked separately because qgetenv() returns an empty value both for a variable that is
        // empty and for one that is unset; restoring has to tell the two apart.
        if (qEnvironmentVariableIsSet(qPrintable(name)))
            saved.insert(name, qgetenv(qPrintable(name)));
        qunsetenv(qPrintable(name));
    }
    // A failing QCOMPARE returns from the function at once, so the environment is put back by a
    // guard and not by code at the end. The fixture is declared later and thus destroyed earlier,
    // while the settings of the row still hold.
    const auto restore = qScopeGuard([&] {
        for (const QString &name : variables) {
            if (saved.contains(name))
                qputenv(qPrintable(name), saved.value(name));
            else
                qunsetenv(qPrintable(name));
        }
    });
    for (const QString &setting : environment)
        qputenv(qPrintable(setting.section(QLatin1Char('='), 0, 0)), setting.section(QLatin1Char('='), 1).toUtf8());

    MainWindowFixture f;
    // Last values as a German desk keeps them.
    f.writeIni("[LastValues]\r\nLoan=100000\r\nInterest=8,75\r\nTerm=30\r\nPayment=786,7\r\n");
    // The window must be started after both the environment and the file of last values are in
    // place. The decimal commas in that file have to be read as German numbers, or the grid would
    // not centre on 8,75.
    MainWindow &w = f.start();
    // value(0) gives an empty message when the list is empty, where an index would be out of
    // range.
    QVERIFY2(f.platform.messages.shown.isEmpty(), qPrintable(f.platform.messages.shown.value(0).text));
    QCOMPARE(f.cell(0, 6), loanHeader);
    QCOMPARE(f.cell(4, 6), centre);
    // Column 2 lies two increments of 0.25 below the centre: 8.75 - 0.50 = 8.25.
    QCOMPARE(f.cell(2, 0), QStringLiteral("  8,25%"));
    // A negative term is computed, not reported, which gives a negative amount to format: the
    // monthly interest of 729.17 divided by 1 - 1.0072917^360, about -12.67, is -57.53.
    f.typeAndLeave(w.inputPanel()->field(LoanField::Term), QStringLiteral("-30"));
    QCOMPARE(f.cell(4, 6), negative);
    QVERIFY(f.platform.messages.shown.isEmpty());
}

// Text that is no number is treated differently from an arithmetic failure: the message is another
// one, the text stays for the user to correct, and neither the fields nor the grid are reset.
void TestMainWindow::nonNumericText()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    const QString before = f.cell(4, 6);
    f.typeAndLeave(w.inputPanel()->field(LoanField::Interest), QStringLiteral("abc"));
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text, QStringLiteral("An unidentified error has occurred."));
    QCOMPARE(w.inputPanel()->field(LoanField::Interest)->text(), QStringLiteral("abc"));
    QCOMPARE(f.cell(4, 6), before);
    QVERIFY(!f.printingEnabled());
    // Every later calculation says the same until the text is corrected.
    QCoreApplication::processEvents(); // a person clicks once the failed event is done
    QTest::mouseClick(w.gridView()->viewport(), Qt::LeftButton);
    QCOMPARE(f.platform.messages.shown.size(), 2);
    QCOMPARE(f.platform.messages.shown[1].text, QStringLiteral("An unidentified error has occurred."));
    QVERIFY(!f.printingEnabled());
    f.typeAndLeave(w.inputPanel()->field(LoanField::Interest), QStringLiteral("8.500"));
    QVERIFY(f.printingEnabled());
    // Still two messages, so the calculation with the corrected rate reported nothing.
    QCOMPARE(f.platform.messages.shown.size(), 2);
}

// In "Loans" the loan field is hidden and not restored: an overflowing loan
// there makes the recovery's own calculation fail as well. When the failure
// arises on leaving the term field with Tab, the focus stands in the rate
// field as the handler moves it to the payment field: leaving the rate field
// then must not start a calculation of its own.
void TestMainWindow::recoveryFailsAgain_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("grid click") << false;
    QTest::newRow("Tab from the term field") << true;
}

void TestMainWindow::recoveryFailsAgain()
{
    QFETCH(bool, byTab);
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(CalcMode::Loan);
    // The field is hidden in this mode and setText() starts no calculation, so the value lies in
    // wait until the click or the Tab below.
    w.inputPanel()->field(LoanField::Loan)->setText(QStringLiteral("1E39"));
    f.platform.messages.shown.clear();
    if (byTab) {
        w.inputPanel()->field(LoanField::Term)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w.inputPanel()->field(LoanField::Term), Qt::Key_Tab);
    } else {
        QTest::mouseClick(w.gridView()->viewport(), Qt::LeftButton);
    }
    // One message comes from the calculation the user started and one from the recovery. A third
    // would mean that the recovery had started over, or that moving the focus had set off another
    // calculation.
    QCOMPARE(f.platform.messages.shown.size(), 2);
    QCOMPARE(f.platform.messages.shown[0].text, kArithmeticMessage);
    QCOMPARE(f.platform.messages.shown[1].text, kArithmeticMessage);
    QTRY_COMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Payment));
    // Counted again, because the polling above has run the event loop and a delayed focus move
    // could have added a message.
    QCOMPARE(f.platform.messages.shown.size(), 2);
    QCOMPARE(f.cell(0, 0), QStringLiteral(" Pmt / Rate"));
    QCOMPARE(f.cell(1, 0), QStringLiteral("$650.00"));
    // The centre stays empty since neither calculation got that far, in contrast to
    // errorRecoveryPerMode(), where the recovery fills it.
    QCOMPARE(f.cell(4, 6), QString());
    QVERIFY(!f.printingEnabled());
    QVERIFY(w.isVisible());
}

void TestMainWindow::printingFollowsCalculations()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QVERIFY(f.printingEnabled());
    // Puts the window into the state that a failure leaves behind, without having to cause one.
    w.setPrintingAllowed(false);
    QVERIFY(!f.printingEnabled());
    QTest::mouseClick(w.inputPanel()->incrementGroup(IncrementGroup::Loan)->button(0), Qt::LeftButton);
    QVERIFY(f.printingEnabled());
    // Item 0 is an increment of 100, and row 1 lies five increments below the centre: 100,000 - 5
    // x 100 = 99,500.
    QCOMPARE(f.cell(0, 1), QStringLiteral(" $99,500"));
}

// The object names are what findChild() in these tests looks up, and the accessible names are what
// a screen reader announces. Renaming a control in the window breaks the first without any error
// from the compiler.
void TestMainWindow::controlsNamed()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    for (const char *name : {"edtLoan", "edtTerm", "edtInterest", "edtPayment", "rgCalculate", "rgLoan", "rgInterest",
                             "rgPayments", "grdLS", "NStatusLine1", "btnPrint", "btnExit", "lbl1", "lblLeft"}) {
        auto *widget = w.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        // Labels are exempt, since their visible text already says what they are.
        if (!qobject_cast<QLabel *>(widget))
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
    }
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->accessibleName(), QStringLiteral("Loan"));
    // The doubled ampersand is how Qt shows a literal one; a single one would be taken as the mark
    // of a shortcut key.
    QCOMPARE(w.inputPanel()->modeGroup()->button(0)->text(), QStringLiteral("PMT (P && I)"));
}

// Coming back from the splash (a window of ours that is not modal) puts the
// focus on the mode's top field; coming back from a modal box leaves it.
void TestMainWindow::activationFocus()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The term field is chosen because it is not the top field of the mode, so a focus that was
    // moved can be told from one that was kept.
    w.inputPanel()->field(LoanField::Term)->setFocus();
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Term));

    QDialog modal;
    modal.setModal(true);
    modal.show();
    QApplication::setActiveWindow(&modal);
    QVERIFY(QTest::qWaitForWindowActive(&modal));
    modal.hide();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The box was modal, so the user returns to the place where he was interrupted.
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Term));

    // Coming back from a non-modal window moves the focus out of the field:
    // leaving it calculates first.
    w.inputPanel()->field(LoanField::Term)->setText(QStringLiteral("25"));
    // The splash is not modal, so activating the window afterwards takes the other path and moves
    // the focus to the loan field.
    SplashScreen splash;
    splash.show();
    QApplication::setActiveWindow(&splash);
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.inputPanel()->field(LoanField::Loan));
    // 25 was set without a calculation, so it can have reached the state only through the leave
    // calculation that the focus move set off.
    QCOMPARE(w.state().lastTerm, 25.0);
    QCOMPARE(w.inputPanel()->field(LoanField::Term)->text(), QStringLiteral("25"));
}

// The view's model is a Qt item model: its own signals, layoutChanged among
// them, are there to connect to; the grid's own layout hook resets it.
void TestMainWindow::gridModelSignalsReachable()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    auto *model = qobject_cast<GridTableModel *>(w.gridView()->model());
    QVERIFY(model);
    int layouts = 0;
    int resets = 0;
    // connect() yields a connection that converts to false if it failed, so a signal that cannot
    // be reached fails here and not later as a count of zero.
    QVERIFY(QObject::connect(model, &GridTableModel::layoutChanged, model, [&layouts] { ++layouts; }));
    QVERIFY(QObject::connect(model, &GridTableModel::modelReset, model, [&resets] { ++resets; }));
    emit model->layoutChanged();
    QCOMPARE(layouts, 1);
    model->gridLayoutChanged();
    QCOMPARE(resets, 1);
    // The hook resets the model once and does not emit layoutChanged as well, so the count is
    // still the one from the direct emit.
    QCOMPARE(layouts, 1);
}

// The window's icon is the picture the icon theme gets (resources/tessaly.svg),
// drawn at every size: the tile, a bar and the base line where the file has them.
void TestMainWindow::windowIcon_data()
{
    QTest::addColumn<int>("side");
    for (const int side : {32, 64, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 pixels").arg(side))) << side;
}

void TestMainWindow::windowIcon()
{
    QFETCH(int, side);
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The ratio of 1.0 makes the pixmap exactly as many pixels wide as asked for, whatever the
    // scaling of the screen.
    const QImage picture = w.windowIcon().pixmap(QSize(side, side), 1.0).toImage();
    QCOMPARE(picture.size(), QSize(side, side));
    // Points are given in a picture of 64 x 64 units and scaled to the size under test, rounding
    // down: x = 51 becomes pixel 25 at a side of 32 and pixel 204 at 256.
    const auto at = [&](double x, double y) { return picture.pixelColor(int(x * side / 64), int(y * side / 64)); };
    // Sums the differences of red, green and blue and ignores alpha. The limit of 40 leaves room
    // for antialiasing while the tile, the bar and the white line stay distinct.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
    };
    QVERIFY2(near(at(5, 32), QColor(0x1f, 0x4e, 0x8c)), qPrintable(at(5, 32).name()));
    QVERIFY2(near(at(51, 30), QColor(0xff, 0xd6, 0x40)), qPrintable(at(51, 30).name()));
    QVERIFY2(near(at(32, 51.5), Qt::white), qPrintable(at(32, 51.5).name()));
    // The outermost corner lies outside the tile and must be fully transparent. near() cannot see
    // this, so alpha is checked directly.
    QCOMPARE(at(0.5, 0.5).alpha(), 0);
}

// The window draws its icon itself; the icon theme gets resources/tessaly.svg
// and PNGs drawn from it by rsvg-convert at build time. Both are one picture:
// at each size only the edges, which the two antialias differently, differ.
void TestMainWindow::windowIconIsTheThemesPicture_data()
{
    QTest::addColumn<int>("side");
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 pixels").arg(side))) << side;
}

void TestMainWindow::windowIconIsTheThemesPicture()
{
#ifndef TESSALY_THEME_ICONS
    // The macro is defined by a build that draws the PNGs; without it there is nothing to compare
    // with, and the rows are skipped instead of failing.
    QSKIP("this build draws no icon theme PNGs");
#else
    QFETCH(int, side);
    // The macro is a string literal that the compiler joins with the rest of the path. Both places
    // of %1 are filled by the one arg(), giving for instance 48x48.
    const QString file = QStringLiteral(TESSALY_THEME_ICONS "/%1x%1/apps/tessaly.png").arg(side);
    QImage theme;
    QVERIFY2(theme.load(file), qPrintable(file));
    // Both pictures are brought to the same format, with alpha not multiplied into the colours, so
    // that the channels can be compared one by one.
    theme = theme.convertToFormat(QImage::Format_ARGB32);
    MainWindowFixture f;
    MainWindow &w = f.start();
    const QImage drawn = w.windowIcon().pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), theme.size());
    // A pixel is another colour where a channel, alpha included, is off by
    // more than a quarter; the smallest bar alone covers more than 1 % of
    // the picture.
    int other = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb a = drawn.pixel(x, y), b = theme.pixel(x, y);
            // The largest single difference counts, not the sum, so small deviations spread over
            // several channels do not add up to another colour.
            const int off = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                                 qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
            other += off > 64;
        }
    // Multiplying instead of dividing keeps the 1 % limit exact for small pictures: at 16 x 16 =
    // 256 pixels up to 2 may differ, at 256 x 256 up to 655.
    QVERIFY2(other * 100 < side * side, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(other).arg(side * side)));
#endif
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included here,
// after the definition, for its signals and slots to link. QTEST_MAIN supplies main() and the
// application object that widgets need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
