#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Checks a file against a detached minisign signature (Ed25519, either the
// prehashed "ED" form or the legacy "Ed" form) made with the key whose
// public half is given. The public key is the text of a minisign public key
// file or just its base64 line. Both the file signature and the signature
// over the trusted comment must hold, and the key ids must match. On failure
// returns false and says why in *reason.
bool VerifyMinisign(const QString &filePath, const QByteArray &signatureText, const QString &publicKey,
                    QString *reason = nullptr);

} // namespace tessaly
