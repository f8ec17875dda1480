#pragma once

#include <QStringList>

class QTextStream;

namespace tessaly {

// `tessaly-grid --schedule`: the amortization schedule of one loan, printed
// or written as PDF. Same conventions as the grid: 0 on success, 1 for input
// that gives no schedule (the reason on err), 2 for a usage error; nothing
// reaches out unless the whole schedule was computed.
int runScheduleCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tessaly
