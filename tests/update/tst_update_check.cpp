// The update component reads its version page from a real web server on
// 127.0.0.1: relocations and redirect pages, failures of every kind, the
// wait window and the error hook.

#include "updateweb.h"

#include <QLabel>

using namespace tessaly;
using namespace tessaly::testing;

// Calls the checker directly, without the Update Center. readVersionPage() returns once the
// reading is over and ends in one of three ways: true with the page filled in, false with
// lastError() set, or an exception that goes through guarded() into the error chain. The tests
// tell these apart by the shown messages, the errors recorded for the application and the server's
// request count.
class TestUpdateCheck : public UpdateWebFixture {
    Q_OBJECT
private slots:
    void getInfo_data();
    void getInfo();
    void redirectPageStandsAlone();
    void httpsIsSpoken();
    void activeReadsNothing();
    void waitWindow();
    void dateErrorReachesApplication();
    void busyDuringWait();
    void busyAtStart();
    void otherErrorsPassOn();
};

// An expected message list holds "caption|text" entries. An HTTP status other than 200 is shown as
// its number while lastError() takes the reason phrase; a failure without such a status is shown
// as 404. Giving up on pages that name each other shows no message at all.
void TestUpdateCheck::getInfo_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<int>("idleTimeout");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("messages");

    // The base address ends with a slash, so page names are appended directly.
    const QString P = base();
    const QString closed = QStringLiteral("http://127.0.0.1:%1/Vendax.htm").arg(closedPort());
    const QStringList none;
    const QStringList bare404{"Tessaly|404"};
    QTest::newRow("newer version") << P + "newer.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("same version") << P + "same.htm" << 10000 << true << "" << "1.6.07" << none;
    QTest::newRow("page not found") << P + "missing.htm" << 10000 << false << "Not Found" << "" << bare404;
    // The phrase is deliberately not the standard one for 410, which proves that lastError()
    // repeats what the server sent and does not look the number up. %20 is the encoded space of
    // the request path.
    QTest::newRow("server's own reason phrase")
        << P + "status/410/Gone%20Fishing" << 10000 << false << "Gone Fishing" << "" << QStringList{"Tessaly|410"};
    QTest::newRow("server error") << P + "status/500/Internal%20Server%20Error" << 10000 << false
                                  << "Internal Server Error" << "" << QStringList{"Tessaly|500"};
    QTest::newRow("closed port") << closed << 10000 << false << refused() << "" << bare404;
    // The test program's own getaddrinfo answers for the .invalid domain, so this row fails
    // quickly and without asking a name server.
    QTest::newRow("host name that does not resolve")
        << "http://update.tessaly.invalid/Vendax/Vendax.htm" << 10000 << false
        << "can't resolve hostname to IP address" << "" << bare404;
    // Only 200 is the page; any other answer is the server's status.
    QTest::newRow("302 without Location") << P + "status/302/Found" << 10000 << false << "Found" << ""
                                          << QStringList{"Tessaly|302"};
    QTest::newRow("300 without Location") << P + "status/300/Multiple%20Choices" << 10000 << false
                                          << "Multiple Choices" << "" << QStringList{"Tessaly|300"};
    QTest::newRow("304 Not Modified") << P + "status/304/Not%20Modified" << 10000 << false << "Not Modified" << ""
                                      << QStringList{"Tessaly|304"};
    QTest::newRow("201 Created") << P + "status/201/Created" << 10000 << false << "Created" << ""
                                 << QStringList{"Tessaly|201"};
    QTest::newRow("204 No Content") << P + "status/204/No%20Content" << 10000 << false << "No Content" << ""
                                    << QStringList{"Tessaly|204"};
    QTest::newRow("relocation followed") << P + "redirect/newer.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("page sent in chunks") << P + "chunked/newer.htm" << 10000 << true << "" << "1.6.08" << none;
    // Up to 100 header fields (the length is one) in up to 64 KiB are taken.
    QTest::newRow("99 header fields and the length")
        << P + "many-headers/99/10" << 10000 << true << "" << "1.6.08" << none;
    // 60 fields of 1000 bytes come to about 60000, which stays under 65536 and under 100 fields.
    QTest::newRow("60 header fields of 1 KB") << P + "many-headers/60/1000" << 10000 << true << "" << "1.6.08"
                                              << none;
    // With the length this makes 101 fields, one more than is taken, although their total size is
    // small.
    QTest::newRow("100 header fields and the length")
        << P + "many-headers/100/10" << 10000 << false
        << "The server's headers are larger than 64 KiB or have more than 100 fields" << "" << bare404;
    // 66 times 1000 is already 66000 and so above 65536, while the number of fields is still well
    // below 100. This row therefore meets the size limit alone.
    QTest::newRow("66 header fields of 1 KB")
        << P + "many-headers/66/1000" << 10000 << false
        << "The server's headers are larger than 64 KiB or have more than 100 fields" << "" << bare404;
    // This loop is made of HTTP relocations and ends with a 404 message. The rows below loop
    // through the contents of pages that were read successfully: they give the same lastError()
    // but show nothing.
    QTest::newRow("relocation loop") << P + "loop/a" << 10000 << false << "Too many redirects" << "" << bare404;
    QTest::newRow("page names another page") << P + "pageA.htm" << 10000 << true << "" << "1.6.09" << none;
    QTest::newRow("pages naming each other") << P + "loopA.htm" << 10000 << false << "Too many redirects" << ""
                                             << none;
    QTest::newRow("page naming itself") << P + "self.htm" << 10000 << false << "Too many redirects" << "" << none;
    // This row and the next stand on both sides of the limit: a check reads up to eight pages in a
    // row, and a ninth makes it give up.
    QTest::newRow("chain of 8 pages") << P + "chain/8.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("chain of 9 pages") << P + "chain/9.htm" << 10000 << false << "Too many redirects" << "" << none;
    // The short idle timeout belongs to this row, where the server never answers; the others allow
    // 10000 so that a slow machine doesn't fail them.
    QTest::newRow("silent server times out") << P + "hang" << 300 << false << "Connection timed out" << "" << bare404;
    // The server's page is read, but the file address it names is refused without being opened.
    // The check fails and shows a 404 message.
    QTest::newRow("page naming a local file")
        << P + "tofile.htm" << 10000 << false << "Unsupported address: file:///etc/passwd" << "" << bare404;
}

