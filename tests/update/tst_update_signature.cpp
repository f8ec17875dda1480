// The signature check of downloaded files, against keys and signatures made
// by the minisign tool itself.

#include "localweb.h"

#include "update/signature.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;
using namespace tessaly::testing;

// Each row writes a file, signs it with one of two generated keys, may then alter the file or the
// signature, and checks the verdict of verifyMinisign. The reason must be empty exactly when the
// signature is accepted. The same bytes then go through MinisignDigest in pieces, and
// verifyMinisignDigest must agree in both verdict and reason. initTestCase() has to come first,
// since verify() takes the secret keys from the folder it fills.
class TestUpdateSignature : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verify_data();
    void verify();

private:
    QTemporaryDir m_dir;
    QString m_makerPub;
    QString m_otherPub;
};

void TestUpdateSignature::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The names given here double as values of the signer column: verify() opens the signer's name
    // plus ".key" in the same folder.
    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    m_otherPub = Minisign::generate(m_dir.path(), QStringLiteral("other"));
    QVERIFY(!m_makerPub.isEmpty());
    QVERIFY(!m_otherPub.isEmpty());
}

void TestUpdateSignature::verify_data()
{
    QTest::addColumn<QString>("signer");  // "maker" or "other"
    QTest::addColumn<bool>("legacy");     // the older, not prehashed form
    QTest::addColumn<QString>("change");  // what happens after signing
    QTest::addColumn<QString>("key");     // "file", "line", "other", "none", "garbage"
    QTest::addColumn<QString>("signedAs"); // the trusted comment signed; null: minisign's own
    QTest::addColumn<bool>("valid");

    // Every row is checked as the update 1.6.08 published as setup.exe.
    const QString update = QStringLiteral("tessaly-update 1.6.08 setup.exe");
    QTest::newRow("prehashed, key file") << "maker" << false << "" << "file" << update << true;
    QTest::newRow("prehashed, base64 line only") << "maker" << false << "" << "line" << update << true;
    // The legacy form signs the whole file as one message: never taken.
    QTest::newRow("legacy form") << "maker" << true << "" << "file" << update << false;
    QTest::newRow("file changed after signing") << "maker" << false << "file" << "file" << update << false;
    QTest::newRow("legacy, file changed") << "maker" << true << "file" << "file" << update << false;
    QTest::newRow("file grown after signing") << "maker" << false << "append" << "file" << update << false;
    // Signed for 1.6.06 and edited afterwards to say 1.6.08, so the text alone matches what is
    // asked for. Only the signature over the comment can expose the edit.
    QTest::newRow("old comment edited to name this update")
        << "maker" << false << "comment" << "file" << "tessaly-update 1.6.06 setup.exe" << false;
    QTest::newRow("signature bit flipped") << "maker" << false << "signature" << "file" << update << false;
    QTest::newRow("signed with another key") << "other" << false << "" << "file" << update << false;
    QTest::newRow("checked against another key") << "maker" << false << "" << "other" << update << false;
    QTest::newRow("no key set") << "maker" << false << "" << "none" << update << false;
    QTest::newRow("key is not a key") << "maker" << false << "" << "garbage" << update << false;
    QTest::newRow("signature file truncated") << "maker" << false << "truncate" << "file" << update << false;
    QTest::newRow("signature file empty") << "maker" << false << "empty" << "file" << update << false;
    QTest::newRow("signature is an HTML page") << "maker" << false << "html" << "file" << update << false;
    // A valid signature of the maker, but for something else.
    QTest::newRow("comment names another version")
        << "maker" << false << "" << "file" << "tessaly-update 1.6.06 setup.exe" << false;
    QTest::newRow("comment names another file")
        << "maker" << false << "" << "file" << "tessaly-update 1.6.08 readme.txt" << false;
    QTest::newRow("comment of a read-me document")
        << "maker" << false << "" << "file" << "tessaly-readme 1.6.08 setup.exe" << false;
    QTest::newRow("comment with a blank more") << "maker" << false << "" << "file" << (update + " ") << false;
    QTest::newRow("legacy, comment names another version")
        << "maker" << true << "" << "file" << "tessaly-update 1.6.06 setup.exe" << false;
    QTest::newRow("no comment of ours") << "maker" << false << "" << "file" << QString() << false;
}

