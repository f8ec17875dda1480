#pragma once

// The update tests' view of the update's modal windows: put in place as
// Platform::modalWindows(), it calls a hook with each window once it is up,
// so the test can read it and answer it (press its button) instead of a user.

#include "platform/errorhook.h"
#include "platform/platform.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <functional>

namespace tessaly::testing {

class WatchedModalWindows : public ModalWindows {
public:
    int exec(QDialog *window) override
    {
        // Posted before the loop starts, so it runs first thing inside it,
        // ahead of any network event; skipped if the window is gone by then.
        QPointer<QDialog> guard(window);
        QMetaObject::invokeMethod(
            window,
            [this, guard] {
                if (guard && guard->isVisible() && hook)
                    guarded(guard, [&] { hook(guard); });
            },
            Qt::QueuedConnection);
        return window->exec();
    }

    std::function<void(QDialog *window)> hook;
};

// Calls hook with every update window from now on; nullptr restores the
// program's own way of showing them.
inline void watchModalWindows(std::function<void(QDialog *window)> hook)
{
    static WatchedModalWindows watcher;
    watcher.hook = std::move(hook);
    Platform::setModalWindows(watcher.hook ? &watcher : nullptr);
}

} // namespace tessaly::testing
