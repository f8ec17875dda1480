// The About and Disclaimer windows: texts, layout, links and the one way to
// close them; and the pictures they and the toolbar use.
#include "fakeplatform.h"
#include "branding/branding.h"
#include "branding/logo.h"
#include "ui/aboutbox.h"
#include "ui/disclaimerwindow.h"
#include "platform/pictures.h"
#include "ui/urllabel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Only the exact string "About" selects the AboutBox; any other name gives a DisclaimerWindow. The
// caller owns the window, so it is destroyed when the pointer leaves the test's scope, which
// twiceGivesTwoInstances relies on.
std::unique_ptr<QDialog> makeWindow(const QString &which)
{
    if (which == QLatin1String("About"))
        return std::make_unique<AboutBox>();
    return std::make_unique<DisclaimerWindow>();
}

// Searches the whole child tree by object name and gives null when nothing matches;
// captionAndFrame is the test that checks for null, the other callers use the result directly.
QPushButton *closeButton(QDialog *dialog) { return dialog->findChild<QPushButton *>(QStringLiteral("btnClose")); }

// Runs the dialog modally; `action` runs once it is up. Whatever the action
// did, the Close button is clicked afterwards when the window is still open,
// so a failing case never hangs. A mnemonic clicks its button a moment after
// the key (the button is shown pressed first), so an action that should
// close is given until the window has gone or a generous limit has passed.
struct ModalRun {
    // Starts at -1, which is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result
    // that was not filled in from exec() cannot pass for a real one.
    int result = -1;
    // Sampled after the wait for closing, not straight after the action. It keeps its false when
    // the modal loop ends before the sample is taken.
    bool openAfterAction = false;
    // Tells a window closed by the action from one closed by the rescue click; both end exec(), so
    // the result alone does not show the difference.
    bool closedByFallback = false;
};
// exec() blocks until the window closes, so the work is queued beforehand and runs inside the
// dialog's own event loop. The lambdas hold references to locals of this function and to the
// caller's action; the dialog is the context of both timers, so destroying it cancels a shot still
// waiting.
ModalRun runModal(QDialog *dialog, const std::function<void()> &action, bool shouldClose = true)
{
    ModalRun run;
    // Must be queued before exec(), because nothing after that call runs while the window is up.
    QTimer::singleShot(0, dialog, [&] {
        // Keyboard focus exists only in an active window, and the actions send keys to the focus
        // widget. A timeout is only logged, so the action still runs and the caller's own checks
        // decide.
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("dialog did not become active");
        action();
        // The wait keeps processing events, which lets the delayed click of a mnemonic arrive. A
        // window still open after 5000 ms is left to the step below. With shouldClose false there
        // is no wait at all.
        if (shouldClose)
            (void)QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000); // the checks below tell
        // A second zero timer lets the event loop turn once more before the state is read, so
        // events the action posted are handled first.
        QTimer::singleShot(0, dialog, [&] {
            run.openAfterAction = dialog->isVisible();
            // The state is stored before the rescue click, which would otherwise hide that the
            // action had left the window open.
            if (dialog->isVisible()) {
                run.closedByFallback = true;
                closeButton(dialog)->click();
            }
        });
    });
    run.result = dialog->exec();
    return run;
}

// Scans row by row and stops at the first pixel that passes. A null or empty image has no pixels
// to visit and gives false.
bool hasColour(const QImage &image, const std::function<bool(QColor)> &test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}
// Bounds rather than one exact colour, so smoothed edges and shading do not matter. Pure yellow
// (255, 255, 0) passes; white fails on blue, orange (255, 165, 0) on green, and a half-transparent
// yellow on alpha.
bool yellowish(QColor c) { return c.alpha() > 200 && c.red() > 220 && c.green() > 180 && c.blue() < 80; }

} // namespace

// Qt Test runs each private slot as a test, once for every row its matching _data slot adds, and
// QFETCH reads the columns by name and type. The class has no data members: every test builds its
// own window, so rows do not depend on each other. Tests of keys and focus go through runModal;
// those of layout and text read the window without showing it.
class TestInfoWindows : public QObject {
    Q_OBJECT

private slots:
    void captionAndFrame_data();
    void captionAndFrame();
    void texts_data();
    void texts();
    void aboutLines_data();
    void aboutLines();
    void aboutLinks_data();
    void aboutLinks();
    void aboutLogo();
    void disclaimerBoxes_data();
    void disclaimerBoxes();
    void closing_data();
    void closing();
    void twiceGivesTwoInstances_data();
    void twiceGivesTwoInstances();
    void centredOnScreen_data();
    void centredOnScreen();

