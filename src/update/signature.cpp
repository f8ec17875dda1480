/*
 * Checks a minisign signature over a file or over a digest computed beforehand. readSignature
 * decodes the key and the four-line signature text into a Signature, then checkDigest verifies two
 * signatures with that key: one over the digest, one over the first signature plus the comment.
 * MinisignDigest gathers the digest piece by piece, so a file is never held in memory whole. A
 * check that fails returns false with its text in reason; success leaves reason as it was.
 */
#include "signature.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace tessaly {

namespace {

constexpr qsizetype kAlgorithmBytes = 2;
constexpr qsizetype kKeyIdBytes = 8;
// With libsodium's sizes this is 2 + 8 + 32 = 42 bytes, and a signature line is 2 + 8 + 64 = 74.
constexpr qsizetype kPublicKeyFileBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype kSignatureLineBytes = kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES;
constexpr qsizetype kMaxSignatureFile = 16 * 1024;

const QByteArray kUntrusted = "untrusted comment:";
const QByteArray kTrusted = "trusted comment: ";

// Returns false so that a caller can set the reason and leave in one statement; reason may be
// null.
bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

// Succeeds only for exactly the expected number of bytes, which the fixed offsets used later
// depend on. On failure out keeps its old value.
bool decodeBase64(const QByteArray &text, qsizetype expected, QByteArray *out)
{
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != expected)
        return false;
    *out = result.decoded;
    return true;
}

// Blank lines are dropped at the end only: four lines with a final line break split into five
// pieces and come back as four, while a blank line in between still counts.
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

bool hashFile(QFile &file, MinisignDigest &digest)
{
    QByteArray chunk;
    // read gives an empty array at the end of the file and on an error alike, so the file's error
    // state decides the result afterwards.
    while (!(chunk = file.read(1 << 16)).isEmpty())
        digest.add(chunk.constData(), chunk.size());
    return file.error() == QFileDevice::NoError;
}

// What a signature says, once its text and the key have been read.
struct Signature {
    QByteArray key;     // algorithm, key id, public key
    QByteArray file;    // algorithm, key id, signature of the digest
    QByteArray global;  // signature over the file signature and the comment
    QByteArray comment; // the trusted comment as signed

    // Points into key, past the 10 bytes of algorithm and key id, so it holds only while key is
    // unchanged and has the length decodeBase64 checked.
    const unsigned char *publicKey() const
    {
        return reinterpret_cast<const unsigned char *>(key.constData() + kAlgorithmBytes + kKeyIdBytes);
    }
    const unsigned char *fileSignature() const
    {
        return reinterpret_cast<const unsigned char *>(file.constData() + kAlgorithmBytes + kKeyIdBytes);
    }
};

// Fills out step by step, so its contents count only when this returns true. No signature is
// verified here.
bool readSignature(const QByteArray &signatureText, const QString &publicKey, Signature *out, QString *reason)
{
    if (sodium_init() < 0)
        return fail(reason, QStringLiteral("the signature library does not start"));

    // The public key: the base64 line of a key file, with or without its
    // comment line.
    QByteArray keyLine;
    // With several candidate lines the last one wins.
    for (const QByteArray &line : textLines(publicKey.toUtf8())) {
        if (!line.trimmed().isEmpty() && !line.startsWith(kUntrusted))
            keyLine = line;
    }
    if (keyLine.isEmpty() || !decodeBase64(keyLine, kPublicKeyFileBytes, &out->key) || !out->key.startsWith("Ed"))
        return fail(reason, QStringLiteral("no valid public key is set"));

    // Checked before the text is split and decoded, which bounds that work.
    if (signatureText.size() > kMaxSignatureFile)
        return fail(reason, QStringLiteral("the signature file is malformed"));
    const QList<QByteArray> lines = textLines(signatureText);
    if (lines.size() != 4 || !lines[0].startsWith(kUntrusted) || !lines[2].startsWith(kTrusted))
        return fail(reason, QStringLiteral("the signature file is malformed"));
    if (!decodeBase64(lines[1], kSignatureLineBytes, &out->file) ||
        !decodeBase64(lines[3], crypto_sign_BYTES, &out->global))
        return fail(reason, QStringLiteral("the signature file is malformed"));

    const QByteArray algorithm = out->file.left(kAlgorithmBytes);
    // The legacy form signs the whole file as one message: checking it
    // would mean holding all of the file at once.
    if (algorithm == "Ed")
        return fail(reason, QStringLiteral("the signature is of the legacy form, which is not accepted"));
    if (algorithm != "ED")
        return fail(reason, QStringLiteral("the signature uses an unknown algorithm"));
    // Comparing the ids tells a wrong key apart from a changed file; the proof itself is left to
    // checkDigest.
    if (out->file.mid(kAlgorithmBytes, kKeyIdBytes) != out->key.mid(kAlgorithmBytes, kKeyIdBytes))
        return fail(reason, QStringLiteral("the signature was made with another key"));
    out->comment = lines[2].mid(kTrusted.size());
    return true;
}

