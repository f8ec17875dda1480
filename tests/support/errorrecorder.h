/*
 * Installs itself in the error chain when built and leaves it when destroyed, storing each error
 * it handles beside its sender, at the same index in both lists.
 */
#pragma once

// Stands in front of the error chain for a test and keeps what reaches it.

#include "platform/errorhook.h"

#include <QList>
#include <QObject>

#include <exception>

namespace tessaly::testing {

class ErrorRecorder : public ErrorHook {
public:
    ErrorRecorder() { ErrorChain::install(this); }
    ~ErrorRecorder() override { ErrorChain::remove(this); }
    ErrorRecorder(const ErrorRecorder &) = delete;
    ErrorRecorder &operator=(const ErrorRecorder &) = delete;

    void handleError(QObject *sender, std::exception_ptr error) override
    {
        senders.append(sender);
        errors.append(error);
    }

    // False when nothing was recorded. The stored pointer hides its type, so the error is rethrown
    // to match it; classes derived from E match too.
    template <typename E>
    bool last() const
    {
        if (errors.isEmpty())
            return false;
        try {
            std::rethrow_exception(errors.last());
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }

    QList<QObject *> senders;
    QList<std::exception_ptr> errors;
};

} // namespace tessaly::testing
