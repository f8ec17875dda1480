/*
 * Stacks a report's bands down each page and records the finished pages as pictures in the
 * report's PageStore. prepare drives the run: it asks the handlers for permission and data, keeps
 * the current position in design units, and starts a new page when the next detail band would
 * reach the footer. layOut runs a band's own handler and then draws its elements, which convert
 * design units to device pixels themselves. A page enters the store only after its footer is
 * drawn.
 */
#include "bandedreport.h"

#include "reportfont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QScopeGuard>

namespace tessaly {

ReportElement::ReportElement(QString name, int left, int top, int width, int height)
    : m_name(std::move(name)), m_left(left), m_top(top), m_width(width), m_height(height)
{
}

ReportText::ReportText(QString name, int left, int top, int width, int height, TextAlignment alignment,
                       bool autoSize, int fontHeight, bool bold, QString text)
    : ReportElement(std::move(name), left, top, width, height), m_alignment(alignment), m_autoSize(autoSize),
      m_fontHeight(fontHeight), m_bold(bold), m_text(std::move(text))
{
}

void ReportText::draw(QPainter &painter, const PageGeometry &page, double bandTop) const
{
    QString shown = textAtLayout();
    // The added space counts in the measured width, so the visible text ends one space short of
    // the right edge.
    if (m_alignment == TextAlignment::Right)
        shown += QLatin1Char(' ');
    if (shown.isEmpty())
        return;

    const QFont font = reportFont(m_fontHeight, m_bold, page.dpiY);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(shown);
    const int left = page.toDeviceX(this->left());
    // Each edge is converted from its own design position, not from a converted width, so elements
    // that share an edge meet on the same pixel. At 1200 dpi a box from 50 to 140 runs from pixel
    // 625 to 1750.
    const int right = page.toDeviceX(this->left() + this->width());
    const int top = page.toDeviceY(bandTop + this->top());
    qreal x = left;
    switch (m_alignment) {
    case TextAlignment::Left: break;
    case TextAlignment::Right: x = right - width; break;
    case TextAlignment::Centre: x = page.toDeviceX(this->left() + this->width() / 2) - width / 2; break;
    }

    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(Qt::black));
    if (!m_autoSize) {
        const int bottom = page.toDeviceY(bandTop + this->top() + this->height());
        painter.setClipRect(QRect(left, top, right - left, bottom - top));
    }
    painter.drawText(QPointF(x, top + metrics.ascent()), shown);
    painter.restore();
}

ReportShape::ReportShape(QString name, Kind kind, int left, int top, int width, int height)
    : ReportElement(std::move(name), left, top, width, height), m_kind(kind)
{
}

void ReportShape::draw(QPainter &painter, const PageGeometry &page, double bandTop) const
{
    const int left = page.toDeviceX(this->left());
    const int right = page.toDeviceX(this->left() + this->width());
    const int top = page.toDeviceY(bandTop + this->top());
    // One design unit but at least one pixel: 13 pixels at 1200 dpi, where 12.5 is rounded up, and
    // 1 at 96 dpi.
    const qreal pen = std::max(1, page.toDeviceY(1));

    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    if (m_kind == HorizontalLine) {
        painter.drawLine(QLineF(left, top + pen / 2, right, top + pen / 2));
    } else {
        const int bottom = page.toDeviceY(bandTop + this->top() + this->height());
        // The outline covers the box's outer pixels, as a one-pixel pen does
        // on the screen.
        painter.drawRect(QRectF(left + pen / 2, top + pen / 2, right - left - pen, bottom - top - pen));
    }
    painter.restore();
}

ReportBand::ReportBand(QString name, BandKind kind, int height) : m_name(std::move(name)), m_kind(kind), m_height(height)
{
}

void ReportBand::draw(QPainter &painter, const PageGeometry &page, double top) const
{
    for (const ReportElement *element : m_elements)
        element->draw(painter, page, top);
}

namespace {

// One page being recorded.
class PageRecorder {
public:
    explicit PageRecorder(PageStore &store) : m_store(store) {}
    ~PageRecorder()
    {
        // After an exception in mid-page the painter is still recording; it is ended here while
        // m_picture still exists.
        if (m_painter.isActive())
            m_painter.end();
    }
    void begin()
    {
        m_picture = QPicture();
        m_painter.begin(&m_picture);
    }
    void finish()
    {
        // The recording is complete only once the painter has ended, so the picture is stored
        // after that.
        m_painter.end();
        m_store.append(m_picture);
    }
    QPainter &painter() { return m_painter; }

private:
    PageStore &m_store;
    QPicture m_picture;
    QPainter m_painter;
};

// Runs the band's handler and, unless it declines, draws the band at y,
// moved right by the left margin. Returns the position below it.
double layOut(ReportBand &band, QPainter &painter, const PageGeometry &page, double y, int leftMargin)
{
    bool printBand = true;
    if (band.beforeLayout)
        band.beforeLayout(band, printBand);
    if (!printBand)
        return y;
    painter.save();
    painter.translate(page.toDeviceX(leftMargin), 0);
    band.draw(painter, page, y);
    painter.restore();
    // The height is read after the handler ran, so a height set in beforeLayout already moves the
    // next band.
    return y + band.height();
}

} // namespace

void BandedReport::prepare(const PageGeometry &page)
{
    m_pages.reset(page);
    // An exception from a handler leaves through this guard, which empties the store. A declined
    // run dismisses it because reset has already removed the old pages.
    auto discardOnFailure = qScopeGuard([this] { m_pages.clear(); });

    bool printReport = true;
    if (beforeRun)
        beforeRun(*this, printReport);
    if (!printReport) {
        discardOnFailure.dismiss();
        return;
    }

    const double footerTop = page.printableHeightInDesignUnits() - (pageFooterBand ? pageFooterBand->height() : 0);
    PageRecorder recorder(m_pages);
    const auto band = [&](ReportBand *b, double y) {
        return b ? layOut(*b, recorder.painter(), page, y, settings.leftMargin) : y;
    };
    const auto finishPage = [&] {
        band(pageFooterBand, footerTop);
        recorder.finish();
    };

    recorder.begin();
    double y = 0;
    if (settings.titleBeforeHeader) {
        y = band(titleBand, y);
        y = band(pageHeaderBand, y);
    } else {
        y = band(pageHeaderBand, y);
        y = band(titleBand, y);
    }

    bool moreData = true;
    if (needData)
        needData(*this, moreData);
    else
        moreData = false;
    while (moreData) {
        if (detailBand) {
            // A band that would just touch the footer also moves to the next page. With the
            // Payment Chart's bands on the default page, footerTop is 1056 - 109 = 947 and page 1
            // starts its rows at 120 + 75 = 195: row 31 ends at 939 and fits, row 32 would end at
            // 963 and does not. Later pages start at 75 and take 36 rows.
            if (y + detailBand->height() >= footerTop) {
                finishPage();
                recorder.begin();
                y = band(pageHeaderBand, 0);
            }
            y = band(detailBand, y);
        }
        moreData = false;
        needData(*this, moreData);
    }
    // The last page is still open here. A run without data also ends here, with one page of title,
    // header and footer.
    finishPage();
    discardOnFailure.dismiss();
}

} // namespace tessaly
