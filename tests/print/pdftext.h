#pragma once

// The text of a PDF file, as pdftotext (poppler-utils) reads it.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <optional>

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

// A word of the first page with its box, in points from the sheet's
// top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

inline QList<PdfWord> pdfWords(const QString &path)
{
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfWord> found;
    const QString bbox = pdfText(path, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1")});
    for (auto m = word.globalMatch(bbox); m.hasNext();) {
        const auto w = m.next();
        const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
        const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
        // The word as XML text: its entities back to characters, the
        // ampersand last so that "&amp;lt;" stays "&lt;".
        QString text = w.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        found.append({text, QRectF(topLeft, bottomRight)});
    }
    return found;
}

// The first word with that text, by value.
inline std::optional<PdfWord> pdfWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words)
        if (w.text == text)
            return w;
    return std::nullopt;
}

// The page size line of pdfinfo, "612 x 792 pts (letter)" and the like.
inline QString pdfPageSize(const QString &path)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {path});
    process.waitForFinished(30000);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([^\\n]+)"));
    return size.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).trimmed();
}

} // namespace tessaly::testing
