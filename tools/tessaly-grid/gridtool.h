#pragma once

#include <QStringList>

class QTextStream;

namespace tessaly {

// The command-line grid: parses the arguments (without the program name),
// computes the grid and writes it to out; messages go to err. Returns the
// exit status: 0 on success, 1 for input the grid cannot use, 2 for a usage
// error. Nothing reaches out unless the whole grid was computed.
int runGridTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tessaly
