// The link label: which text reaches the shell, its colours under the mouse,
// and its "Copy" menu.
#include "fakeplatform.h"
#include "ui/urllabel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

// Drives a UrlLabel by key, mouse, accessibility action and direct call, then checks which URLs
// reached the fake shell and which colour the text has. shownLabel builds and shows the label
// inside a plain window, so it must run before textColour or any other use of m_label. A function
// ending in _data supplies rows to its namesake, which runs once for each row, and cleanup
// destroys the window after each run. Where a test has a FakePlatform, it is a local made before
// the label and gone by cleanup, so the label outlives it.
class TestUrlLabel : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child; valid only from shownLabel until cleanup.
    UrlLabel *m_label = nullptr;

    // Takes the caption first, whereas openLink takes the target first; both are strings, so a
    // swap still compiles.
    UrlLabel &shownLabel(const QString &caption, const QString &target);
    QColor textColour() const { return m_label->palette().color(QPalette::WindowText); }

private slots:
    void cleanup();
    void keys_data();
    void keys();
    void accessibleLink();
    void activation_data();
    void activation();
    void failingShellIsSilent();
    void pressAndRelease_data();
    void pressAndRelease();
    void looks();
    void copyFromMenu();
};

// Qt Test calls this after each test function and each data row, also when a failed check left the
// function early.
void TestUrlLabel::cleanup()
{
    m_window.reset();
}

UrlLabel &TestUrlLabel::shownLabel(const QString &caption, const QString &target)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 60);
    m_label = new UrlLabel(m_window.get());
    m_label->setText(caption);
    m_label->setTarget(target);
    // The label is 200 by 16 whatever its caption, so a click at (5, 5) lands on it even in the
    // rows with an empty caption.
    m_label->setGeometry(10, 10, 200, 16);
    m_window->show();
    // Only a warning, because QVERIFY returns without a value and this function has to return a
    // reference.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    return *m_label;
}

void TestUrlLabel::keys_data()
{
    // A row's values must have exactly the column's type, hence the casts to int here and back to
    // Qt::Key in keys().
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
}

// Tab reaches the link and Enter or Space opens it, as a click does.
void TestUrlLabel::keys()
{
    QFETCH(int, key);
    QFETCH(bool, opens);
    FakePlatform platform;
    UrlLabel &label = shownLabel(QStringLiteral("www.orvanta.example"), QStringLiteral("https://www.orvanta.example/"));
    QVERIFY(label.focusPolicy() & Qt::TabFocus);
    m_window->activateWindow();
    label.setFocus(Qt::TabFocusReason);
    // Activation and focus may arrive later through the event loop, so this waits before the key
    // is sent.
    QTRY_VERIFY(label.hasFocus());
    QTest::keyClick(&label, static_cast<Qt::Key>(key));
    // Comparing the whole list also catches a key that opens the link twice.
    QCOMPARE(platform.shell.openedUrls,
             opens ? QStringList{QStringLiteral("https://www.orvanta.example/")} : QStringList{});
}

// A screen reader meets a link named by its caption, whose press action
// opens it.
void TestUrlLabel::accessibleLink()
{
    FakePlatform platform;
    UrlLabel &label = shownLabel(QStringLiteral("www.orvanta.example"), QStringLiteral("https://www.orvanta.example/"));
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(link && link->actionInterface());
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("www.orvanta.example"));
    QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Retried while events are processed, so the action may open the link after doAction has
    // returned.
    QTRY_COMPARE(platform.shell.openedUrls, QStringList{QStringLiteral("https://www.orvanta.example/")});
}

void TestUrlLabel::activation_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("opened");

    const QString site = QStringLiteral("https://www.orvanta.example/");
    QTest::newRow("target wins over caption") << site << "www.orvanta.example" << QStringList{site};
    QTest::newRow("target passed untrimmed")
        << "  https://www.orvanta.example/ " << "caption" << QStringList{"  https://www.orvanta.example/ "};
    QTest::newRow("mail target") << "mailto:comments@orvanta.example" << "comments@orvanta.example"
                                 << QStringList{"mailto:comments@orvanta.example"};
    QTest::newRow("empty target: caption") << "" << "www.orvanta.example" << QStringList{"www.orvanta.example"};
    QTest::newRow("blank target: caption untrimmed")
        << "   " << " www.orvanta.example  " << QStringList{" www.orvanta.example  "};
    QTest::newRow("tabs and newlines count as blanks") << "\t\n" << "x.example" << QStringList{"x.example"};
    // The expected list is empty, not a list holding one empty string: the shell must not be
    // called at all.
    QTest::newRow("both empty: nothing") << "" << "" << QStringList{};
    QTest::newRow("both blank: nothing") << "  " << " \t " << QStringList{};
}