    // Every control carries its name and something for screen readers.
    void namesForEveryControl_data();
    void namesForEveryControl();
    void pictures_data();
    void pictures();
    void logoLeavesTextClear();
};

// Borrows the rows with the one column "which", so a window added there is covered by this test as
// well. Renaming that column means changing the QFETCH in all the tests that share it.
void TestInfoWindows::centredOnScreen_data()
{
    twiceGivesTwoInstances_data();
}

void TestInfoWindows::namesForEveryControl_data()
{
    twiceGivesTwoInstances_data();
}

void TestInfoWindows::captionAndFrame_data()
{
    // Panel and button are in window coordinates and must fit the client size. In the About window
    // the panel ends at y 233, the button runs from 239 to 264, and the height is 269. The button
    // is centred with the half pixel dropped: (416 - 115) / 2 = 150 and (314 - 115) / 2 = 99.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QRect>("button");
    QTest::newRow("About") << "About" << "About Tessaly, 1.6.07" << QSize(416, 269) << QRect(6, 6, 405, 227)
                           << QRect(150, 239, 115, 25);
    QTest::newRow("Disclaimer") << "Disclaimer" << "Disclaimer" << QSize(314, 184) << QRect(0, 0, 314, 151)
                                << QRect(99, 156, 115, 25);
}

void TestInfoWindows::captionAndFrame()
{
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QRect, panel);
    QFETCH(QRect, button);

    auto window = makeWindow(which);
    QCOMPARE(window->windowTitle(), caption);
    // Size, minimum and maximum all being equal is what makes the window fixed; the size alone
    // would still let the user drag the border.
    QCOMPARE(window->size(), client);
    QCOMPARE(window->minimumSize(), client);
    QCOMPARE(window->maximumSize(), client);
    const Qt::WindowFlags flags = window->windowFlags();
    // CustomizeWindowHint switches off the default title bar buttons, so the hints tested below
    // are absent by choice and the title bar offers no way to close the window.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Arial where installed, otherwise its metric twin, never another face.
    const QString face = QFontInfo(window->font()).family();
    QVERIFY2(face == QLatin1String("Arial") || face == QLatin1String("Liberation Sans"), qPrintable(face));
    // The size is set in pixels, not points, so the fixed label boxes keep fitting whatever the
    // screen's resolution is. A font set in points would report -1 here.
    QCOMPARE(window->font().pixelSize(), 11);

    auto *frame = window->findChild<QFrame *>(QStringLiteral("Panel1"));
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), panel);
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(Qt::white));
    // The white palette colour has no effect by itself; the panel paints it only with this flag
    // on.
    QVERIFY(frame->autoFillBackground());
    QPushButton *close = closeButton(window.get());
    QVERIFY(close);
    QCOMPARE(close->geometry(), button);
    // The ampersand makes Alt+C the mnemonic that closing and twiceGivesTwoInstances press.
    QCOMPARE(close->text(), QStringLiteral("&Close"));
    QVERIFY(!close->icon().isNull());
    // The default button answers Enter even when the focus is on another widget that does not take
    // the key.
    QVERIFY(close->isDefault());
    QCOMPARE(close->parentWidget(), window.get()); // below the panel, not in it
}

void TestInfoWindows::texts_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // The comparison is exact, so the leading blanks and the double blanks inside the sentences
    // are part of the expected text. Adjacent literals are joined without a separator, which is
    // why a piece ends in a blank where the sentence goes on.
    QTest::newRow("About Label3") << "About" << "Label3" << " We invite you to visit our website at,";
    QTest::newRow("About Label12") << "About" << "Label12"
                                   << " We also invite you to contact us with any questions or";
    QTest::newRow("About UrlLabel1") << "About" << "UrlLabel1" << "www.orvanta.example";
    QTest::newRow("About UrlLabel2") << "About" << "UrlLabel2" << "comments@orvanta.example";
    QTest::newRow("Disclaimer Label3")
        << "Disclaimer" << "Label3"
        << "NOTE:  The calculations performed by Tessaly are approximate and provided solely for your "
           "interactive entertainment.  While effort was made to ensure the accuracy of these calculations,";
    QTest::newRow("Disclaimer Label10")
        << "Disclaimer" << "Label10"
        << "there is  NO WARRANTY,  expressed or implied, for the accuracy or applicability of this "
           "information to your particular financial question.";
    QTest::newRow("Disclaimer Label12")
        << "Disclaimer" << "Label12"
        << "Please check with your own financial advisor before making any financial decision.";
}

