// The command surface of the main window: menus, shortcut menu, toolbar,
// links, help and the dialogs, each reaching its handler.
#include "fakehelp.h"
#include "mainwindowfixture.h"

#include "branding/branding.h"
#include "grid/amortization.h"
#include "ui/aboutbox.h"
#include "ui/loangridview.h"
#include "ui/schedulewindow.h"
#include "ui/disclaimerwindow.h"
#include "ui/urllabel.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QToolButton>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The captions of a menu's items in order, separators as "-", submenus by
// their caption.
QStringList captions(const QMenu *menu)
{
    // The text keeps its & mnemonic marks, so the expected lists must spell them too. Hidden or
    // disabled items are listed like the others.
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

// Returns null when no caption matches and also when the matching item has no submenu, so callers
// must check the result. The first match wins.
QMenu *submenuOf(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action->menu();
    return nullptr;
}

// Closes the next modal dialog of the given type with its Close button and
// reports what it saw.
template <typename Dialog>
struct ModalCloser {
    // The pointers clear themselves when a dialog is destroyed. The list's size thus tells how
    // many dialogs were met, and isNull() on an entry tells whether that one is gone.
    QList<QPointer<QDialog>> seen;
    // Call this before the action that opens the dialog: the timer fires when events are next
    // handled, which has to happen while the dialog is up and the triggering call has not yet
    // returned. Each call serves one dialog, and the closer must outlive the timer because the
    // callback uses its members.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<Dialog *>(modal);
            if (!dialog) {
                // A modal window of another type is closed so that it cannot hold up the test. It
                // is not recorded, so the caller's check on the size of seen fails.
                if (modal)
                    modal->close();
                return;
            }
            // Recorded before the click, since closing may destroy the dialog.
            seen << QPointer<QDialog>(dialog);
            // The template keyword is needed because the type of dialog depends on the template
            // parameter. A dialog without a button of that name is rejected instead.
            if (auto *close = dialog->template findChild<QAbstractButton *>(QStringLiteral("btnClose")))
                close->click();
            else
                dialog->reject();
        });
    }
};

} // namespace

// Qt Test pairs each name_data() slot with the slot called name: the first fills a table and the
// second runs once per row, reading its columns with QFETCH. Every test builds its own
// MainWindowFixture, so neither a window nor saved settings carry over from one row to the next.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void mainMenu_data();
    void mainMenu();
    void shortcutMenuAndToolbar();
    void menuBarExtensionPicture_data();
    void menuBarExtensionPicture();
    void rightClickOpensShortcutMenu_data();
    void rightClickOpensShortcutMenu();
    void links_data();
    void links();
    void help_data();
    void help();
    void closingQuitsHelp();
    void aboutTwiceFreshInstances();
    void disclaimerFromToolbarAndMenu_data();
    void disclaimerFromToolbarAndMenu();
    void shortcutMenuOffersTheCellsSchedule_data();
    void shortcutMenuOffersTheCellsSchedule();
    void updateCenterFromHelpMenu();
    void exitSavesFromEachPlace_data();
    void exitSavesFromEachPlace();
};

void TestCommands::mainMenu_data()
{
    QTest::addColumn<QString>("path"); // menu captions from the bar, joined by '>'
    QTest::addColumn<QStringList>("items");

    QTest::newRow("File") << "&File" << QStringList{"Prin&t Setup...", "&Print", "-", "E&xit"};
    QTest::newRow("Internet") << "&Internet" << QStringList{"&Orvanta on the Web", "Contact Orvanta by &Email"};
    // The caption of the first step must match the menu bar exactly, & included, and each later
    // step must match an item of the menu before it.
    QTest::newRow("Orvanta on the Web") << "&Internet>&Orvanta on the Web"
                                        << QStringList{"&Home Page", "&Tessaly Page", "-", "&Suggestion Box"};
    QTest::newRow("Contact by mail") << "&Internet>Contact Orvanta by &Email"
                                     << QStringList{"&Send Suggestions", "Contact &Tech Support"};
    QTest::newRow("Help") << "&Help"
                          << QStringList{"&Contents", "-", "&Search for Help On...", "&How to Use Help", "-",
                                         "Contact Tech Support by &Email", "-", "Check for &Update ...", "-",
                                         "&Disclaimer...", "&About..."};
    // The only item here is captioned with the mail address itself; links() checks what triggering
    // it opens.
    QTest::newRow("Tech support by mail") << "&Help>Contact Tech Support by &Email" << QStringList{kSupportMail};
}

