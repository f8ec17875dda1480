// What the HTTP client makes of a hop's status line and headers, without a
// server: which relocations it follows, which it refuses, which bodies it
// will not read, and the status and reason it reports for the rest.

#include "update/httpclient.h"

#include <QTest>

using namespace tessaly;

using Step = ReplyConclusion::Step;

// Checks the decision taken after each HTTP hop as a pure function: the hop's address, its reply
// head, the relocations so far and a size limit go in, and one of three steps comes out, which is
// to read the body, follow an address or refuse. Each table row holds one such call with its
// expected step, text, length and error. The two declarations let the enum types travel through
// the table as column values.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(HttpError)

class TestUpdateReply : public QObject {
    Q_OBJECT
private slots:
    void concludeReply_data();
    void concludeReply();
};

// HTTP error statuses are not errors here: a 404 or 410 still ends in ReadBody with
// HttpError::None, and the status and reason tell the rest. Only a refused relocation or a length
// past the limit sets an error.
void TestUpdateReply::concludeReply_data()
{
    QTest::addColumn<QString>("hop");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("sentReason"); // empty: the status line has none
    QTest::addColumn<QByteArray>("location");
    // -1 stands for no announced length, which differs from 0, an announced empty body.
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("relocations"); // followed before this hop
    // -1 means no limit, while 0 is a real limit that a single byte exceeds.
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("text");  // ReadBody: the reason phrase; Follow: the next address; Refuse: why
    QTest::addColumn<qint64>("length"); // ReadBody: the body's length as the client counts on it
    QTest::addColumn<HttpError>("error");

    const QString http = QStringLiteral("http://www.orvanta.example/Vendax/Vendax.htm");
    const QString https = QStringLiteral("https://www.orvanta.example/Vendax/Vendax.htm");
    const QString tooLarge = QStringLiteral("too large for the test");
    const QString insecure = QStringLiteral("Redirect to an insecure address refused");
    const qint64 none = -1;
    // 2^40 does not fit in 32 bits, so the row using it fails if a length is narrowed on its way
    // through. The cast comes before the shift because an int could not hold the result.
    const qint64 terabyte = qint64(1) << 40;
    const auto E = HttpError::None;

    QTest::newRow("200 with its reason") << http << 200 << "OK" << QByteArray() << qint64(120) << false << 0 << none
                                         << Step::ReadBody << "OK" << qint64(120) << E;
    // The standard phrase for 410 is Gone, so this shows that a reason sent by the server is not
    // replaced.
    QTest::newRow("the server's own reason stands") << http << 410 << "Gone Fishing" << QByteArray() << none << false
                                                    << 0 << none << Step::ReadBody << "Gone Fishing" << none << E;
    QTest::newRow("no reason: the standard one") << http << 404 << "" << QByteArray() << none << false << 0 << none
                                                 << Step::ReadBody << "Not Found" << none << E;
    QTest::newRow("no reason for an unknown status") << http << 599 << "" << QByteArray() << none << false << 0 << none
                                                     << Step::ReadBody << "HTTP status 599" << none << E;
    for (const int status : {301, 302, 303, 307, 308}) {
        QTest::addRow("%d followed", status)
            << http << status << "Moved" << QByteArray("/other/page.htm") << none << false << 0 << none << Step::Follow
            << "http://www.orvanta.example/other/page.htm" << none << E;
    }
    // The address is resolved against the hop: next.htm replaces the last part of
    // /Vendax/Vendax.htm, giving /Vendax/next.htm.
    QTest::newRow("relative to the hop's folder")
        << http << 302 << "Found" << QByteArray("next.htm") << none << false << 0 << none << Step::Follow
        << "http://www.orvanta.example/Vendax/next.htm" << none << E;
    QTest::newRow("to another host") << http << 301 << "" << QByteArray("https://mirror.orvanta.example/v.htm") << none
                                     << false << 0 << none << Step::Follow << "https://mirror.orvanta.example/v.htm"
                                     << none << E;
    // Not relocations: the server's answer, read as it came.
    QTest::newRow("300 with a Location") << http << 300 << "Multiple Choices" << QByteArray("/a.htm") << none << false
                                         << 0 << none << Step::ReadBody << "Multiple Choices" << none << E;
    QTest::newRow("304 with a Location") << http << 304 << "" << QByteArray("/a.htm") << none << false << 0 << none
                                         << Step::ReadBody << "Not Modified" << none << E;
    QTest::newRow("302 without a Location") << http << 302 << "" << QByteArray() << qint64(0) << false << 0 << none
                                            << Step::ReadBody << "Found" << qint64(0) << E;
    // A target that is neither http nor https is not refused but ignored: the reply counts as an
    // ordinary answer, with no error and no next address.
    QTest::newRow("relocation to a local file") << http << 302 << "Found" << QByteArray("file:///etc/passwd") << none
                                                << false << 0 << none << Step::ReadBody << "Found" << none << E;
    QTest::newRow("relocation to ftp") << http << 301 << "" << QByteArray("ftp://www.orvanta.example/v.htm") << none
                                       << false << 0 << none << Step::ReadBody << "Moved Permanently" << none << E;
    // Relocations the client will not follow.
    QTest::newRow("https to http refused")
        << https << 302 << "Found" << QByteArray("http://www.orvanta.example/") << none << false << 0 << none
        << Step::Refuse << insecure << none << HttpError::RedirectRefused;
    // The rule against leaving https has to look at the resolved address. /x.htm names no scheme
    // and takes https from the hop.
    QTest::newRow("https to http by a relative address keeps https")
        << https << 302 << "Found" << QByteArray("/x.htm") << none << false << 0 << none << Step::Follow
        << "https://www.orvanta.example/x.htm" << none << E;
    QTest::newRow("http to https followed")
        << http << 307 << "" << QByteArray("https://www.orvanta.example/") << none << false << 0 << none << Step::Follow
        << "https://www.orvanta.example/" << none << E;
    // Seven relocations are already behind this hop, so this is the eighth and the last one
    // allowed.
    QTest::newRow("eighth relocation followed")
        << http << 302 << "" << QByteArray("/9.htm") << none << false << 7 << none << Step::Follow
        << "http://www.orvanta.example/9.htm" << none << E;
    QTest::newRow("ninth relocation refused")
        << http << 302 << "" << QByteArray("/10.htm") << none << false << 8 << none << Step::Refuse
        << "Too many redirects" << none << HttpError::RedirectRefused;
    // Both grounds for refusal apply here, and the insecure address is the one reported, so it has
    // to be tested before the count.
    QTest::newRow("a refused relocation past the limit is still not followed")
        << https << 302 << "" << QByteArray("http://x.example/") << none << false << 8 << none << Step::Refuse
        << insecure << none << HttpError::RedirectRefused;
    // The size limit against the announced length.
    QTest::newRow("length at the limit") << http << 200 << "OK" << QByteArray() << qint64(4096) << false << 0
                                         << qint64(4096) << Step::ReadBody << "OK" << qint64(4096) << E;
    // The limit itself is still allowed, as the row above shows with 4096; 4097 is the first
    // length refused.
    QTest::newRow("length past the limit")
        << http << 200 << "OK" << QByteArray() << qint64(4097) << false << 0 << qint64(4096) << Step::Refuse << tooLarge
        << qint64(-1) << HttpError::TooLarge;
    QTest::newRow("an error page past the limit too")
        << http << 404 << "" << QByteArray() << qint64(5000) << false << 0 << qint64(4096) << Step::Refuse << tooLarge
        << qint64(-1) << HttpError::TooLarge;
    QTest::newRow("limit of nothing") << http << 200 << "OK" << QByteArray() << qint64(1) << false << 0 << qint64(0)
                                      << Step::Refuse << tooLarge << qint64(-1) << HttpError::TooLarge;
    QTest::newRow("no limit") << http << 200 << "OK" << QByteArray() << terabyte << false << 0 << none << Step::ReadBody
                              << "OK" << terabyte << E;
    // With no length to compare, the limit of 10 cannot refuse the reply at this point.
    QTest::newRow("no length announced") << http << 200 << "OK" << QByteArray() << none << false << 0 << qint64(10)
                                         << Step::ReadBody << "OK" << none << E;
    // A chunked body makes the announced 1000000 void: it is neither held against the limit of 10
    // nor passed on, and the length comes out as -1.
    QTest::newRow("chunked: the announced length does not count")
        << http << 200 << "OK" << QByteArray() << qint64(1000000) << true << 0 << qint64(10) << Step::ReadBody << "OK"
        << none << E;
    // The relocation is decided before the size, otherwise 1000000 against a limit of 10 would end
    // in Refuse.
    QTest::newRow("a relocation's body is never weighed")
        << http << 302 << "" << QByteArray("/big.htm") << qint64(1000000) << false << 0 << qint64(10) << Step::Follow
        << "http://www.orvanta.example/big.htm" << none << E;
}