void TestInfoWindows::texts()
{
    QFETCH(QString, which);
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto window = makeWindow(which);
    // The UrlLabel rows are looked up as QLabel too, which works only as long as UrlLabel derives
    // from it.
    auto *label = window->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // With automatic format detection a text that looks like markup would be laid out as rich
    // text, where runs of blanks collapse.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

// The lines worded for this program: all there, on one line each, black
// (the notice grey), at their places, and inside the panel.
void TestInfoWindows::aboutLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QColor>("colour");
    const QColor black(Qt::black);
    // Positions are relative to the panel. The lines form three blocks with 15 pixels between
    // lines and 30 between blocks: 15, 30, 45, then 75, 90, 105, then 135, 150, 165. The notice
    // stands apart at 204.
    QTest::newRow("Label4") << "Label4" << QPoint(8, 15) << black;
    QTest::newRow("Label5") << "Label5" << QPoint(10, 30) << black;
    QTest::newRow("Label6") << "Label6" << QPoint(10, 45) << black;
    QTest::newRow("Label3") << "Label3" << QPoint(8, 75) << black;
    QTest::newRow("Label7") << "Label7" << QPoint(10, 90) << black;
    QTest::newRow("Label10") << "Label10" << QPoint(10, 105) << black;
    QTest::newRow("Label12") << "Label12" << QPoint(8, 135) << black;
    QTest::newRow("Label1") << "Label1" << QPoint(10, 150) << black;
    QTest::newRow("Label8") << "Label8" << QPoint(10, 165) << black;
    QTest::newRow("Label2 notice") << "Label2" << QPoint(10, 204) << QColor(0x70, 0x70, 0x70); // grey that reads on white
}

void TestInfoWindows::aboutLines()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QColor, colour);
    AboutBox about;
    auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), about.panel);
    QCOMPARE(label->pos(), position);
    // The wording of most lines is left open here; texts compares two of them, Label3 and Label12,
    // word for word.
    QVERIFY(!label->text().trimmed().isEmpty());
    QVERIFY(!label->text().contains(QLatin1Char('\n')));
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(!label->autoFillBackground());
    // Sized to the text (the notice has a box of its own), and the text
    // fits the panel.
    if (name == QLatin1String("Label2")) {
        // The box starts at x 10 and is 388 wide, so it ends at 398, inside the panel's width of
        // 405.
        QCOMPARE(label->size(), QSize(388, 14));
        QVERIFY(label->text().contains(kMakerName));
    } else {
        QCOMPARE(label->size(), label->sizeHint());
    }
    // Measures the text itself, since a label with a fixed box would clip a longer one unnoticed.
    // A line at x 10 may be at most 395 pixels wide in the 405 pixel panel.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) + label->x() <= about.panel->width());
}

void TestInfoWindows::aboutLinks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("hint");
    // The web link sits at y 74, on the line of Label3 at y 75, and continues its sentence. The
    // mail link has a line to itself below Label8. Its target carries the mailto scheme, which the
    // caption checked in texts does not.
    QTest::newRow("web site") << "UrlLabel1" << QRect(195, 74, 118, 14) << kMakerSite
                              << " Click to visit our website ...";
    QTest::newRow("comments mail") << "UrlLabel2" << QRect(10, 184, 168, 14) << "mailto:" + kCommentsMail
                                   << " Click to send email ...";
}

// Each link opens its target on a click, shows its hint only in the status
// line, and copies its caption.
void TestInfoWindows::aboutLinks()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, target);
    QFETCH(QString, hint);

    // Declared before the window, so it outlives it. Its shell records the addresses that a click
    // opens, which the test reads below.
    FakePlatform platform;
    AboutBox about;
    about.show();
    // The click is sent to a widget on screen, so the window has to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *link = about.findChild<UrlLabel *>(name);
    QVERIFY(link);
    QCOMPARE(link->geometry(), geometry);
    QCOMPARE(link->target(), target);
    QCOMPARE(link->statusTip(), hint);
    QVERIFY(link->toolTip().isEmpty());
    QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= geometry.width());
    // The point lies near the left edge and halfway down the 14 pixel height, inside both link
    // boxes.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, 7));
    // Comparing the whole list also shows that one click opens the target once, not twice.
    QCOMPARE(platform.shell.openedUrls, QStringList{target});
    link->copyCaption();
    // The clipboard gets the visible caption, not the target; for the mail link the two differ by
    // the scheme.
    QCOMPARE(QApplication::clipboard()->text(), link->text());
    about.hide();
}