void TestCommands::mainMenu()
{
    QFETCH(QString, path);
    QFETCH(QStringList, items);
    MainWindowFixture f;
    MainWindow &w = f.start();
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(bar, (QStringList{"&File", "&Internet", "&Help"}));

    // For example "&Help>Contact Tech Support by &Email" gives two steps: the first is looked up
    // in the bar, the second in the Help menu by submenuOf().
    const QStringList steps = path.split(QLatin1Char('>'));
    QMenu *menu = nullptr;
    for (QAction *a : w.menuBar()->actions())
        if (a->text() == steps[0])
            menu = a->menu();
    // The test on menu stops the walk at the first step that is not found, so submenuOf() never
    // gets a null menu and the check below reports the failure.
    for (qsizetype i = 1; menu && i < steps.size(); ++i)
        menu = submenuOf(menu, steps[i]);
    QVERIFY(menu);
    QCOMPARE(captions(menu), items);
}

void TestCommands::shortcutMenuAndToolbar()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    QCOMPARE(captions(w.commands()->shortcutMenu),
             (QStringList{"Amortization &Schedule", "-", "&Print Preview", "&About...", "-", "E&xit"}));
    QCOMPARE(w.findChild<QAction *>(QStringLiteral("Contents1"))->shortcut(), QKeySequence(Qt::Key_F1));
    // The strings are the status tips, with their leading space. The tooltip is the same text
    // trimmed, so " Print Preview" in the status bar is "Print Preview" over the button.
    const QList<QPair<QToolButton *, QString>> buttons{{w.commands()->printButton, " Print Preview"},
                                                       {w.commands()->disclaimerButton, " Disclaimer"},
                                                       {w.commands()->helpButton, " Help"},
                                                       {w.commands()->exitButton, " Exit"}};
    // Left edges in the order of the buttons above, matched by index, so a new button needs an
    // entry in both lists. The third button, for instance, must be at x 96, y 4, and 25 wide by 24
    // high.
    const int lefts[] = {9, 53, 96, 576};
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton *b = buttons[i].first;
        QCOMPARE(b->statusTip(), buttons[i].second);
        QCOMPARE(b->toolTip(), buttons[i].second.trimmed());
        QCOMPARE(b->geometry(), QRect(lefts[i], 4, 25, 24));
        // Without a focus policy a click on the toolbar leaves the keyboard focus in the field
        // being edited.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(!b->icon().isNull());
    }
    // Only the toolbar buttons have tooltips, and they come after 500 ms.
    QCOMPARE(w.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    QVERIFY(w.inputPanel()->field(LoanField::Loan)->toolTip().isEmpty());
    QVERIFY(w.gridView()->toolTip().isEmpty());
    // The print commands go together; Print Setup is never disabled.
    w.setPrintingAllowed(false);
    QVERIFY(!w.commands()->shortcutPrintAction->isEnabled() && !w.commands()->printAction->isEnabled() && !w.commands()->printButton->isEnabled());
    QVERIFY(w.commands()->printSetupAction->isEnabled());
}

// The menu bar's extension button (shown when its menus do not fit) gets
// its picture when it is first drawn: the style's own, at every size.
void TestCommands::menuBarExtensionPicture_data()
{
    // A QStyle::StandardPixmap held as int; the test casts it back.
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("fromBar"); // the bar's own button, else the style asked directly
    QTest::addColumn<int>("side");
    // Three rows for each of three sizes, nine in all. The size is part of the row's name to keep
    // the names distinct.
    for (const int side : {8, 16, 32}) {
        QTest::newRow(qPrintable(QStringLiteral("bar's button %1").arg(side)))
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true << side;
        QTest::newRow(qPrintable(QStringLiteral("horizontal %1").arg(side)))
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false << side;
        QTest::newRow(qPrintable(QStringLiteral("vertical %1").arg(side)))
            << int(QStyle::SP_ToolBarVerticalExtensionButton) << false << side;
    }
}

