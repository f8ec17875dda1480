/*
 * Drives a NumericEdit as a user would, by key clicks, the clipboard, focus moves and the context
 * menu, then compares its text, caret, signals and the clipboard with what is expected. Each test
 * builds its own field, so what carries over from one to the next is the application's state: the
 * clipboard and the active window. Tests that need focus or the menu first show the field in a
 * window and wait for it. Signal spies are set up just before the step they judge, and their
 * counts add up over the rest of that test.
 */
#include "grid/regional.h"
#include "ui/numericedit.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace tessaly;

// QtTest runs the private slots in the order declared here. A slot ending in _data is no test: it
// is called first to fill the table for its namesake, which then runs once per row.
class TestNumericEdit : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void typingWithASign_data();
    void typingWithASign();
    void enterIsSwallowed();
    void pasteTakenUnchanged();
    void setValue_data();
    void setValue();
    void setValueKeepsEqualText();
    void valueParses();
    void rangeCheckOffWhenEqual();
    void leavingByReason_data();
    void leavingByReason();
    void cutByKey_data();
    void cutByKey();
    void editMenu_data();
    void editMenu();

private:
    // Left at its defaults and handed to every field here; the expected texts, with a point before
    // the decimals, rest on those defaults.
    RegionalSettings m_us;
};

void TestNumericEdit::typing_data()
{
    // The columns are matched to QFETCH by name and type, so a change here must be repeated in
    // typing().
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");

    QTest::newRow("digits go into the integer part") << 2 << "100.00" << 3 << "5" << "1005.00" << 4;
    // No range is set in this test, so the minus is dropped along with the rest; typingWithASign()
    // covers the field that accepts it.
    QTest::newRow("letters and signs are ignored") << 2 << "100.00" << 3 << "a-+x$" << "100.00" << 3;
    QTest::newRow("a leading 0 is ignored") << 2 << "5.00" << 0 << "0" << "5.00" << 0;
    QTest::newRow("other leading digits go in") << 2 << "5.00" << 0 << "1" << "15.00" << 1;
    QTest::newRow("separator moves into the decimals") << 2 << "100.00" << 1 << "." << "100.00" << 4;
    // The point moves the caret from 3 to 4, the 7 replaces the first 0 (100.70, caret 5) and the
    // 5 the second (100.75, caret 6).
    QTest::newRow("decimals are typed over") << 2 << "100.00" << 3 << ".75" << "100.75" << 6;
    QTest::newRow("no digit past the last decimal") << 2 << "100.75" << 6 << "9" << "100.75" << 6;
    QTest::newRow("separator ignored without decimals") << 0 << "30" << 2 << "." << "30" << 2;
    QTest::newRow("whole field with no decimals") << 0 << "30" << 2 << "5" << "305" << 3;
    QTest::newRow("three decimals") << 3 << "8.750" << 1 << ".125" << "8.125" << 5;
    // The caret ends at 6, behind the last typed digit and before the restored decimals, so
    // further digits would still go into the integer part.
    QTest::newRow("digits into an emptied field get the decimals back") << 2 << "" << 0 << "100000" << "100000.00" << 6;
    QTest::newRow("digits after a paste without decimals") << 3 << "12" << 2 << "5" << "125.000" << 3;
}

void TestNumericEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    NumericEdit edit(decimals, m_us);
    edit.setText(start);
    // Has to follow setText(), which puts the caret at the end of the text.
    edit.setCursorPosition(caret);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), expected);
    // Rows such as the separator's leave the text as it was; only the caret shows that the key did
    // something.
    QCOMPARE(edit.cursorPosition(), expectedCaret);
}

// A field whose minimum lies below 0 takes the minus key.
void TestNumericEdit::typingWithASign_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    // The caret stands behind the 5, yet the sign is expected in front: the minus works on the
    // whole number, not at the caret.
    QTest::newRow("minus adds the sign") << "5.00" << 1 << "-" << "-5.00";
    QTest::newRow("minus again takes it away") << "-5.00" << 1 << "-" << "5.00";
    QTest::newRow("a digit behind the sign goes in") << "-5.00" << 1 << "7" << "-75.00";
    // Caret 0 lies before the sign, where a digit would give 7-5.00, which is no number.
    QTest::newRow("no digit in front of the sign") << "-5.00" << 0 << "7" << "-5.00";
    QTest::newRow("no 0 in front of the sign") << "-5.00" << 0 << "0" << "-5.00";
}

void TestNumericEdit::typingWithASign()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    NumericEdit edit(2, m_us);
    // Needed before the keys are sent: the minimum below 0 is what makes the field take the minus.
    edit.setRange(-1000, 1000);
    edit.setText(start);
    edit.setCursorPosition(caret);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), expected);
}

