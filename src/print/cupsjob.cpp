/*
 * Sends a finished PDF to a CUPS queue as a job holding a single document. The job is created with
 * its options, then the document is started, written and finished, each call relying on the one
 * before. The first step that fails ends the function with a PrintError, and once a job number
 * exists the job is cancelled first.
 */
#include "cupsjob.h"

#include "report/pagestore.h"

#include <cups/cups.h>

namespace tessaly {

namespace {

// Owns the array that cupsAddOption() allocates and cupsFreeOptions() releases. Copying is deleted
// because two owners would free the same array.
class JobOptions {
public:
    JobOptions() = default;
    JobOptions(const JobOptions &) = delete;
    JobOptions &operator=(const JobOptions &) = delete;
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    // Adding may move the array, so count and pointer are updated together. CUPS copies the value,
    // so a temporary QByteArray is enough.
    void add(const char *name, const QByteArray &value) { m_count = cupsAddOption(name, value.constData(), m_count, &m_options); }
    int count() const { return m_count; }
    cups_option_t *options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

[[noreturn]] void refused(const QString &queue, const char *step)
{
    throw PrintError(QStringLiteral("the print system did not take the job for %1 (%2): %3")
                         .arg(queue, QString::fromLatin1(step), QString::fromUtf8(cupsLastErrorString()))
                         .toStdString());
}

} // namespace

void submitPdfJob(const QString &queue, const QString &title, const QByteArray &document, const QPageSize &paper)
{
    const QByteArray name = queue.toUtf8();
    const QByteArray jobName = title.toUtf8();
    const char *jobTitle = jobName.isEmpty() ? nullptr : jobName.constData();
    JobOptions options;
    // The document's sheets are the printer's paper already; naming it keeps
    // the print system from choosing another and fitting the page to it.
    if (!paper.key().isEmpty())
        options.add("media", paper.key().toUtf8());
    options.add("print-scaling", "none");

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle, options.count(), options.options());
    if (job == 0)
        refused(queue, "creating the job");
    const auto cancel = [&] { cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0); };
    // The final 1 marks this as the job's last document, so the job is complete once the document
    // is finished.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle, CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        cancel();
        refused(queue, "starting the document");
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.constData(), size_t(document.size())) != HTTP_STATUS_CONTINUE) {
        // The open send request has to end before the connection can carry the cancel.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cancel();
        refused(queue, "sending the document");
    }
    // Statuses up to this one are successes, so a job accepted with an option ignored or
    // substituted is not an error.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        cancel();
        refused(queue, "finishing the document");
    }
}

} // namespace tessaly