void TestCommands::menuBarExtensionPicture()
{
    QFETCH(int, which);
    QFETCH(bool, fromBar);
    QFETCH(int, side);
    MainWindowFixture f;
    MainWindow &w = f.start();
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    QIcon icon = QApplication::style()->standardIcon(pixmap);
    if (fromBar) {
        // This is the object name Qt itself gives the extension button, so the lookup depends on
        // Qt's internals.
        auto *button = w.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        icon = button->icon();
    }
    // The application's style must be a proxy: the picture it hands out is compared with the one
    // from the style beneath it.
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(style);
    // The ratio of 1.0 makes the image's size independent of the screen's scaling.
    const QImage expected = style->baseStyle()->standardIcon(pixmap).pixmap(QSize(side, side), 1.0).toImage();
    QVERIFY(!expected.isNull());
    QVERIFY(!icon.isNull());
    // Compared with the size of the base style's picture and not with side, because an icon may
    // offer a smaller picture than was asked for.
    QCOMPARE(icon.actualSize(QSize(side, side)), expected.size());
    QCOMPARE(icon.pixmap(QSize(side, side), 1.0).toImage(), expected);
}

void TestCommands::rightClickOpensShortcutMenu_data()
{
    // An object name for findChild(), except "grid", which stands for the grid's viewport.
    QTest::addColumn<QString>("where");
    QTest::newRow("grid") << "grid";
    QTest::newRow("radio item") << "rgLoan_2";
    QTest::newRow("input panel") << "inputPanel";
    QTest::newRow("toolbar strip") << "Panel1";
}

void TestCommands::rightClickOpensShortcutMenu()
{
    QFETCH(QString, where);
    MainWindowFixture f;
    MainWindow &w = f.start();
    QWidget *target = where == QLatin1String("grid") ? w.gridView()->viewport() : w.findChild<QWidget *>(where);
    QVERIFY(target);
    // Carries the same point twice, in the target's own coordinates and in screen coordinates. Qt
    // hands a context menu event that a widget ignores on to its parent, so the handler need not
    // sit on the target itself.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    QTRY_VERIFY(w.commands()->shortcutMenu->isVisible());
    w.commands()->shortcutMenu->hide();
}

void TestCommands::links_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("address");
    QTest::newRow("home page") << "mnuInternetWebHome" << kMakerSite;
    QTest::newRow("product page") << "mnuInternetWebApplication" << kProductPage;
    QTest::newRow("suggestion page") << "SuggestionBox1" << kSuggestionPage;
    QTest::newRow("send suggestions") << "SendSuggestions1" << QStringLiteral("mailto:") + kSuggestionMail;
    QTest::newRow("tech support, Internet menu") << "ContactTechSupport1" << QStringLiteral("mailto:") + kSupportMail;
    QTest::newRow("tech support, Help menu") << "SupportEmailAddress1" << QStringLiteral("mailto:") + kSupportMail;
}

void TestCommands::links()
{
    QFETCH(QString, action);
    QFETCH(QString, address);
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.findChild<QAction *>(action)->trigger();
    // The whole list is compared, so one trigger must open this address and no other.
    QCOMPARE(f.platform.shell.openedUrls, QStringList{address});
}

void TestCommands::help_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("command");
    QTest::newRow("Help > Contents") << "Contents1" << int(HelpCommand::Contents);
    QTest::newRow("toolbar help button") << "btnHelp" << int(HelpCommand::Contents);
    QTest::newRow("F1") << "F1" << int(HelpCommand::Contents);
    QTest::newRow("Search for Help On") << "SearchforHelpOn1" << int(HelpCommand::PartialKey);
    QTest::newRow("How to Use Help") << "HowtoUseHelp1" << int(HelpCommand::HelpOnHelp);
}

