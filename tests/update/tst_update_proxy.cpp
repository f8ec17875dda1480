// The update's version page read through a real proxy on 127.0.0.1, over
// HTTP and through the proxy's tunnel for HTTPS, and never through a proxy
// the environment names.

#include "updateweb.h"

#include <QScopeGuard>

using namespace tessaly;
using namespace tessaly::testing;

class TestUpdateProxy : public UpdateWebFixture {
    Q_OBJECT
private slots:
    void proxy_data();
    void proxy();
    void environmentProxyIgnored();
};

void TestUpdateProxy::proxy_data()
{
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<bool>("proxyClosed");
    QTest::addColumn<bool>("tls"); // the page asked for over https, at the server's TLS port
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastError");
    QTest::newRow("through the proxy") << true << false << false << true << "";
    QTest::newRow("proxy port closed") << true << true << false << false << refused();
    QTest::newRow("direct") << false << false << false << true << "";
    // Through a tunnel of the proxy, up to the server's own certificate,
    // which nobody trusts.
    const QString untrusted = QStringLiteral("SSL handshake failed: The certificate is self-signed, and untrusted");
    QTest::newRow("https through the proxy") << true << false << true << false << untrusted;
    QTest::newRow("https direct") << false << false << true << false << untrusted;
}

void TestUpdateProxy::proxy()
{
    QFETCH(bool, useProxy);
    QFETCH(bool, proxyClosed);
    QFETCH(bool, tls);
    QFETCH(bool, ok);
    QFETCH(QString, lastError);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, tls ? QStringLiteral("https://127.0.0.1:%1/via.htm").arg(m_server.tlsPort())
                        : base() + QStringLiteral("via.htm"));
    if (useProxy) {
        info.setProxyHost(QStringLiteral("127.0.0.1"));
        info.setProxyPort(proxyClosed ? closedPort() : m_proxy.port());
    }
    const QByteArray proxyLog = readFile(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    QCOMPARE(info.readVersionPage(), ok);
    QCOMPARE(info.lastError(), lastError);
    if (ok) {
        // The server saw the proxy's Via header exactly when it was used.
        QCOMPARE(info.page().productName.contains(QStringLiteral("tinyproxy")), useProxy);
        QCOMPARE(info.page().productName == QLatin1String("none"), !useProxy);
    }
    if (tls) {
        // The tunnel was asked of the proxy exactly when it was used.
        const QByteArray connect = "CONNECT 127.0.0.1:" + QByteArray::number(m_server.tlsPort());
        QTRY_COMPARE(readFile(m_dir.filePath(QStringLiteral("tinyproxy.log"))).mid(proxyLog.size()).contains(connect),
                     useProxy);
    }
}

void TestUpdateProxy::environmentProxyIgnored()
{
    // Without a proxy of its own the check goes direct, even where the
    // environment names one (here one that nobody listens on).
    const QByteArray nobody = QStringLiteral("http://127.0.0.1:%1").arg(closedPort()).toUtf8();
    const QList<const char *> names{"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char *name : names)
        qputenv(name, nobody);
    const auto restore = qScopeGuard([&] {
        for (const char *name : names)
            qunsetenv(name);
    });

    FakePlatform platform;
    for (const bool tls : {false, true}) {
        UpdateChecker info;
        configure(info, tls ? QStringLiteral("https://127.0.0.1:%1/via.htm").arg(m_server.tlsPort())
                            : base() + QStringLiteral("via.htm"));
        QCOMPARE(info.readVersionPage(), !tls);
        if (tls) {
            // Up to the server's own certificate, not refused by the proxy.
            QCOMPARE(info.lastError(),
                     QStringLiteral("SSL handshake failed: The certificate is self-signed, and untrusted"));
        } else {
            QCOMPARE(info.page().productName, QStringLiteral("none"));
        }
    }
}

QTEST_MAIN(TestUpdateProxy)
#include "tst_update_proxy.moc"