void TestUpdateCheck::getInfo()
{
    QFETCH(QString, home);
    QFETCH(int, idleTimeout);
    QFETCH(bool, ok);
    QFETCH(QString, lastError);
    QFETCH(QString, version);
    QFETCH(QStringList, messages);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, home);
    info.setIdleTimeout(idleTimeout);
    // The return value and isActive() must agree: a checker is active exactly when it holds a page
    // that was read successfully.
    QCOMPARE(info.readVersionPage(), ok);
    QCOMPARE(info.isActive(), ok);
    QCOMPARE(info.lastError(), lastError);
    QCOMPARE(info.page().version, version);
    QCOMPARE(platform.messages.texts(), messages);
    QVERIFY(!info.client()->isBusy());
    // These failures are reported through the return value and lastError(); none may reach the
    // application's error handler as an exception.
    QVERIFY(errorTexts(*m_application).isEmpty());
    // A failed check leaves no partial result. This matters most for the rows where pages were
    // read before the check gave up, such as the chain of nine: nothing from those pages may
    // remain.
    if (!ok) {
        QVERIFY(info.page().productName.isEmpty());
        QVERIFY(info.page().downloadUrl.isEmpty());
        QVERIFY(info.page().readMe.isEmpty());
        QVERIFY(info.page().runParams.isEmpty());
        QVERIFY(info.page().date.isNull());
    }
    // Plain-text messages: the bare status has no icon and the title as caption.
    for (const ShownMessage &m : platform.messages.shown) {
        QCOMPARE(m.icon, MessageIcon::None);
        QCOMPARE(m.buttons, MessageButtons::Ok);
    }
}

// A page that names another page is replaced by it as a whole, not merged with it: a field missing
// from the second page ends up empty even if the first one had it.
void TestUpdateCheck::redirectPageStandsAlone()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("pageA.htm"));
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.09"));
    QCOMPARE(info.page().productName, QStringLiteral("second page"));
    QVERIFY(info.page().author.isEmpty()); // the first page's author does not stand

    // A separate checker reads a page with all fields filled in, so that none of its values can
    // come from the check above.
    UpdateChecker full;
    configure(full, base() + QStringLiteral("newer.htm"));
    QVERIFY(full.readVersionPage());
    QCOMPARE(full.page().productName, QStringLiteral("Tessaly"));
    QCOMPARE(full.page().author, QStringLiteral("Orvanta Software"));
    QCOMPARE(full.page().dateText, QStringLiteral("March 3, 1999"));
    // The page keeps the date twice: dateText as the server wrote it, and date parsed from it.
    QCOMPARE(full.page().date, QDate(1999, 3, 3));
    QCOMPARE(full.page().downloadUrl, base() + QStringLiteral("setup.exe"));
    QCOMPARE(full.downloadFileName(), QStringLiteral("setup.exe"));
    QCOMPARE(full.page().runParams, kRunParams);
    QVERIFY(full.isNewVersion());
}

