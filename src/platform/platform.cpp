#include "platform.h"

#include "helpwindow.h"

namespace tessaly {

namespace {
// One slot per service: what a test put in place, else the Qt implementation,
// made on first use.
template <typename Interface, typename Implementation>
struct Slot {
    Interface *current = nullptr;
    Interface &get()
    {
        static Implementation fallback;
        return current ? *current : fallback;
    }
};

template <typename Interface, typename Implementation>
Slot<Interface, Implementation> &slot()
{
    static Slot<Interface, Implementation> theSlot;
    return theSlot;
}

auto &messageSlot = slot<MessageBoxes, QtMessageBoxes>;
auto &shellSlot = slot<Shell, QtShell>;
auto &fileDialogSlot = slot<FileDialogs, QtFileDialogs>;
auto &printerDialogSlot = slot<PrinterDialogs, QtPrinterDialogs>;
auto &modalWindowSlot = slot<ModalWindows, QtModalWindows>;
auto &helpViewerSlot = slot<HelpViewer, QtHelpViewer>;
} // namespace

MessageBoxes &Platform::messages() { return messageSlot().get(); }
Shell &Platform::shell() { return shellSlot().get(); }
FileDialogs &Platform::fileDialogs() { return fileDialogSlot().get(); }
PrinterDialogs &Platform::printerDialogs() { return printerDialogSlot().get(); }
ModalWindows &Platform::modalWindows() { return modalWindowSlot().get(); }
HelpViewer &Platform::helpViewer() { return helpViewerSlot().get(); }

void Platform::setMessages(MessageBoxes *messages) { messageSlot().current = messages; }
void Platform::setShell(Shell *shell) { shellSlot().current = shell; }
void Platform::setFileDialogs(FileDialogs *dialogs) { fileDialogSlot().current = dialogs; }
void Platform::setPrinterDialogs(PrinterDialogs *dialogs) { printerDialogSlot().current = dialogs; }
void Platform::setModalWindows(ModalWindows *windows) { modalWindowSlot().current = windows; }
void Platform::setHelpViewer(HelpViewer *viewer) { helpViewerSlot().current = viewer; }

} // namespace tessaly