void TestCommands::help()
{
    QFETCH(QString, how);
    QFETCH(int, command);
    // Declared before the fixture, so it exists before the window is made and is destroyed after
    // it.
    FakeHelp help;
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The key goes to an input field and not to the window, so the shortcut has to work while a
    // field is being edited.
    if (how == QLatin1String("F1"))
        QTest::keyClick(w.inputPanel()->field(LoanField::Interest), Qt::Key_F1);
    else if (how == QLatin1String("btnHelp"))
        w.commands()->helpButton->click();
    else
        w.findChild<QAction *>(how)->trigger();
    // Checked first, because a failed comparison leaves the test before requests[0] is read from
    // an empty list.
    QCOMPARE(help.viewer.requests.size(), 1);
    QCOMPARE(int(help.viewer.requests[0].command), command);
    QCOMPARE(help.viewer.requests[0].helpFile, f.appPath() + QStringLiteral("vendax.qhc"));
}

void TestCommands::closingQuitsHelp()
{
    FakeHelp help;
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.commands()->helpButton->click();
    w.close();
    // Order and number both count: one request to open, then one to quit. Help is opened first
    // here, so closing without it is not covered.
    QCOMPARE(help.viewer.commands(), (QList<HelpCommand>{HelpCommand::Contents, HelpCommand::Quit}));
}

void TestCommands::aboutTwiceFreshInstances()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    ModalCloser<AboutBox> closer;
    closer.arm();
    w.findChild<QAction *>(QStringLiteral("About1"))->trigger();
    // The first timer is spent, so the closer is armed again for the second dialog.
    closer.arm();
    w.commands()->shortcutAboutAction->trigger();
    QCOMPARE(closer.seen.size(), 2);
    // Each was destroyed when its display ended.
    QVERIFY(closer.seen[0].isNull());
    QVERIFY(closer.seen[1].isNull());
}

void TestCommands::disclaimerFromToolbarAndMenu_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("toolbar") << false;
    QTest::newRow("Help menu") << true;
}

void TestCommands::disclaimerFromToolbarAndMenu()
{
    QFETCH(bool, fromMenu);
    MainWindowFixture f;
    MainWindow &w = f.start();
    ModalCloser<DisclaimerWindow> closer;
    closer.arm();
    if (fromMenu)
        w.findChild<QAction *>(QStringLiteral("disclaimerAction"))->trigger();
    else
        w.commands()->disclaimerButton->click();
    // No waiting is needed: by the time the trigger or click returns, the closer has run and the
    // dialog has been destroyed.
    QCOMPARE(closer.seen.size(), 1);
    QVERIFY(closer.seen[0].isNull());
}

// The shortcut menu over a data cell, or from the keyboard on the grid's
// current cell, opens that cell's schedule; elsewhere its item is disabled.
void TestCommands::shortcutMenuOffersTheCellsSchedule_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("offered");
    // How far the window really is from where the program was last told it
    // is: a window manager may move a window's frame without saying so (an
    // X11 program under Xwayland in Weston), and then the event's screen
    // position and the widgets' idea of theirs disagree.
    QTest::addColumn<QPoint>("untold");
    // With this offset the event still holds the true point within the widget, but its screen
    // position lies 77 to the right and 145 below. Code that maps the screen position back would
    // land on another place than column 2, row 3.
    const QPoint moved(77, 145);
    QTest::newRow("pointer on a data cell") << "mouse" << 2 << 3 << true << QPoint();
    QTest::newRow("pointer on a header") << "mouse" << 0 << 3 << false << QPoint();
    QTest::newRow("menu key on the current cell") << "keyboard" << 5 << 8 << true << QPoint();
    QTest::newRow("menu key on the corner") << "keyboard" << 0 << 0 << false << QPoint();
    // There is no cell for -1, -1; the point computed from it is replaced in the panel branch of
    // the test.
    QTest::newRow("pointer on the input panel") << "panel" << -1 << -1 << false << QPoint();
    QTest::newRow("pointer on a data cell, window moved untold") << "mouse" << 2 << 3 << true << moved;
    QTest::newRow("pointer on the input panel, window moved untold") << "panel" << -1 << -1 << false << moved;
}

