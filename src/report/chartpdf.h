#pragma once

#include "paymentchart.h"

#include <QLocale>
#include <QPageSize>
#include <QString>

namespace tessaly {

// Writes the Payment Chart for the inputs to a PDF file on the given paper,
// the whole sheet printable, laid out and drawn as for a printer. Throws
// PrintError when the file cannot be written, and what the chart's header
// throws for a field that holds no number.
void writeChartPdf(const QString &path, const GridModel &grid, const LoanInputs &inputs,
                   const RegionalSettings &regional, const QPageSize &paper, const QLocale &locale = QLocale::system());

} // namespace tessaly