void TestNumericEdit::enterIsSwallowed()
{
    QWidget window;
    NumericEdit edit(2, m_us, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setFocus();
    edit.setText(QStringLiteral("100.00"));
    // Both spies are made after the focus and the text are set, so they count only what the two
    // keys cause.
    QSignalSpy left(&edit, &NumericEdit::left);
    QSignalSpy returned(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(left.count(), 0);
    QCOMPARE(returned.count(), 0);
    QCOMPARE(edit.text(), QStringLiteral("100.00"));
}

void TestNumericEdit::pasteTakenUnchanged()
{
    NumericEdit edit(2, m_us);
    edit.setText(QStringLiteral("100.00"));
    // With everything selected the paste replaces the old text, and the field must then equal the
    // clipboard to the letter, including characters that typing would drop.
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12,5 abc"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("12,5 abc"));
}

void TestNumericEdit::setValue_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("loan") << 2 << 100000.0 << "100000.00";
    QTest::newRow("rate") << 3 << 8.75 << "8.750";
    // 30.5 has an exact binary form, so the row tests the rounding rule itself: rounding half to
    // even would show 30.
    QTest::newRow("term rounds half away") << 0 << 30.5 << "31";
    QTest::newRow("no grouping") << 2 << 1234567.891 << "1234567.89";
}

void TestNumericEdit::setValue()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, shown);
    NumericEdit edit(decimals, m_us);
    edit.setValue(value);
    QCOMPARE(edit.text(), shown);
}