void TestInfoWindows::aboutLogo()
{
    AboutBox about;
    // In the panel the picture spans x 248 to 392 and y 65 to 220, so it shares its area with text
    // lines; hence the stacking check below and the clear strips checked in logoLeavesTextClear.
    QCOMPARE(about.logo->geometry(), QRect(248, 65, 144, 155));
    QCOMPARE(about.logo->parentWidget(), about.panel);
    QCOMPARE(about.logo->pixmap().size(), QSize(144, 155));
    // The text lines are drawn over the logo, not under it.
    const QList<QWidget *> order = about.panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Siblings are painted in the order of the child list, later ones on top, so the first child
    // is the one at the bottom. Creating a label before the logo would put that label under it.
    QCOMPARE(order.first(), static_cast<QWidget *>(about.logo));
}

void TestInfoWindows::disclaimerBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("emphasised");
    // The boxes follow one another without overlap: the first ends at y 67 and the next starts at
    // 69, that one ends at 108 and the last runs from 111 to 139, within the panel's height of
    // 151.
    QTest::newRow("Label3") << "Label3" << QRect(18, 11, 274, 56) << QColor(Qt::black) << false;
    QTest::newRow("Label10") << "Label10" << QRect(18, 69, 277, 39) << QColor(0xc0, 0x00, 0x00) << true; // red that reads on white
    QTest::newRow("Label12") << "Label12" << QRect(27, 111, 258, 28) << QColor(Qt::black) << false;
}

// Centred and wrapped within the box, and the wrapped text fits it.
void TestInfoWindows::disclaimerBoxes()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QColor, colour);
    QFETCH(bool, emphasised);
    DisclaimerWindow disclaimer;
    auto *label = disclaimer.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), disclaimer.panel);
    QCOMPARE(label->geometry(), box);
    QVERIFY(label->wordWrap());
    QVERIFY(label->alignment() & Qt::AlignHCenter);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->font().bold(), emphasised);
    QCOMPARE(label->font().italic(), emphasised);
    QCOMPARE(label->font().pixelSize(), 11);
    // heightForWidth gives the height the text needs when wrapped at the box width. The warning in
    // Label10 is the tightest to judge by eye, since bold type runs wider and may wrap to another
    // line; its limit is 39 pixels.
    QVERIFY2(label->heightForWidth(box.width()) <= box.height(),
             qPrintable(QStringLiteral("needs %1 px").arg(label->heightForWidth(box.width()))));
}

void TestInfoWindows::closing_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    // Seven ways for each of the two windows make 14 rows. The value "handler" matches none of the
    // names compared in closing and so reaches the direct call of dismiss() at the end of its
    // chain.
    for (const char *which : {"About", "Disclaimer"}) {
        QTest::addRow("%s: Esc", which) << which << "Esc" << true;
        QTest::addRow("%s: close request", which) << which << "close" << true;
        QTest::addRow("%s: Alt+C", which) << which << "Alt+C" << true;
        QTest::addRow("%s: Enter", which) << which << "Enter" << true;
        QTest::addRow("%s: Space", which) << which << "Space" << true;
        QTest::addRow("%s: click", which) << which << "click" << true;
        QTest::addRow("%s: dismiss", which) << which << "handler" << true;
    }
}

