#pragma once

#include <exception>
#include <utility>

class QObject;

namespace tessaly {

// The application's error hook as a chain: the main window's handler at the
// bottom, others (the web update's) put in front of it for a time. A hook
// handles an error itself or passes it on to the one behind it.
class ErrorHook {
public:
    virtual ~ErrorHook() = default;
    virtual void handleError(QObject *sender, std::exception_ptr error) = 0;
};

class ErrorChain {
public:
    // Puts the hook in front of all others; installing one already in the
    // chain moves it to the front.
    static void install(ErrorHook *hook);
    static void remove(ErrorHook *hook);
    static bool contains(const ErrorHook *hook);

    // Hands the error to the front hook; with no hook installed the default
    // report is shown (the error's text with a period, stop icon, OK).
    static void deliver(QObject *sender, std::exception_ptr error);
    // Hands the error to the hook behind `from`.
    static void passOn(const ErrorHook *from, QObject *sender, std::exception_ptr error);

    // The report used when no hook takes an error.
    static void defaultReport(std::exception_ptr error);
};

// Runs an event handler's body so that nothing it throws crosses a Qt frame:
// whatever escapes goes to the error chain.
template <typename Body>
void guarded(QObject *sender, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            ErrorChain::deliver(sender, std::current_exception());
        } catch (...) {
            // A hook that fails itself must not take the program down.
        }
    }
}

} // namespace tessaly
