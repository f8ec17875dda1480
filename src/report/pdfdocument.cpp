#include "pdfdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace tessaly {

QByteArray pdfDocument(const PageStore &pages, const QPageLayout &layout, const QString &title)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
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
// A short write leaves no error in Qt's file, and some failed writes (a file
// grown past its limit, say) are an unknown error there; the system's own
// words say which.
QString writeError(const QFileDevice &file, int cause)
{
    const bool unexplained = file.error() == QFileDevice::NoError || file.error() == QFileDevice::WriteError;
    if (unexplained && cause != 0)
        return QString::fromLocal8Bit(std::strerror(cause));
    if (file.error() == QFileDevice::NoError)
        return QStringLiteral("only part of it was written");
    return file.errorString();
}

[[noreturn]] void cannotWrite(const QString &what, const QString &path, const QString &why)
{
    throw PrintError(QStringLiteral("cannot write %1 to %2: %3").arg(what, path, why).toStdString());
}

// Unbuffered, so that a write that fails says why at once.
void openToWrite(QFileDevice &file, const QString &what, const QString &path)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotWrite(what, path, file.errorString());
}

// Empty when every byte went, else why not.
QString writeWhole(QFileDevice &file, const QByteArray &document)
{
    errno = 0;
    if (file.write(document) == document.size())
        return {};
    return writeError(file, errno);
}
} // namespace

void saveDocument(const QString &path, const QByteArray &document, const QString &what)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        openToWrite(device, what, path);
        if (const QString why = writeWhole(device, document); !why.isEmpty())
            cannotWrite(what, path, why);
        device.close();
        if (device.error() != QFileDevice::NoError)
            cannotWrite(what, path, device.errorString());
        return;
    }
    QSaveFile file(path);
    openToWrite(file, what, path);
    if (const QString why = writeWhole(file, document); !why.isEmpty()) {
        file.cancelWriting();
        cannotWrite(what, path, why);
    }
    errno = 0;
    if (!file.commit())
        cannotWrite(what, path, writeError(file, errno));
}

} // namespace tessaly
