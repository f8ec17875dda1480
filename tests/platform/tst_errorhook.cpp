// connectGuarded: a slot connected through it hands what it throws to the
// error chain, as coming from its context, and gets the signal's arguments.
#include "errorrecorder.h"
#include "platform/errorhook.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

class Source : public QObject {
    Q_OBJECT
signals:
    void pinged();
    void sent(int number, const QString &text);
};

// Rethrowing is the only portable way to look into an exception_ptr, and rethrowing a null one is
// undefined. The caller therefore first checks that an error was recorded.
QString thrownText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("(not a std::exception)");
    }
}

} // namespace

class TestErrorHook : public QObject {
    Q_OBJECT
private slots:
    void slotErrorsReachTheChain_data()
    {
        // The columns drive one test body: the first picks the signal, the next two pick how the
        // slot behaves and how it is called, and the last is what the slot must have noted.
        QTest::addColumn<bool>("withArguments");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("received"); // what the slot saw of the signal
        QTest::newRow("throwing slot") << false << true << false << "";
        QTest::newRow("throwing slot, queued") << false << true << true << "";
        QTest::newRow("slot that returns") << false << false << false << "";
        QTest::newRow("throwing slot with the arguments") << true << true << false << "7 seven";
        QTest::newRow("queued slot with the arguments") << true << false << true << "7 seven";
    }

    void slotErrorsReachTheChain()
    {
        QFETCH(bool, withArguments);
        QFETCH(bool, throws);
        QFETCH(bool, queued);
        QFETCH(QString, received);
        ErrorRecorder chain;
        Source source;
        QObject context;
        QString seen;
        // Source and context live in the same thread, so an automatic connection calls the slot
        // inside the emit, while a queued one waits for the event loop.
        const Qt::ConnectionType type = queued ? Qt::QueuedConnection : Qt::AutoConnection;
        if (withArguments) {
            // The slot notes the arguments before it throws, so a throwing row can still expect "7
            // seven" next to its one error. The captured locals outlive the queued call, which is
            // delivered further down in this function.
            QVERIFY(connectGuarded(&source, &Source::sent, &context, [&](int number, const QString &text) {
                seen = QString::number(number) + QLatin1Char(' ') + text;
                if (throws)
                    throw std::runtime_error("the slot failed");
            }, type));
            emit source.sent(7, QStringLiteral("seven"));
        } else {
            QVERIFY(connectGuarded(&source, &Source::pinged, &context, [&] {
                if (throws)
                    throw std::runtime_error("the slot failed");
            }, type));
            emit source.pinged();
        }
        if (queued) {
            // A queued slot that ran during the emit would already show here, as a recorded error
            // or as noted arguments.
            QVERIFY(chain.errors.isEmpty() && seen.isEmpty());
            // Delivers the queued call; without it the comparisons below would run before the
            // slot.
            QCoreApplication::processEvents();
        }
        QCOMPARE(seen, received);
        // A failed comparison leaves the function, so first() below is not reached on an empty
        // list.
        QCOMPARE(chain.errors.size(), throws ? 1 : 0);
        if (throws) {
            QCOMPARE(thrownText(chain.errors.first()), QStringLiteral("the slot failed"));
            // The error comes from the context given, which the hooks may
            // tell apart (the update's hook passes it on).
            QCOMPARE(chain.senders.first(), &context);
        }
    }

    // A slot that takes only the first of the signal's arguments gets it.
    void leadingArgumentsOnly()
    {
        ErrorRecorder chain;
        Source source;
        int number = 0;
        // The source is its own context here, so the recorded sender must be the source. The text
        // argument of the signal is dropped.
        connectGuarded(&source, &Source::sent, &source, [&](int n) {
            number = n;
            throw std::runtime_error("after the number");
        });
        // The emit has to return normally although the slot throws; otherwise the comparisons
        // would not be reached.
        emit source.sent(42, QStringLiteral("ignored"));
        QCOMPARE(number, 42);
        QCOMPARE(chain.errors.size(), 1);
        QCOMPARE(chain.senders.first(), &source);
    }

    // The context ends the connection, as QObject::connect's does.
    void contextEndsTheConnection()
    {
        ErrorRecorder chain;
        Source source;
        int calls = 0;
        // Held by pointer so that the context can be destroyed halfway while the source lives on.
        auto context = std::make_unique<QObject>();
        connectGuarded(&source, &Source::pinged, context.get(), [&] { ++calls; });
        emit source.pinged();
        context.reset();
        emit source.pinged();
        // The first emit counts one and the second finds no connection, so the count stays at 1.
        QCOMPARE(calls, 1);
        QVERIFY(chain.errors.isEmpty());
    }
};

QTEST_MAIN(TestErrorHook)
#include "tst_errorhook.moc"
