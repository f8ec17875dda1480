#include "chartpdf.h"

#include "pdfdocument.h"

#include <QPageLayout>

namespace tessaly {

namespace {
constexpr int kPdfDpi = 1200;
} // namespace

void writeChartPdf(const QString &path, const ChartInputs &inputs, const QPageSize &paper, const QLocale &locale)
{
    PaymentChart chart;
    chart.setLocale(locale);
    chart.setInputs(&inputs);

    const QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    chart.report.prepare(PageGeometry::ofLayout(layout, kPdfDpi, kPdfDpi));
    saveDocument(path, pdfDocument(chart.report.pages(), layout));
}

} // namespace tessaly
