// releaseBackingStoreWhenClosed: a closed window's store shrinks to a pixel
// once the program next waits; a window shown again first keeps it, and one
// reopened paints into a store of its whole size again.
#include "platform/memory.h"

#include <QBackingStore>
#include <QTest>
#include <QWidget>

using namespace tessaly;

class TestMemory : public QObject {
    Q_OBJECT

private slots:
    void closedWindowStore_data()
    {
        QTest::addColumn<bool>("reshownAtOnce");
        QTest::addColumn<bool>("reopenedLater");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QSize>("store");
        // The whole size must match the resize in the test body, or the rows that keep or regain
        // the store fail.
        const QSize whole(320, 200), pixel(1, 1);
        QTest::newRow("closed") << false << false << false << pixel;
        QTest::newRow("shown again before the program waits") << true << false << true << whole;
        QTest::newRow("reopened after it let go") << false << true << true << whole;
    }

    void closedWindowStore()
    {
        QFETCH(bool, reshownAtOnce);
        QFETCH(bool, reopenedLater);
        QFETCH(bool, visible);
        QFETCH(QSize, store);
        QWidget window;
        window.resize(320, 200);
        // Registered before the window is first shown, so the hide further down is already
        // watched.
        releaseBackingStoreWhenClosed(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Paints at once instead of at some later event, so the store exists at the window's size
        // before the checks.
        window.repaint();
        QVERIFY(window.backingStore());
        QCOMPARE(window.backingStore()->size(), QSize(320, 200));

        window.hide();
        // Hide and show follow each other with no event handled between them; that is the case in
        // which the store must survive.
        if (reshownAtOnce)
            window.show();
        // Stands for the program going back to wait: work put off by the hide runs here.
        QCoreApplication::processEvents();
        if (reopenedLater) {
            // Proves that the store really shrank first; otherwise the row would also pass with a
            // store that was never released.
            QCOMPARE(window.backingStore()->size(), QSize(1, 1));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.repaint();
        }
        QCOMPARE(window.isVisible(), visible);
        QCOMPARE(window.backingStore()->size(), store);
    }

    void otherWindowsKeepTheirStore()
    {
        // Both windows go through the same steps and only one is registered, so a different result
        // can come only from the registration.
        QWidget watched, other;
        releaseBackingStoreWhenClosed(&watched);
        for (QWidget *w : {&watched, &other}) {
            w->resize(200, 100);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->repaint();
            w->hide();
        }
        // One pass after both are hidden, so a release that reached too far would hit the second
        // window too.
        QCoreApplication::processEvents();
        QCOMPARE(watched.backingStore()->size(), QSize(1, 1));
        QCOMPARE(other.backingStore()->size(), QSize(200, 100));
    }
};

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