// The Close button, its mnemonic, Esc and a close request all close the
// window; closing ends the modal display with Cancel.
void TestInfoWindows::closing()
{
    QFETCH(QString, which);
    QFETCH(QString, how);
    QFETCH(bool, closes);

    auto window = makeWindow(which);
    QDialog *dialog = window.get();
    QPushButton *close = closeButton(dialog);
    bool focusOnClose = false;
    const ModalRun run = runModal(dialog, [&] {
        // Stored here and checked after the run: a QVERIFY inside the lambda would return from the
        // lambda only, and the test would go on.
        focusOnClose = QApplication::focusWidget() == close;
        // Esc and Alt+C go to whichever widget has the focus, as real keys would. Enter and Space
        // go straight to the button, so those rows test the button's own handling.
        if (how == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == QLatin1String("Alt+C"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(close, Qt::Key_Return);
        else if (how == QLatin1String("Space"))
            QTest::keyClick(close, Qt::Key_Space);
        else if (how == QLatin1String("click"))
            QTest::mouseClick(close, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            dialog->close();
        else if (auto *about = qobject_cast<AboutBox *>(dialog))
            about->dismiss();
        else
            qobject_cast<DisclaimerWindow *>(dialog)->dismiss();
    }, closes);
    QVERIFY(focusOnClose);
    // A window that had to be closed by the rescue click has openAfterAction set and fails here,
    // even though its result may be the expected one.
    QCOMPARE(run.openAfterAction, !closes);
    QCOMPARE(run.result, int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
}

// Each showing is a fresh window: the first one is gone when the second
// opens, and the second starts as the first did.
void TestInfoWindows::twiceGivesTwoInstances_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("About") << "About";
    QTest::newRow("Disclaimer") << "Disclaimer";
}

void TestInfoWindows::twiceGivesTwoInstances()
{
    QFETCH(QString, which);
    // QPointer turns null when the dialog is destroyed and does not keep it alive. Comparing
    // addresses would prove nothing, as the second window may be allocated where the first one
    // was.
    QPointer<QDialog> first;
    QList<bool> focusOnClose;
    for (int showing = 0; showing < 2; ++showing) {
        auto window = makeWindow(which);
        // The first window is destroyed at the end of the first pass through the loop, so by the
        // second pass the pointer must already be null.
        if (showing == 0)
            first = window.get();
        else
            QVERIFY(first.isNull());
        const ModalRun run = runModal(window.get(), [&] {
            focusOnClose << (QApplication::focusWidget() == closeButton(window.get()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        });
        // Without this check a mnemonic that did nothing would go unnoticed, because runModal
        // closes the window anyway.
        QVERIFY(!run.closedByFallback);
    }
    QVERIFY(first.isNull());
    QCOMPARE(focusOnClose, (QList<bool>{true, true}));
    // Looks through all top-level widgets of the application, so a window left behind by an
    // earlier test in this run is counted too. Each match adds one.
    int left = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        left += qobject_cast<AboutBox *>(widget) || qobject_cast<DisclaimerWindow *>(widget);
    QCOMPARE(left, 0);
}

void TestInfoWindows::centredOnScreen()
{
    QFETCH(QString, which);
    auto window = makeWindow(which);
    // Puts the window in the corner first, so that only centring done when it is shown can pass.
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The available area leaves out taskbars and docks, and the frame geometry below includes the
    // title bar, so it is the whole framed window that has to be centred.
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    const QPoint windowCentre = window->frameGeometry().center();
    // The distance is the sum of both offsets, which allows for rounding when odd sizes are
    // halved: one pixel off each way passes, two and one does not.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                            .arg(windowCentre.x())
                            .arg(windowCentre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
    window->hide();
}

void TestInfoWindows::namesForEveryControl()
{
    QFETCH(QString, which);
    auto window = makeWindow(which);
    QVERIFY(!window->accessibleName().isEmpty());
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    // Keeps the loop from passing on an empty list. Five is what the disclaimer has at the least:
    // the panel, the Close button and three labels.
    QVERIFY(controls.size() >= 5);
    for (QWidget *control : controls) {
        // The class name is reported here because a control without an object name has nothing
        // better to identify it.
        QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestInfoWindows::pictures_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("yellowAt");
    // QIcon::pixmap may return a smaller picture than asked for when the icon has none that large,
    // so the size check in pictures shows that the wanted size is really there.
    auto picture = [](const QIcon &icon, int side) { return icon.pixmap(side, side).toImage(); };
    QTest::newRow("letter i") << picture(disclaimerPicture(), 20) << QSize(20, 20) << QPoint(10, 13);
    QTest::newRow("question mark") << picture(helpPicture(), 20) << QSize(20, 20) << QPoint(4, 10);
    QTest::newRow("door") << picture(closePicture(), 16) << QSize(16, 16) << QPoint(8, 9);
}

void TestInfoWindows::pictures()
{
    QFETCH(QImage, image);
    QFETCH(QSize, size);
    QFETCH(QPoint, yellowAt);
    QCOMPARE(image.size(), size);
    // One pixel known to lie within the drawing is enough to tell a painted picture from an empty
    // one of the right size.
    QVERIFY(yellowish(image.pixelColor(yellowAt)));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // drawn on a transparent ground
}

// The logo leaves the strips under the text lines clear.
void TestInfoWindows::logoLeavesTextClear()
{
    const QImage logo = makerLogoPicture().toImage();
    QCOMPARE(logo.size(), QSize(144, 155));
    // A fully transparent picture would pass the loop below, so some yellow must be present first.
    QVERIFY(hasColour(logo, yellowish));
    // Drawing is allowed only for x from 44 and y from 24 to 137. With the logo at (248, 65) in
    // the panel, row 24 is panel row 89, just below the web link that ends at 88, and row 138 is
    // panel row 203, just above the notice at 204.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            if (x < 44 || y < 24 || y >= 138)
                QVERIFY2(logo.pixelColor(x, y).alpha() == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

// Creates the QApplication the widgets need and runs the tests. The moc output is included after
// it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