void TestUpdateSignature::verify()
{
    QFETCH(QString, signer);
    QFETCH(bool, legacy);
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, signedAs);
    QFETCH(bool, valid);

    // The data tag gives each row a file of its own. The name on disk therefore differs from the
    // setup.exe of the expected comment, which shows that the name checked comes from the comment
    // argument and not from the path.
    const QString file = m_dir.filePath(QStringLiteral("setup-%1.exe").arg(QTest::currentDataTag()));
    const QString sigPath = file + QStringLiteral(".minisig");
    QByteArray content(5000, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + 3);
    QVERIFY(writeFile(file, content));
    QVERIFY(Minisign::sign(m_dir.filePath(signer + QStringLiteral(".key")), file, sigPath, signedAs, legacy));
    // The branches below change either the file on disk or this copy in memory. The .minisig file
    // itself stays as minisign wrote it.
    QByteArray signature = readFile(sigPath);
    QVERIFY(!signature.isEmpty());

    if (change == QLatin1String("file")) {
        // Byte 100 is 100 * 7 + 3 = 703, which is 191 as a byte; flipping its lowest bit makes it
        // 190. The length stays 5000, so only the content can give the change away.
        content[100] = char(content[100] ^ 1);
        QVERIFY(writeFile(file, content));
    } else if (change == QLatin1String("append")) {
        QVERIFY(writeFile(file, content + "x"));
    } else if (change == QLatin1String("comment")) {
        // Without this check a signature lacking the text would pass through replace() unchanged,
        // and the row would no longer test an edited comment.
        QVERIFY(signature.contains("trusted comment: tessaly-update 1.6.06 setup.exe\n"));
        signature.replace("trusted comment: tessaly-update 1.6.06", "trusted comment: tessaly-update 1.6.08");
    } else if (change == QLatin1String("signature")) {
        QList<QByteArray> lines = signature.split('\n');
        // The second line holds two bytes of algorithm, eight of key id and then the 64 bytes of
        // the signature. Byte 20 lies in the signature, so the key id still matches and the
        // refusal has to come from the signature itself.
        QByteArray raw = QByteArray::fromBase64(lines[1]);
        raw[20] = char(raw[20] ^ 0x10);
        lines[1] = raw.toBase64();
        signature = lines.join('\n');
    } else if (change == QLatin1String("truncate")) {
        signature.truncate(signature.indexOf("trusted comment"));
    } else if (change == QLatin1String("empty")) {
        signature.clear();
    } else if (change == QLatin1String("html")) {
        signature = "<HTML><BODY>Not Found</BODY></HTML>\n";
    }

    QString publicKey;
    if (key == QLatin1String("file"))
        publicKey = m_makerPub;
    else if (key == QLatin1String("line"))
        publicKey = m_makerPub.split(QLatin1Char('\n')).value(1);
    else if (key == QLatin1String("other"))
        publicKey = m_otherPub;
    else if (key == QLatin1String("garbage"))
        publicKey = QStringLiteral("untrusted comment: x\nnot base64 at all");

    const QString comment = QStringLiteral("tessaly-update 1.6.08 setup.exe");
    QString reason;
    QCOMPARE(verifyMinisign(file, signature, publicKey, comment, &reason), valid);
    QCOMPARE(reason.isEmpty(), valid);
    // Two of these rows also have a changed file or a wrong comment. The legacy form must still be
    // the reason given, ahead of those.
    if (legacy && key == QLatin1String("file"))
        QCOMPARE(reason, QStringLiteral("the signature is of the legacy form, which is not accepted"));

    // The same bytes hashed as a download arrives, in uneven pieces, give
    // the same answer for the same reason.
    const QByteArray onDisk = readFile(file);
    MinisignDigest digest;
    // The pieces are 1, 4, 13, 40, 121, 364, 1093 and 3280 bytes, 4916 together; the ninth is cut
    // by std::min to the 84 left of 5000. The position moves on by the old piece before the piece
    // grows, so no byte is skipped or hashed twice.
    for (qsizetype at = 0, piece = 1; at < onDisk.size(); at += piece, piece = piece * 3 + 1)
        digest.add(onDisk.constData() + at, std::min(piece, onDisk.size() - at));
    QString digestReason;
    QCOMPARE(verifyMinisignDigest(digest.result(), signature, publicKey, comment, &digestReason), valid);
    QCOMPARE(digestReason, reason);
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_update_signature.moc"
