#include "previewpages.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <cmath>

namespace tessaly {

// The sheet: its size is the scaled paper plus room for the shadow.
class PreviewSheet : public QWidget {
public:
    explicit PreviewSheet(PreviewPages *area) : QWidget(area), m_area(area)
    {
        setObjectName(QStringLiteral("PreviewSheet"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    QSize sheetSize() const
    {
        const QSizeF paper = m_area->paperSize();
        const double scale = m_area->zoom() / 100.0;
        return {static_cast<int>(std::lround(paper.width() * scale)),
                static_cast<int>(std::lround(paper.height() * scale))};
    }

    // The inside of the current page rendered whole, ahead of the paint
    // that shows it; the paints take their parts from it while the page and
    // zoom are the ones it was rendered for.
    void renderAhead()
    {
        m_ahead = QImage();
        const QRect inside = insideRect();
        if (!hasPage() || inside.isEmpty())
            return;
        m_ahead = renderLayer(inside);
        m_aheadKey = currentKey();
    }
    void forgetRendered() { m_ahead = QImage(); }
    bool hasRendered() const { return !m_ahead.isNull() && m_aheadKey == currentKey(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QSize sheet = sheetSize();
        const int w = sheet.width();
        const int h = sheet.height();
        QPainter p(this);
        p.setClipRegion(event->region());
        p.fillRect(0, 0, w, h, Qt::white);
        p.fillRect(w, 2, 2, h, Qt::black); // shadow, right
        p.fillRect(2, h, w, 2, Qt::black); // shadow, bottom
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, w - 1, h - 1);

        if (!hasPage())
            return;
        const QRect inside = insideRect();
        const QRect exposed = event->rect() & inside;
        if (exposed.isEmpty())
            return;
        if (hasRendered()) {
            const qreal ratio = m_ahead.devicePixelRatio();
            p.drawImage(QRectF(exposed), m_ahead,
                        QRectF(QPointF(exposed.topLeft() - inside.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
            return;
        }
        p.drawImage(exposed.topLeft(), renderLayer(exposed));
    }

private:
    struct Key {
        const PageStore *pages;
        int page;
        int zoom;
        qreal ratio;
        bool operator==(const Key &) const = default;
    };
    Key currentKey() const { return {m_area->pages(), m_area->pageNumber(), m_area->zoom(), devicePixelRatioF()}; }

    bool hasPage() const
    {
        const PageStore *pages = m_area->pages();
        const int index = m_area->pageNumber() - 1;
        return pages && index >= 0 && index < pages->pageCount();
    }
    QRect insideRect() const
    {
        const QSize sheet = sheetSize();
        return sheet.width() > 2 && sheet.height() > 2 ? QRect(1, 1, sheet.width() - 2, sheet.height() - 2) : QRect();
    }

    // The page's image stays inside the outline. A clip set here would not
    // hold: a recorded page switches clipping off again after each of its
    // clipped texts. So a part of the sheet's inside is drawn as a layer of
    // its own, which ends where that part ends.
    QImage renderLayer(const QRect &part) const
    {
        const PageStore *pages = m_area->pages();
        const qreal ratio = devicePixelRatioF();
        QImage layer((QSizeF(part.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        const PageGeometry &page = pages->geometry();
        const double scale = m_area->zoom() / 100.0;
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setRenderHint(QPainter::TextAntialiasing);
        lp.translate(-QPointF(part.topLeft()) + page.printableOffsetInDesignUnits() * scale);
        lp.scale(scale * kDesignDpi / page.dpiX, scale * kDesignDpi / page.dpiY);
        pages->render(lp, m_area->pageNumber() - 1);
        return layer;
    }

    PreviewPages *m_area;
    QImage m_ahead;
    Key m_aheadKey{};
};

PreviewPages::PreviewPages(QWidget *parent) : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setFrameShape(QFrame::StyledPanel);
    // The window's keys scroll it; it never takes the focus itself.
    setFocusPolicy(Qt::NoFocus);
    m_sheet = new PreviewSheet(this);
    setWidget(m_sheet);
    layOutSheet();
}

QWidget *PreviewPages::sheet() const
{
    return m_sheet;
}

QSizeF PreviewPages::paperSize() const
{
    return (m_pages ? m_pages->geometry() : PageGeometry::defaultPage()).paperInDesignUnits();
}

void PreviewPages::setPages(const PageStore *pages)
{
    // The same store holds each run's pages in turn.
    m_sheet->forgetRendered();
    m_pages = pages;
    m_pageNumber = 1;
    layOutSheet();
}

void PreviewPages::setPageNumber(int page)
{
    if (page == m_pageNumber || page < 1 || page > pageCount())
        return;
    m_pageNumber = page;
    m_sheet->forgetRendered();
    m_sheet->update();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PreviewPages::setZoom(int percent)
{
    m_mode = ZoomMode::Fixed;
    m_zoom = percent;
    layOutSheet();
}

void PreviewPages::zoomToFitPage()
{
    if (!m_pages || !m_pages->geometry().printer) {
        setZoom(100);
        return;
    }
    m_mode = ZoomMode::FitPage;
    m_zoom = fittedZoom();
    layOutSheet();
}

void PreviewPages::zoomToFitWidth()
{
    if (!m_pages || !m_pages->geometry().printer) {
        setZoom(100);
        return;
    }
    m_mode = ZoomMode::FitWidth;
    m_zoom = fittedZoom();
    layOutSheet();
}

int PreviewPages::fittedZoom() const
{
    return m_mode == ZoomMode::FitPage ? fitPageZoom(size(), paperSize()) : fitWidthZoom(size(), paperSize());
}

void PreviewPages::renderAhead() { m_sheet->renderAhead(); }

bool PreviewPages::hasRenderedAhead() const { return m_sheet->hasRendered(); }

void PreviewPages::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_mode == ZoomMode::Fixed)
        return;
    const int fitted = fittedZoom();
    if (fitted == m_zoom)
        return;
    m_zoom = fitted;
    layOutSheet();
}

void PreviewPages::layOutSheet()
{
    m_sheet->forgetRendered();
    m_sheet->resize(m_sheet->sheetSize() + QSize(4, 4));
    m_sheet->update();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

} // namespace tessaly
