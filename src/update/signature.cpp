#include "signature.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace tessaly {

namespace {

constexpr qsizetype kAlgorithmBytes = 2;
constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kPublicKeyFileBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype kSignatureLineBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES;
constexpr qsizetype kMaxSignatureFile = 16 * 1024;

const QByteArray kUntrusted = "untrusted comment:";
const QByteArray kTrusted = "trusted comment: ";

bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

bool decodeBase64(const QByteArray &text, qsizetype expected, QByteArray *out)
{
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != expected)
        return false;
    *out = result.decoded;
    return true;
}

QList<QByteArray> textLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool hashFile(QFile &file, unsigned char digest[crypto_generichash_BYTES_MAX])
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray chunk;
    while (!(chunk = file.read(1 << 16)).isEmpty())
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(chunk.constData()), chunk.size());
    if (file.error() != QFileDevice::NoError)
        return false;
    crypto_generichash_final(&state, digest, crypto_generichash_BYTES_MAX);
    return true;
}

} // namespace

bool verifyMinisign(const QString &filePath, const QByteArray &signatureText, const QString &publicKey,
                    const QString &trustedComment, QString *reason)
{
    if (sodium_init() < 0)
        return fail(reason, QStringLiteral("the signature library does not start"));

    // The public key: the base64 line of a key file, with or without its
    // comment line.
    QByteArray keyLine;
    for (const QByteArray &line : textLines(publicKey.toUtf8())) {
        if (!line.trimmed().isEmpty() && !line.startsWith(kUntrusted))
            keyLine = line;
    }
    QByteArray key;
    if (keyLine.isEmpty() || !decodeBase64(keyLine, kPublicKeyFileBytes, &key) || !key.startsWith("Ed"))
        return fail(reason, QStringLiteral("no valid public key is set"));
    const QByteArray keyId = key.mid(kAlgorithmBytes, kKeyIdBytes);
    const auto *pk = reinterpret_cast<const unsigned char *>(key.constData() + kAlgorithmBytes + kKeyIdBytes);

    if (signatureText.size() > kMaxSignatureFile)
        return fail(reason, QStringLiteral("the signature file is malformed"));
    const QList<QByteArray> lines = textLines(signatureText);
    if (lines.size() != 4 || !lines[0].startsWith(kUntrusted) || !lines[2].startsWith(kTrusted))
        return fail(reason, QStringLiteral("the signature file is malformed"));
    QByteArray signature, globalSignature;
    if (!decodeBase64(lines[1], kSignatureLineBytes, &signature) ||
        !decodeBase64(lines[3], crypto_sign_BYTES, &globalSignature))
        return fail(reason, QStringLiteral("the signature file is malformed"));

    const QByteArray algorithm = signature.left(kAlgorithmBytes);
    const bool prehashed = algorithm == "ED";
    if (!prehashed && algorithm != "Ed")
        return fail(reason, QStringLiteral("the signature uses an unknown algorithm"));
    if (signature.mid(kAlgorithmBytes, kKeyIdBytes) != keyId)
        return fail(reason, QStringLiteral("the signature was made with another key"));
    const auto *sig = reinterpret_cast<const unsigned char *>(signature.constData() + kAlgorithmBytes + kKeyIdBytes);

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(reason, QStringLiteral("the file cannot be read"));
    bool valid = false;
    if (prehashed) {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        if (!hashFile(file, digest))
            return fail(reason, QStringLiteral("the file cannot be read"));
        valid = crypto_sign_verify_detached(sig, digest, sizeof digest, pk) == 0;
    } else {
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail(reason, QStringLiteral("the file cannot be read"));
        valid = crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char *>(content.constData()),
                                            content.size(), pk) == 0;
    }
    if (!valid)
        return fail(reason, QStringLiteral("the signature does not match the file"));

    // The trusted comment is signed together with the file signature.
    const QByteArray comment = lines[2].mid(kTrusted.size());
    QByteArray signedComment(reinterpret_cast<const char *>(sig), crypto_sign_BYTES);
    signedComment += comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(globalSignature.constData()),
                                    reinterpret_cast<const unsigned char *>(signedComment.constData()),
                                    signedComment.size(), pk) != 0)
        return fail(reason, QStringLiteral("the trusted comment does not match its signature"));
    // Only now is the comment the signer's word, and it must name this file.
    if (comment != trustedComment.toUtf8())
        return fail(reason, QStringLiteral("the signature is for \"%1\", not for \"%2\"")
                                .arg(QString::fromUtf8(comment), trustedComment));
    return true;
}

} // namespace tessaly
