#pragma once

#include <QObject>

#include <concepts>
#include <exception>
#include <utility>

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

namespace detail {
// The slot connectGuarded makes: the functor, called with as many of the
// signal's arguments as it takes, inside guarded().
template <typename Functor>
struct GuardedSlot {
    QObject *context;
    Functor functor;

    template <typename... Arguments>
        requires std::invocable<Functor &, Arguments...>
    void operator()(Arguments &&...arguments)
    {
        guarded(context, [&] { functor(std::forward<Arguments>(arguments)...); });
    }
};
} // namespace detail

// QObject::connect for a slot that may throw: whatever the functor throws
// goes to the error chain as coming from context, which also ends the
// connection when it is destroyed. The program connects every slot of its
// own through here, so that none escapes the chain.
template <typename Signal, typename Functor>
QMetaObject::Connection connectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object *sender,
                                       Signal signal, QObject *context, Functor &&functor,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context,
                            detail::GuardedSlot<std::decay_t<Functor>>{context, std::forward<Functor>(functor)},
                            type);
}

} // namespace tessaly
