#pragma once

#include <QStringList>

class QTextStream;

namespace tessaly {

// The command line of tessaly-grid: the grid, or with --schedule the
// schedule. Parses the arguments (without the program name), computes the
// result and writes it to out; messages go to err. Returns the exit status:
// 0 on success, 1 for input that gives no result or a file that cannot be
// written, 2 for a usage error. Nothing reaches out unless the whole result
// was made.
int runGridTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tessaly
