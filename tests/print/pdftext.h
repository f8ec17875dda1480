#pragma once

// The text of a PDF file, as pdftotext (poppler-utils) reads it.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace tessaly::testing {

inline QString pdfText(const QString &path, const QStringList &options = {})
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QStringLiteral("(pdftotext from poppler-utils is not installed)");
    QProcess process;
    process.start(tool, options + QStringList{path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace tessaly::testing
