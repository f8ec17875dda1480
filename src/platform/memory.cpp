#include "memory.h"

#include <QBackingStore>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessaly {

void setUpHeapForIdling()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    // The size glibc starts with; set, it no longer grows to the largest
    // block freed so far, which would keep every later picture of that size
    // in the heap, where its pages stay after it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void releaseFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

class ReleaseWhenClosed : public QObject {
public:
    explicit ReleaseWhenClosed(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued: the window is still being hidden here, and a window
        // shown again at once (or only minimised) keeps what it has.
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [window = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                // Shown again, the window's first paint makes the store
                // as large as the window again and paints all of it, as
                // after any change of size.
                if (window && window->isWindow() && !window->isVisible())
                    if (QBackingStore *store = window->backingStore(); store && store->size() != QSize(1, 1))
                        store->resize(QSize(1, 1));
                releaseFreedHeap();
            });
        return false;
    }
};

} // namespace

void releaseBackingStoreWhenClosed(QWidget *window) { new ReleaseWhenClosed(window); }

} // namespace tessaly