void TestUpdateCheck::httpsIsSpoken()
{
    // Our server speaks plain HTTP only: an https:// home address is taken
    // and the client opens TLS with it, which that server cannot answer.
    FakePlatform platform;
    UpdateChecker info;
    // The scheme is in capitals on purpose: it has to be recognised regardless of case, and
    // homeUrl() has to keep the spelling it was given.
    configure(info, QStringLiteral("HTTPS://127.0.0.1:%1/newer.htm").arg(m_server.port()));
    QVERIFY(info.homeUrl().startsWith(QStringLiteral("HTTPS://")));
    const qsizetype requests = m_server.requests().size();
    QVERIFY(!info.readVersionPage());
    // Looks for "SSL" alone, because the rest of the text comes from the TLS library.
    QVERIFY2(info.lastError().contains(QStringLiteral("SSL")), qPrintable(info.lastError()));
    QCOMPARE(m_server.requests().size(), requests); // no plain GET ever reached it
    QCOMPARE(platform.messages.texts(), QStringList{"Tessaly|404"});
}

void TestUpdateCheck::activeReadsNothing()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    QVERIFY(info.readVersionPage());
    const qsizetype requests = m_server.requests().size();
    const qsizetype windows = m_windows.size();

    // The checker is active, so this returns true from the page it already holds, without a
    // request or a wait window.
    QVERIFY(info.readVersionPage());
    QCOMPARE(m_server.requests().size(), requests);
    QCOMPARE(m_windows.size(), windows);

    // An address with an unsupported scheme is ignored: the old home address stays, and so does
    // the page read from it.
    info.setHomeUrl(QStringLiteral("ftp://www.orvanta.example/Vendax.htm"));
    QVERIFY(info.isActive());
    QCOMPARE(info.homeUrl(), base() + QStringLiteral("newer.htm"));
    // A new address that is accepted drops the held page, because that page came from the old
    // address. The next call has to read again.
    info.setHomeUrl(base() + QStringLiteral("same.htm"));
    QVERIFY(!info.isActive());
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.07"));
    QCOMPARE(m_server.requests().size(), requests + 1);

    // Clears the held page without changing the address, which forces a new read. That makes two
    // requests since the count was taken: one for the new address and one for this.
    info.setActive(false);
    QVERIFY(info.readVersionPage());
    QCOMPARE(m_server.requests().size(), requests + 2);
}

void TestUpdateCheck::waitWindow()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("chain/3.htm"));
    QList<QPointer<QDialog>> seen;
    QStringList texts;
    // Called each time the wait window is run, so once per page of the chain. A failing QCOMPARE
    // in here leaves just this lambda; the check goes on, but the test is recorded as failed.
    m_extraHook = [&](QDialog *window) {
        seen << window;
        texts << window->findChild<QLabel *>(QStringLiteral("waitLabel"))->text();
        QCOMPARE(window->size(), QSize(240, 100));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
        QVERIFY(window->isModal());
    };
    QVERIFY(info.readVersionPage());
    // One window for the whole chain of three pages, gone when it ends.
    QCOMPARE(m_windows, (QStringList{"Please Wait", "Please Wait", "Please Wait"}));
    QCOMPARE(texts, (QStringList{"Checking For Update...", "Checking For Update...", "Checking For Update..."}));
    QCOMPARE(seen.size(), 3);
    QVERIFY(seen[0] == seen[1] && seen[1] == seen[2]);
    // QPointer turns null when its object is deleted, so this shows that the window was destroyed
    // and not merely hidden.
    QVERIFY(seen[0].isNull());
}

