/*
 * Writes the payment chart straight to a PDF file, with no printer involved.
 */
#include "chartpdf.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace tessaly {

void writeChartPdf(const QString &path, const ChartInputs &inputs, const QPageSize &paper, const QLocale &locale)
{
    TQRPaymentChart chart;
    chart.setLocale(locale);
    chart.setInputs(&inputs);

    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setCreator(QStringLiteral("Tessaly"));
    // The pages are prepared from the writer's geometry, so its resolution and paper must be set
    // before this.
    chart.Rep.prepare(PageGeometry::ofDevice(writer));
    chart.Rep.pages().print(writer);
}

} // namespace tessaly
