/*
 * Keeps one process-wide list of error hooks without owning them, so a hook must be removed before
 * it is destroyed. An error enters at the front through deliver. It moves back only when a hook
 * calls passOn, and past the last hook it ends in a message box.
 */
#include "errorhook.h"

#include "branding/branding.h"
#include "platform.h"

#include <QApplication>
#include <QList>
#include <QString>

#include <algorithm>
#include <stdexcept>

namespace tessaly {

namespace {
QList<ErrorHook *> &hooks()
{
    static QList<ErrorHook *> chain; // front first
    return chain;
}
} // namespace

void ErrorChain::install(ErrorHook *hook)
{
    hooks().removeAll(hook);
    hooks().prepend(hook);
}

void ErrorChain::remove(ErrorHook *hook)
{
    hooks().removeAll(hook);
}

bool ErrorChain::contains(const ErrorHook *hook)
{
    return std::find(hooks().cbegin(), hooks().cend(), hook) != hooks().cend();
}

void ErrorChain::deliver(QObject *sender, std::exception_ptr error)
{
    if (hooks().isEmpty()) {
        defaultReport(error);
        return;
    }
    hooks().first()->handleError(sender, error);
}

void ErrorChain::passOn(const ErrorHook *from, QObject *sender, std::exception_ptr error)
{
    const auto &chain = hooks();
    // A hook not in the chain gives -1, and the last of two gives 1 (1 + 1 >= 2); both end in the
    // default report.
    const qsizetype at = chain.indexOf(const_cast<ErrorHook *>(from));
    if (at < 0 || at + 1 >= chain.size()) {
        defaultReport(error);
        return;
    }
    chain[at + 1]->handleError(sender, error);
}

void ErrorChain::defaultReport(std::exception_ptr error)
{
    QString text = QStringLiteral("Unknown error");
    try {
        // A null pointer must not be rethrown; it keeps "Unknown error", as does anything not
        // derived from std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    Platform::messages().show(QApplication::activeWindow(), kAppTitle, text, MessageIcon::Stop, MessageButtons::Ok);
}

} // namespace tessaly