bool checkDigest(const Signature &signature, const QByteArray &digest, const QString &trustedComment,
                 QString *reason)
{
    // The length test comes first because an empty digest, as MinisignDigest gives when libsodium
    // did not start, has to end here.
    if (digest.size() != crypto_generichash_BYTES_MAX ||
        crypto_sign_verify_detached(signature.fileSignature(),
                                    reinterpret_cast<const unsigned char *>(digest.constData()),
                                    static_cast<unsigned long long>(digest.size()), signature.publicKey()) != 0)
        return fail(reason, QStringLiteral("the signature does not match the file"));

    // The trusted comment is signed together with the file signature.
    QByteArray signedComment(reinterpret_cast<const char *>(signature.fileSignature()), crypto_sign_BYTES);
    // The signed message is the 64 bytes of the bare file signature, without algorithm and key id,
    // followed by the comment: a 10-byte comment makes 74 bytes.
    signedComment += signature.comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.global.constData()),
                                    reinterpret_cast<const unsigned char *>(signedComment.constData()),
                                    static_cast<unsigned long long>(signedComment.size()),
                                    signature.publicKey()) != 0)
        return fail(reason, QStringLiteral("the trusted comment does not match its signature"));
    // Only now is the comment the signer's word, and it must name this file.
    if (signature.comment != trustedComment.toUtf8())
        return fail(reason, QStringLiteral("the signature is for \"%1\", not for \"%2\"")
                                .arg(QString::fromUtf8(signature.comment), trustedComment));
    return true;
}

} // namespace

struct MinisignDigest::State {
    crypto_generichash_state hash;
};

MinisignDigest::MinisignDigest() : m_state(std::make_unique<State>())
{
    // A null m_state marks a digest that could not start: add then does nothing and result stays
    // empty.
    if (sodium_init() < 0)
        m_state.reset();
    else
        crypto_generichash_init(&m_state->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

MinisignDigest::~MinisignDigest() = default;

void MinisignDigest::add(const char *data, qint64 size)
{
    // Once result has closed the hash state, further data is ignored.
    if (m_state && m_result.isEmpty() && size > 0)
        crypto_generichash_update(&m_state->hash, reinterpret_cast<const unsigned char *>(data),
                                  static_cast<unsigned long long>(size));
}

QByteArray MinisignDigest::result()
{
    // The hash can be finalized only once, so the first call stores the digest and later calls
    // return the same bytes.
    if (m_state && m_result.isEmpty()) {
        m_result.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&m_state->hash, reinterpret_cast<unsigned char *>(m_result.data()),
                                 crypto_generichash_BYTES_MAX);
    }
    return m_result;
}

bool verifyMinisign(const QString &filePath, const QByteArray &signatureText, const QString &publicKey,
                    const QString &trustedComment, QString *reason)
{
    Signature signature;
    // Done before the file is opened, so a bad key or signature text costs no hashing.
    if (!readSignature(signatureText, publicKey, &signature, reason))
        return false;
    QFile file(filePath);
    MinisignDigest digest;
    if (!file.open(QIODevice::ReadOnly) || !hashFile(file, digest))
        return fail(reason, QStringLiteral("the file cannot be read"));
    return checkDigest(signature, digest.result(), trustedComment, reason);
}

bool verifyMinisignDigest(const QByteArray &digest, const QByteArray &signatureText, const QString &publicKey,
                          const QString &trustedComment, QString *reason)
{
    Signature signature;
    return readSignature(signatureText, publicKey, &signature, reason) &&
           checkDigest(signature, digest, trustedComment, reason);
}

} // namespace tessaly