void TestNumericEdit::setValueKeepsEqualText()
{
    NumericEdit edit(2, m_us);
    edit.setText(QStringLiteral("100.00"));
    // A caret in the middle tells the cases apart: writing the same text again with setText()
    // would move it to the end, 6.
    edit.setCursorPosition(2);
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    edit.setValue(100.0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(edit.cursorPosition(), 2);
}

void TestNumericEdit::valueParses()
{
    NumericEdit edit(2, m_us);
    // Blanks around the number are tolerated, while a letter behind it makes value() throw rather
    // than return the 12 read so far.
    edit.setText(QStringLiteral(" 12.5 "));
    QCOMPARE(edit.value(), 12.5);
    edit.setText(QStringLiteral("12x"));
    QVERIFY_THROWS_EXCEPTION(std::exception, edit.value());
}

void TestNumericEdit::rangeCheckOffWhenEqual()
{
    QWidget window;
    NumericEdit edit(0, m_us, &window);
    NumericEdit other(0, m_us, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QSignalSpy invalid(&edit, &NumericEdit::invalidEntry);
    QSignalSpy left(&edit, &NumericEdit::left);
    edit.setFocus();
    // No range has been set yet, so 5000 must pass without invalidEntry.
    edit.setText(QStringLiteral("5000"));
    other.setFocus(Qt::TabFocusReason);
    QCOMPARE(invalid.count(), 0);
    QCOMPARE(left.count(), 1);

    // The field still holds 5000, now above the maximum. It needs the focus again to be left a
    // second time, and left is expected beside invalidEntry, not replaced by it: its count goes
    // from 1 to 2.
    edit.setRange(1, 999);
    edit.setFocus();
    other.setFocus(Qt::TabFocusReason);
    QCOMPARE(invalid.count(), 1);
    QCOMPARE(left.count(), 2);
}

// Only a move to another control of the window is leaving the field; the
// menu bar is not one, but the control the focus goes on to from there is.
void TestNumericEdit::leavingByReason_data()
{
    QTest::addColumn<int>("reason"); // the menu bar's reason: to the menu bar, else to the other field
    QTest::addColumn<QString>("then"); // where the focus goes next: "", "field" or "back"
    QTest::addColumn<int>("leaves");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << "" << 1;
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << "" << 1;
    QTest::newRow("click") << int(Qt::MouseFocusReason) << "" << 1;
    QTest::newRow("program") << int(Qt::OtherFocusReason) << "" << 1;
    // In this row and the next the focus goes to the other field just as with Tab, so only the
    // reason given can make the difference between 0 and 1.
    QTest::newRow("menu") << int(Qt::PopupFocusReason) << "" << 0;
    QTest::newRow("other window") << int(Qt::ActiveWindowFocusReason) << "" << 0;
    QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason) << "" << 0;
    QTest::newRow("menu bar, back") << int(Qt::MenuBarFocusReason) << "back" << 0;
    QTest::newRow("menu bar, then a field") << int(Qt::MenuBarFocusReason) << "field" << 1;
}

void TestNumericEdit::leavingByReason()
{
    QFETCH(int, reason);
    QFETCH(QString, then);
    QFETCH(int, leaves);
    QWidget window;
    NumericEdit edit(2, m_us, &window);
    NumericEdit other(2, m_us, &window);
    QMenuBar menuBar(&window);
    menuBar.addMenu(QStringLiteral("&File"));
    window.show();
    // A widget has the focus only in the active window; without this the hasFocus() check below
    // could not hold.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy left(&edit, &NumericEdit::left);
    edit.setFocus(Qt::TabFocusReason);
    QVERIFY(edit.hasFocus());
    const bool toMenuBar = reason == Qt::MenuBarFocusReason;
    // The cast gives both branches the common type QWidget *, which the conditional operator
    // cannot find by itself for two unrelated pointer types.
    QWidget *target = toMenuBar ? static_cast<QWidget *>(&menuBar) : &other;
    target->setFocus(static_cast<Qt::FocusReason>(reason));
    // The column holds the final count, so a move to the menu bar must give 0 at this point even
    // in the row that ends at 1.
    QCOMPARE(left.count(), toMenuBar ? 0 : leaves);
    if (then == QLatin1String("field"))
        other.setFocus(Qt::MouseFocusReason);
    else if (then == QLatin1String("back"))
        edit.setFocus(Qt::MenuBarFocusReason);
    QCOMPARE(left.count(), leaves);
    // Leaving the field again later counts once more, and only then.
    if (then == QLatin1String("back")) {
        // A trip to the menu bar still held as pending after the return would show here as a count
        // other than 1.
        other.setFocus(Qt::TabFocusReason);
        QCOMPARE(left.count(), 1);
    }
}

// Ctrl+X cuts as the edit menu's Cut does: what stays keeps its decimals.
void TestNumericEdit::cutByKey_data()
{
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    // Erasing everything keeps the separator and puts zeros for the decimals, while the clipboard
    // gets the selected text as it was.
    QTest::newRow("all") << 0 << ".00" << "1234.56";
    QTest::newRow("decimals") << 4 << "1234.00" << ".56";
    QTest::newRow("whole part") << 2 << "12.00" << "34.56";
}

void TestNumericEdit::cutByKey()
{
    QFETCH(int, selectFrom);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    // Text left by an earlier row must not pass for this row's result.
    QApplication::clipboard()->clear();
    QWidget window;
    NumericEdit edit(2, m_us, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setText(QStringLiteral("1234.56"));
    // The second argument is a length. The text has 7 characters, so a start of 4 selects the 3
    // characters .56, up to the end.
    edit.setSelection(selectFrom, 7 - selectFrom);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// The edit menu's commands; erasing follows the field's rules.
void TestNumericEdit::editMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    // The empty clipboard column checks that Delete, unlike Cut, copies nothing; it relies on the
    // clipboard being cleared first.
    QTest::newRow("delete all") << "Delete" << 0 << ".00" << "";
    QTest::newRow("delete decimals") << "Delete" << 4 << "1234.00" << "";
    QTest::newRow("cut decimals") << "Cut" << 4 << "1234.00" << ".56";
    QTest::newRow("copy") << "Copy" << 0 << "1234.56" << "1234.56";
}

void TestNumericEdit::editMenu()
{
    QFETCH(QString, command);
    QFETCH(int, selectFrom);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QApplication::clipboard()->clear();
    QWidget window;
    NumericEdit edit(2, m_us, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setText(QStringLiteral("1234.56"));
    edit.setSelection(selectFrom, 7 - selectFrom);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    // The event is handled before this call returns, so the test counts on a menu that is opened
    // without waiting for a choice; a blocking exec() would hold it here.
    QApplication::sendEvent(&edit, &event);
    auto *menu = edit.findChild<QMenu *>(QStringLiteral("editMenu"));
    QVERIFY(menu);
    QStringList captions;
    QAction *chosen = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // Drops a shortcut shown behind a tab and the mnemonic mark, so that a text like Cu&t,
        // tab, Ctrl+X compares as Cut.
        const QString caption = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        captions << caption;
        if (caption == command)
            chosen = a;
    }
    QCOMPARE(captions, (QStringList{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    // Leaves the test if no caption matched, before the null pointer would be used below.
    QVERIFY(chosen && chosen->isEnabled());
    chosen->trigger();
    menu->close();
    QCOMPARE(edit.text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

// Creates the QApplication that widgets and clipboard need. The moc include after it is required
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestNumericEdit)
#include "tst_numericedit.moc"