// The same rule through the shell's openLink, activate() and a real click.
void TestUrlLabel::activation()
{
    QFETCH(QString, target);
    QFETCH(QString, caption);
    QFETCH(QStringList, opened);

    FakePlatform platform;
    // Tried first without a widget, so a failure here points to the rule itself and not to the
    // label.
    openLink(target, caption);
    QCOMPARE(platform.shell.openedUrls, opened);

    // The fake adds to its list, so without clearing, the next comparison would also see the URL
    // opened before.
    platform.shell.openedUrls.clear();
    UrlLabel &label = shownLabel(caption, target);
    label.activate();
    QCOMPARE(platform.shell.openedUrls, opened);

    platform.shell.openedUrls.clear();
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(platform.shell.openedUrls, opened);
    QVERIFY(platform.messages.shown.isEmpty());
}

// The shell's answer is not looked at: no message when nothing opens it.
void TestUrlLabel::failingShellIsSilent()
{
    FakePlatform platform;
    platform.shell.result = false;
    UrlLabel &label = shownLabel("comments@orvanta.example", "mailto:comments@orvanta.example");
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    // The recorded URL proves that the shell was asked, so the missing message is not due to a
    // click that went astray.
    QCOMPARE(platform.shell.openedUrls, QStringList{"mailto:comments@orvanta.example"});
    QVERIFY(platform.messages.shown.isEmpty());
}

void TestUrlLabel::pressAndRelease_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("purpleWhileHeld");
    QTest::addColumn<int>("opens");

    QTest::newRow("left click") << Qt::LeftButton << QPoint(20, 5) << true << 1;
    // Relative to the label, (250, 40) lies beyond its 200 by 16 area: the press colours the link,
    // but the release opens nothing.
    QTest::newRow("left, let go off the link") << Qt::LeftButton << QPoint(250, 40) << true << 0;
    QTest::newRow("middle button") << Qt::MiddleButton << QPoint(20, 5) << false << 0;
}

void TestUrlLabel::pressAndRelease()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, purpleWhileHeld);
    QFETCH(int, opens);

    FakePlatform platform;
    UrlLabel &label = shownLabel("www.orvanta.example", "https://www.orvanta.example/");
    QCOMPARE(textColour(), UrlLabel::linkColor());
    // Press and release are sent separately so that the held state can be checked between them.
    QTest::mousePress(&label, button, {}, QPoint(20, 5));
    QCOMPARE(textColour(), purpleWhileHeld ? UrlLabel::pressedColor() : UrlLabel::linkColor());
    QCOMPARE(label.isPressed(), purpleWhileHeld);
    QVERIFY(platform.shell.openedUrls.isEmpty()); // pressing alone opens nothing
    QTest::mouseRelease(&label, button, {}, releaseAt);
    QCOMPARE(textColour(), UrlLabel::linkColor());
    QVERIFY(!label.isPressed());
    QCOMPARE(platform.shell.openedUrls.size(), opens);
}

void TestUrlLabel::looks()
{
    // The tags would make QLabel's default automatic format treat the caption as rich text; plain
    // text shows them literally.
    UrlLabel &label = shownLabel("<b>www.orvanta.example</b>", "https://www.orvanta.example/");
    label.setStatusTip(QStringLiteral(" Click to visit our website ..."));
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(UrlLabel::linkColor(), QColor(Qt::blue));
    QCOMPARE(UrlLabel::pressedColor(), QColor(0x80, 0x00, 0x80));
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(label.toolTip().isEmpty());
    QCOMPARE(label.statusTip(), QStringLiteral(" Click to visit our website ..."));
    QCOMPARE(label.target(), QStringLiteral("https://www.orvanta.example/"));
    // The window's font family and size reach the link; only the underline is its own.
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(11);
    // A child inherits those font attributes it has not set itself. Had the label set a complete
    // font, this size would not reach it.
    m_window->setFont(windowFont);
    QCOMPARE(label.font().pixelSize(), 11);
    QVERIFY(label.font().underline());
}

// A right click offers exactly one item, "Copy", which puts the caption
// (not the target) on the clipboard.
void TestUrlLabel::copyFromMenu()
{
    FakePlatform platform;
    UrlLabel &label = shownLabel("comments@orvanta.example", "mailto:comments@orvanta.example");
    // A known text, so that the final check cannot pass on something already in the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList items;
    bool menuShown = false;
    // Queued before the right click because sendEvent does not return while the menu is open; the
    // timer fires inside the menu's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        menuShown = menu == label.contextMenu();
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            items << action->text();
        if (!menu->actions().isEmpty())
            menu->actions().first()->trigger();
        // Triggering an action from code leaves the menu open; closing it lets sendEvent return.
        menu->close();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &rightClick);
    QVERIFY(menuShown);
    QCOMPARE(items, QStringList{"Copy"});
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("comments@orvanta.example"));
    QVERIFY(platform.shell.openedUrls.isEmpty());
    QCOMPARE(textColour(), UrlLabel::linkColor());
}

QTEST_MAIN(TestUrlLabel)
#include "tst_urllabel.moc"
