/*
 * Runs the Payment Chart's report for a portrait sheet without margins at 1200 dpi, then turns the
 * recorded pages into a PDF with the same layout.
 */
#include "chartpdf.h"

#include "pdfdocument.h"

#include <QPageLayout>

namespace tessaly {

namespace {
constexpr int kPdfDpi = 1200;
} // namespace

void writeChartPdf(const QString &path, const GridModel &grid, const LoanInputs &inputs,
                   const RegionalSettings &regional, const QPageSize &paper, const QLocale &locale)
{
    PaymentChart chart;
    chart.setLocale(locale);
    chart.setInputs(grid, inputs, regional);

    const QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    chart.report.prepare(PageGeometry::ofLayout(layout, kPdfDpi, kPdfDpi));
    // Reached only when prepare succeeded, so a header field that does not parse throws before
    // saving starts.
    saveDocument(path, pdfDocument(chart.report.pages(), layout), chart.report.settings.what);
}

} // namespace tessaly
