#pragma once

// What the update tests expect when a download is refused before it
// starts: the file error that reaches the application's error handler.

#include "errorrecorder.h"

#include "update/updatechecker.h"

#include <QDir>
#include <QString>

namespace tessaly::testing {

// The refusal of a name that is not a regular file (a FIFO, a device).
inline QString notARegularFileRefusal(const QString &path)
{
    return QStringLiteral("Cannot create file \"%1\". It is not a regular file, and it is left as it is.")
        .arg(QDir::toNativeSeparators(path));
}

// The text of the one file error that reached the application, empty when
// none or another error did.
inline QString fileCreateRefusal(const ErrorRecorder &application)
{
    if (application.errors.size() != 1)
        return {};
    try {
        std::rethrow_exception(application.errors[0]);
    } catch (const FileCreateError &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

} // namespace tessaly::testing
