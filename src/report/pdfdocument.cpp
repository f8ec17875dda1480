/*
 * Turns kept pages into PDF bytes in memory and puts finished bytes on disk, raising an exception
 * where no document results or the write fails.
 */
#include "pdfdocument.h"

#include "files/safefile.h"

#include <QBuffer>
#include <QPdfWriter>

namespace tessaly {

QByteArray pdfDocument(const PageStore &pages, const QPageLayout &layout, const QString &title)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this inner block so that it is gone before the bytes are examined.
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

void saveDocument(const QString &path, const QByteArray &document, const QString &what)
{
    if (const QString why = replaceFile(path, document); !why.isEmpty())
        throw FileWriteError(QStringLiteral("cannot write %1 to %2: %3").arg(what, path, why).toStdString());
}

} // namespace tessaly