void TestCommands::shortcutMenuOffersTheCellsSchedule()
{
    QFETCH(QString, how);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, offered);
    QFETCH(QPoint, untold);
    MainWindowFixture f;
    MainWindow &w = f.start();
    QWidget *target = w.gridView()->viewport();
    // The model takes the row first, while the grid's own calls and scheduleForCell() take the
    // column first. Column 0 and row 0 are the headers.
    QPoint at = w.gridView()->visualRect(w.gridView()->model()->index(row, column)).center();
    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse;
    if (how == QLatin1String("keyboard")) {
        w.gridView()->setFocus(Qt::TabFocusReason);
        w.gridView()->setCurrentCell(column, row);
        // Keyboard events go to the widget with the focus, the view, whereas pointer events go to
        // its viewport.
        target = w.gridView();
        reason = QContextMenuEvent::Keyboard;
    } else if (how == QLatin1String("panel")) {
        target = w.inputPanel();
        at = QPoint(5, 5);
    }
    QContextMenuEvent event(reason, at, target->mapToGlobal(at) + untold);
    QApplication::sendEvent(target, &event);
    QTRY_VERIFY(w.commands()->shortcutMenu->isVisible());
    QCOMPARE(w.commands()->shortcutScheduleAction->isEnabled(), offered);
    // Triggering the action from code does not close the menu, so it is hidden by hand first.
    w.commands()->shortcutMenu->hide();
    if (!offered)
        return;
    w.commands()->shortcutScheduleAction->trigger();
    QVERIFY(w.scheduleWindow() && w.scheduleWindow()->isVisible());
    // Worked out afresh from the panel's present inputs and the same cell, so a schedule opened
    // for a different loan, payment or number of payments is noticed.
    const Schedule expected = scheduleForCell(w.inputPanel()->inputs(), w.regional(), column, row);
    QCOMPARE(w.scheduleWindow()->schedule().terms.loan, expected.terms.loan);
    QCOMPARE(w.scheduleWindow()->schedule().terms.payment, expected.terms.payment);
    QCOMPARE(w.scheduleWindow()->schedule().paymentCount(), expected.paymentCount());
}

void TestCommands::updateCenterFromHelpMenu()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // Nothing leaves this machine: the page is asked of a closed local port.
    w.updateChecker().setHomeUrl(QStringLiteral("http://127.0.0.1:9/Vendax.htm"));
    ModalCloser<UpdateCenter> closer;
    closer.arm();
    w.commands()->updateAction->trigger();
    QCOMPARE(closer.seen.size(), 1);
    QVERIFY(closer.seen[0].isNull());
}

void TestCommands::exitSavesFromEachPlace_data()
{
    // Object names: the two menu items are found as actions, while the toolbar's is pressed
    // through its button.
    QTest::addColumn<QString>("place");
    QTest::newRow("File menu") << "mnuFileExit";
    QTest::newRow("shortcut menu") << "mnuPopExit";
    QTest::newRow("toolbar") << "btnExit";
}

void TestCommands::exitSavesFromEachPlace()
{
    QFETCH(QString, place);
    MainWindowFixture f;
    MainWindow &w = f.start();
    // Leaving the field with Tab finishes the entry before the program is told to exit.
    f.typeAndLeave(w.inputPanel()->field(LoanField::Loan), QStringLiteral("321000.00"));
    if (place == QLatin1String("btnExit"))
        w.commands()->exitButton->click();
    else
        w.findChild<QAction *>(place)->trigger();
    QVERIFY(!w.isVisible());
    // The amount typed as 321000.00 is saved without its decimals. The line end in the pattern
    // matters: without it, 321000.00 or 3210000 would match as well. On failure the whole settings
    // file is printed.
    QVERIFY2(f.readIni().contains("Loan=321000\n"), f.readIni().constData());
}

// Supplies a main() that creates the QApplication and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
