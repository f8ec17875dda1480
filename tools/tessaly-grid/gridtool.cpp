/*
 * Runs the tool by handing the grid and schedule commands, built once, to the skeleton they share.
 */
#include "gridtool.h"

#include "gridcommand.h"
#include "schedulecommand.h"

namespace tessaly {

int runGridTool(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    static const std::vector<ToolCommand> commands{gridCommand(), scheduleCommand()};
    return runToolCommand(commands, arguments, out, err);
}

} // namespace tessaly
