#pragma once

#include "filedialogs.h"
#include "helpviewer.h"
#include "messageboxes.h"
#include "printerdialogs.h"
#include "modalwindows.h"
#include "shell.h"

#include <memory>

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
    static HelpViewer &helpViewer();

    // Replaces a service; nullptr restores the Qt implementation. The caller
    // keeps ownership and must outlive its use.
    static void setMessages(MessageBoxes *messages);
    static void setShell(Shell *shell);
    static void setFileDialogs(FileDialogs *dialogs);
    static void setPrinterDialogs(PrinterDialogs *dialogs);
    // The platform's own printer dialogs, which need Qt's print support,
    // come with the print path: it names them here.
    static void setDefaultPrinterDialogs(PrinterDialogs *dialogs);
    static void setModalWindows(ModalWindows *windows);
    static void setHelpViewer(HelpViewer *viewer);

    // The help viewer's implementation lives above this layer (the help
    // window): the program names the function that makes it, and the
    // viewer is made on first use. With none named, help commands do
    // nothing.
    using HelpViewerFactory = std::unique_ptr<HelpViewer> (*)();
    static void setHelpViewerFactory(HelpViewerFactory factory);
    // The viewer in use without making one: a test's, or the one already
    // made; nullptr before the first help command.
    static HelpViewer *helpViewerInUse();
};

} // namespace tessaly
