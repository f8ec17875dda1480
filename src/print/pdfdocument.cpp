/*
 * Makes a PDF of the kept pages in memory and writes such a document to a path. Both functions
 * report failure by throwing PrintError, and a regular file is replaced only once the new one is
 * complete.
 */
#include "pdfdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

namespace tessaly {

QByteArray pdfDocument(const PageStore &pages, const QPageLayout &layout, const QString &title)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is done with the buffer before the bytes are
        // checked and returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(pages.geometry().dpiX);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Tessaly"));
        writer.setTitle(title);
        pages.print(writer);
    }
    if (document.isEmpty())
        throw PrintError("no document was made of the pages");
    return document;
}

namespace {
[[noreturn]] void cannotWrite(const QString &path, const QString &why)
{
    throw PrintError(QStringLiteral("cannot write the chart to %1: %2").arg(path, why).toStdString());
}
} // namespace

void saveDocument(const QString &path, const QByteArray &document)
{
    const QFileInfo target(path);
    // QSaveFile ends by renaming a temporary file over the path, which does not suit a device or a
    // pipe, so these are written directly. A directory comes here too and fails to open.
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            cannotWrite(path, device.errorString());
        if (device.write(document) != document.size())
            cannotWrite(path, device.errorString());
        // Closing can fail as well, so the error is read once more afterwards.
        device.close();
        if (device.error() != QFileDevice::NoError)
            cannotWrite(path, device.errorString());
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    if (file.write(document) != document.size()) {
        // The reason is kept before cancelling, which could change the file's error state.
        const QString why = file.errorString();
        file.cancelWriting();
        cannotWrite(path, why);
    }
    // Until the commit, a file already at the path keeps its old content.
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

} // namespace tessaly