void TestUpdateCheck::dateErrorReachesApplication()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("baddate.htm"));
    // The second round shows that the failed read was not kept: the page is read again and the
    // same error arrives again.
    for (int round = 0; round < 2; ++round) {
        bool returned = false;
        // guarded() catches the exception and passes it to the error chain. It leaves
        // readVersionPage() before the assignment, so returned stays false.
        guarded(nullptr, [&] {
            info.readVersionPage();
            returned = true;
        });
        QVERIFY(!returned);
        QVERIFY(!info.isActive());
        // The recorder is not emptied between the rounds, so the expected list is one copy of the
        // text after the first and two after the second.
        QCOMPARE(errorTexts(*m_application), QStringList(round + 1, "convert: Invalid argument to date encode"));
    }
    QVERIFY(platform.messages.shown.isEmpty());
}

// The extra hook runs inside the wait window's event loop, where modalwatch.h wraps it in
// guarded(). The exception from startGet() is therefore caught there and sent down the error
// chain, and does not unwind through the event loop.
void TestUpdateCheck::busyDuringWait()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // A second request while the page is being read: the client's own error,
    // reported by the component's hook, which then takes itself out.
    m_extraHook = [&](QDialog *) { info.client()->startGet(); };
    QVERIFY(!info.readVersionPage());
    QCOMPARE(info.lastError(), QStringLiteral("HTTP component is busy"));
    QCOMPARE(platform.messages.texts(),
             QStringList{"Exception|Error retrieving update information.\rException: HTTP component is busy."});
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Warning);
    QVERIFY(info.page().version.isEmpty());
    QVERIFY(!info.client()->isBusy());

    // Delivered by hand to see who takes it: with the component's hook out of the chain, the error
    // goes through to the application.
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("after"))));
    QCOMPARE(errorTexts(*m_application), QStringList{"http: after"});

    // The client is free again, and the next retrieval puts the hook back.
    m_extraHook = nullptr;
    // The extra hook is cleared first, as it would otherwise disturb this read in the same way.
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.08"));
    // The same kind of error is now taken by the component again: the application's list doesn't
    // grow, and a second message is shown.
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("again"))));
    QCOMPARE(errorTexts(*m_application), QStringList{"http: after"});
    QCOMPARE(platform.messages.shown.size(), 2);
    QCOMPARE(platform.messages.shown[1].text, QStringLiteral("Error retrieving update information.\rException: again."));
}

void TestUpdateCheck::busyAtStart()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("same.htm"));
    // The client doesn't exist before the first check, so a successful read comes first. It also
    // puts the component's hook in place, and setActive(false) then makes the next call read
    // again.
    QVERIFY(info.readVersionPage());
    info.setActive(false);

    info.client()->setUrl(base() + QStringLiteral("hang"));
    // Keeps the client occupied with a request that the server doesn't answer.
    info.client()->startGet();
    bool returned = false;
    // Unlike in busyDuringWait(), the error is thrown by readVersionPage() itself, before any
    // waiting, so the call doesn't return. The component's hook still takes it from the chain, and
    // the application sees nothing.
    guarded(nullptr, [&] {
        info.readVersionPage();
        returned = true;
    });
    QVERIFY(!returned);
    QCOMPARE(info.lastError(), QStringLiteral("HTTP component is busy"));
    QCOMPARE(platform.messages.texts(),
             QStringList{"Exception|Error retrieving update information.\rException: HTTP component is busy."});
    // Handling the error also ended the hanging request, so the client can be used again.
    QVERIFY(!info.client()->isBusy());
    QVERIFY(errorTexts(*m_application).isEmpty());
}

void TestUpdateCheck::otherErrorsPassOn()
{
    FakePlatform platform;
    {
        UpdateChecker info;
        configure(info, base() + QStringLiteral("same.htm"));
        // The read puts the component's hook into the chain; without it the next line would reach
        // the application anyway and prove nothing.
        QVERIFY(info.readVersionPage());
        // The hook takes only the client's busy error; a different exception passes through to the
        // application and shows no message.
        guarded(nullptr, [] { throw std::runtime_error("not ours"); });
        QCOMPARE(errorTexts(*m_application), QStringList{"other: not ours"});
        QVERIFY(platform.messages.shown.isEmpty());
    }
    // Destroyed: its hook is gone from the chain.
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("late"))));
    // While the checker existed, its hook would have turned this error into a message. Now it
    // arrives at the application, so the destructor must have taken the hook out; one left behind
    // would refer to a destroyed object.
    QCOMPARE(errorTexts(*m_application), (QStringList{"other: not ours", "http: late"}));
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
