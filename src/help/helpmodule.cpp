// The help module's entry: the program opens this library on its first help
// command and makes its viewer through here.

#include "helpviewerfactory.h"

extern "C" Q_DECL_EXPORT tessaly::HelpViewer *tessaly_make_help_viewer()
{
    return tessaly::makeHelpViewer().release();
}
