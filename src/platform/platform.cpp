#include "platform.h"

namespace tessaly {

namespace {
template <typename Interface, typename Implementation>
struct Slot {
    Interface *current = nullptr;
    Interface &get()
    {
        static Implementation fallback;
        return current ? *current : fallback;
    }
};

Slot<MessageBoxes, QtMessageBoxes> &messageSlot()
{
    static Slot<MessageBoxes, QtMessageBoxes> slot;
    return slot;
}
Slot<Shell, QtShell> &shellSlot()
{
    static Slot<Shell, QtShell> slot;
    return slot;
}
Slot<FileDialogs, QtFileDialogs> &fileDialogSlot()
{
    static Slot<FileDialogs, QtFileDialogs> slot;
    return slot;
}
Slot<PrinterDialogs, QtPrinterDialogs> &printerDialogSlot()
{
    static Slot<PrinterDialogs, QtPrinterDialogs> slot;
    return slot;
}
Slot<ModalWindows, QtModalWindows> &modalWindowSlot()
{
    static Slot<ModalWindows, QtModalWindows> slot;
    return slot;
}
} // namespace

MessageBoxes &Platform::messages() { return messageSlot().get(); }
Shell &Platform::shell() { return shellSlot().get(); }
FileDialogs &Platform::fileDialogs() { return fileDialogSlot().get(); }
PrinterDialogs &Platform::printerDialogs() { return printerDialogSlot().get(); }
ModalWindows &Platform::modalWindows() { return modalWindowSlot().get(); }

void Platform::setMessages(MessageBoxes *messages) { messageSlot().current = messages; }
void Platform::setShell(Shell *shell) { shellSlot().current = shell; }
void Platform::setFileDialogs(FileDialogs *dialogs) { fileDialogSlot().current = dialogs; }
void Platform::setPrinterDialogs(PrinterDialogs *dialogs) { printerDialogSlot().current = dialogs; }
void Platform::setModalWindows(ModalWindows *windows) { modalWindowSlot().current = windows; }

} // namespace tessaly
