#pragma once

#include <QString>

namespace tessaly {

// The help collection beside the program; the compiled pages (vendax.qch)
// sit next to it.
inline const QString kHelpFileName = QStringLiteral("vendax.qhc");

// The help requests the program makes.
enum class HelpCommand { Contents, PartialKey, HelpOnHelp, Schedule, Quit };

// Shows the program's help. The program never checks the outcome: a help
// file that cannot be opened is reported by the viewer itself.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Contents: the help's contents page; PartialKey: the keyword index with
    // an empty keyword; HelpOnHelp: the page on using the help window;
    // Schedule: the page on the amortization schedule window;
    // Quit: closes the help window, when one is open.
    virtual void command(const QString &helpFile, HelpCommand command) = 0;
    // Gets ready, out of sight, for a first request on this help file, so
    // that it opens as fast as a later one. Nothing is shown or reported;
    // a viewer with nothing to prepare does nothing.
    virtual void prepare(const QString &helpFile) { (void)helpFile; }
};

} // namespace tessaly
