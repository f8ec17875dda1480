#pragma once

// A PDF file read back with poppler-utils: its text, its words with their
// boxes, what pdfinfo says of it.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::testing {

// What a poppler-utils tool writes for the arguments; when it is missing or
// fails, a text in brackets that says so.
inline QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QStringLiteral("(%1 from poppler-utils is not installed)").arg(tool);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the file as pdftotext reads it with the given options.
inline QString pdfText(const QString &path, const QStringList &options = {})
{
    return popplerOutput(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
}

// What pdfinfo says of the file: pages, page size, title and the like.
inline QString pdfInfo(const QString &path)
{
    return popplerOutput(QStringLiteral("pdfinfo"), {path});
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
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([^\\n]+)"));
    return size.match(pdfInfo(path)).captured(1).trimmed();
}

} // namespace tessaly::testing
