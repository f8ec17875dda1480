#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

namespace tessaly {

// Hands a PDF document to a queue of the print system as one job on the
// given paper, and returns once the scheduler has accepted all of it. Throws
// PrintError with the print system's reason when it has not (the scheduler
// is gone, the queue refuses jobs, the transfer broke off); a job left
// half-made is cancelled. An empty title sends no job name.
void submitPdfJob(const QString &queue, const QString &title, const QByteArray &document, const QPageSize &paper);

} // namespace tessaly
