#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Checks a file against a detached minisign signature (Ed25519, either the
// prehashed "ED" form or the legacy "Ed" form) made with the key whose
// public half is given. The public key is the text of a minisign public key
// file or just its base64 line. Both the file signature and the signature
// over the trusted comment must hold, the key ids must match, and the
// trusted comment must be exactly trustedComment: a signature vouches for
// the one file it names, not for whatever else the key ever signed. On
// failure returns false and says why in *reason.
bool verifyMinisign(const QString &filePath, const QByteArray &signatureText, const QString &publicKey,
                    const QString &trustedComment, QString *reason = nullptr);

} // namespace tessaly
