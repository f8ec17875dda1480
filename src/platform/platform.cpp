#include "platform.h"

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
auto &modalWindowSlot = slot<ModalWindows, QtModalWindows>;

// The printer dialogs' slot: what a test put in place, else the one the
// print path named, once it is there.
struct PrinterDialogSlot {
    // Before the print path is there, no printer is chosen.
    class NoPrinterDialogs : public PrinterDialogs {
    public:
        bool printerSetup(QWidget *, QPrinter &) override { return false; }
    };

    PrinterDialogs *current = nullptr;
    PrinterDialogs *fallback = nullptr;
    PrinterDialogs &get()
    {
        static NoPrinterDialogs none;
        return current ? *current : fallback ? *fallback : none;
    }
};

PrinterDialogSlot &printerDialogSlot()
{
    static PrinterDialogSlot theSlot;
    return theSlot;
}

// The help viewer's slot: what a test put in place, else the viewer the
// program's factory makes on first use.
struct HelpViewerSlot {
    // Without a viewer of the program's own, help is not available.
    class NoHelpViewer : public HelpViewer {
    public:
        void command(const QString &, HelpCommand) override {}
    };

    HelpViewer *current = nullptr;
    Platform::HelpViewerFactory factory = nullptr;
    std::unique_ptr<HelpViewer> made;
    HelpViewer &get()
    {
        if (current)
            return *current;
        if (!made && factory)
            made = factory();
        if (made)
            return *made;
        static NoHelpViewer none;
        return none;
    }
};

HelpViewerSlot &helpViewerSlot()
{
    static HelpViewerSlot theSlot;
    return theSlot;
}
} // namespace

MessageBoxes &Platform::messages() { return messageSlot().get(); }
Shell &Platform::shell() { return shellSlot().get(); }
FileDialogs &Platform::fileDialogs() { return fileDialogSlot().get(); }
PrinterDialogs &Platform::printerDialogs() { return printerDialogSlot().get(); }
ModalWindows &Platform::modalWindows() { return modalWindowSlot().get(); }
HelpViewer &Platform::helpViewer() { return helpViewerSlot().get(); }
HelpViewer *Platform::helpViewerInUse()
{
    HelpViewerSlot &slot = helpViewerSlot();
    return slot.current ? slot.current : slot.made.get();
}

void Platform::setMessages(MessageBoxes *messages) { messageSlot().current = messages; }
void Platform::setShell(Shell *shell) { shellSlot().current = shell; }
void Platform::setFileDialogs(FileDialogs *dialogs) { fileDialogSlot().current = dialogs; }
void Platform::setPrinterDialogs(PrinterDialogs *dialogs) { printerDialogSlot().current = dialogs; }
void Platform::setDefaultPrinterDialogs(PrinterDialogs *dialogs) { printerDialogSlot().fallback = dialogs; }
void Platform::setModalWindows(ModalWindows *windows) { modalWindowSlot().current = windows; }
void Platform::setHelpViewer(HelpViewer *viewer) { helpViewerSlot().current = viewer; }

void Platform::setHelpViewerFactory(HelpViewerFactory factory)
{
    HelpViewerSlot &slot = helpViewerSlot();
    if (slot.factory != factory)
        slot.made.reset();
    slot.factory = factory;
}

} // namespace tessaly
