#pragma once

#include "filedialogs.h"
#include "messageboxes.h"
#include "printerdialogs.h"
#include "modalwindows.h"
#include "shell.h"

namespace tessaly {

// The platform services in use. Each starts as its Qt implementation; tests
// put scripted fakes in place (see tests/support) and restore them after.
class Platform {
public:
    static MessageBoxes &messages();
    static Shell &shell();
    static FileDialogs &fileDialogs();
    static PrinterDialogs &printerDialogs();
    static ModalWindows &modalWindows();

    // Replaces a service; nullptr restores the Qt implementation. The caller
    // keeps ownership and must outlive its use.
    static void setMessages(MessageBoxes *messages);
    static void setShell(Shell *shell);
    static void setFileDialogs(FileDialogs *dialogs);
    static void setPrinterDialogs(PrinterDialogs *dialogs);
    static void setModalWindows(ModalWindows *windows);
};

} // namespace tessaly