void TestUpdateReply::concludeReply()
{
    QFETCH(QString, hop);
    QFETCH(int, status);
    QFETCH(QString, sentReason);
    QFETCH(QByteArray, location);
    QFETCH(qint64, contentLength);
    QFETCH(bool, chunked);
    QFETCH(int, relocations);
    QFETCH(qint64, sizeLimit);
    QFETCH(Step, step);
    QFETCH(QString, text);
    QFETCH(qint64, length);
    QFETCH(HttpError, error);

    // Filled by position, so the order has to match the members of ReplyHead: status, reason,
    // location, length, chunked.
    const ReplyHead head{status, sentReason, location, contentLength, chunked};
    // The namespace is spelled out because the test slot of the same name hides the function
    // inside this class.
    const ReplyConclusion c =
        tessaly::concludeReply(QUrl(hop), head, relocations, sizeLimit, QStringLiteral("too large for the test"));
    QCOMPARE(c.step, step);
    QCOMPARE(c.error, error);
    // Which fields carry meaning depends on the step, already known to match here. The row's
    // length is compared for ReadBody alone; in Follow and Refuse rows it is just a filler.
    switch (step) {
    case Step::ReadBody:
        QCOMPARE(c.reasonPhrase, text);
        QCOMPARE(c.contentLength, length);
        // A body to read must come with no next address and no refusal reason, so a caller cannot
        // take it for another step.
        QVERIFY(c.next.isEmpty());
        QVERIFY(c.reason.isEmpty());
        break;
    case Step::Follow:
        QCOMPARE(c.next.toString(), text);
        QVERIFY(c.reason.isEmpty());
        break;
    case Step::Refuse:
        QCOMPARE(c.reason, text);
        QVERIFY(c.next.isEmpty());
        break;
    }
}

// Runs without an application object, as the function under test is called directly and nothing
// here waits on an event loop.
QTEST_APPLESS_MAIN(TestUpdateReply)
#include "tst_update_reply.moc"
