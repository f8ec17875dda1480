#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tessaly {

// The digest a minisign signature of the prehashed "ED" form covers
// (BLAKE2b-512), built from the bytes as they arrive: a download is hashed
// while it is written, so checking it costs neither a second read nor
// memory in proportion to its size.
class MinisignDigest {
public:
    MinisignDigest();
    ~MinisignDigest();
    MinisignDigest(const MinisignDigest &) = delete;
    MinisignDigest &operator=(const MinisignDigest &) = delete;

    void add(const char *data, qint64 size);
    // The digest of everything added so far; adding ends with the first call.
    QByteArray result();

private:
    struct State;
    std::unique_ptr<State> m_state;
    QByteArray m_result;
};

// Checks a file against a detached minisign signature made with the key
// whose public half is given. The public key is the text of a minisign
// public key file or just its base64 line. Only the prehashed "ED" form is
// taken: the legacy "Ed" form signs the whole file as one message, which
// cannot be checked without holding all of it. Both the file signature and
// the signature over the trusted comment must hold, the key ids must match,
// and the trusted comment must be exactly trustedComment: a signature
// vouches for the one file it names, not for whatever else the key ever
// signed. On failure returns false and says why in *reason.
bool verifyMinisign(const QString &filePath, const QByteArray &signatureText, const QString &publicKey,
                    const QString &trustedComment, QString *reason = nullptr);

// The same check against the digest of the content (MinisignDigest).
bool verifyMinisignDigest(const QByteArray &digest, const QByteArray &signatureText, const QString &publicKey,
                          const QString &trustedComment, QString *reason = nullptr);

} // namespace tessaly
