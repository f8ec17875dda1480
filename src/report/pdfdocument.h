#pragma once

#include "pagestore.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

namespace tessaly {

// The kept pages as one PDF document in memory, each on a sheet of the given
// layout at the resolution the pages were laid out for. Held in memory so
// that whoever writes or sends it learns whether that worked: Qt's PDF
// engine reports success whatever its writes did.
QByteArray pdfDocument(const PageStore &pages, const QPageLayout &layout, const QString &title = {});

// Writes the document to the file so that a failed or short write is
// known: a file is replaced in one step and left as it was on failure
// (nothing new appears under the name); a folder, device or pipe named as
// the file is refused and left alone. Throws FileWriteError naming what the
// document is ("the chart"), the file and the cause.
void saveDocument(const QString &path, const QByteArray &document, const QString &what);

} // namespace tessaly
