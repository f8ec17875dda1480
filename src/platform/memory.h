#pragma once

class QWidget;

namespace tessaly {

// The allocator set up for a program that is mostly idle: one heap for all
// its threads (the few short-lived ones otherwise each keep an arena of their
// own after they end), and every large block - a picture, a page - given
// back to the system when it is freed rather than kept in the heap for a
// later one. To be called first thing in main(), before any thread starts.
void setUpHeapForIdling();

// Hands the heap's free pages back to the system: once a burst of work
// that allocated and freed much is over and the program waits for input.
void releaseFreedHeap();

// A top-level window that lets go of the backing store its contents are
// drawn into (an image as large as the window, shared with the display
// server) once it has been closed, and of the heap's free pages; its widgets
// and everything they hold stay. Nothing changes while the window is only
// minimised.
void releaseBackingStoreWhenClosed(QWidget *window);

} // namespace tessaly
