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

        const PageStore *pages = m_area->pages();
        const int index = m_area->pageNumber() - 1;
        if (!pages || index < 0 || index >= pages->pageCount() || w <= 2 || h <= 2)
            return;
        // The page's image stays inside the outline. A clip set here would
        // not hold: a recorded page switches clipping off again after each
        // of its clipped texts. So the exposed inside of the sheet is drawn
        // as a layer of its own, which ends where the sheet's inside ends.
        const QRect exposed = event->rect() & QRect(1, 1, w - 2, h - 2);
        if (exposed.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        QImage layer((QSizeF(exposed.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            const PageGeometry &page = pages->geometry();
            const double scale = m_area->zoom() / 100.0;
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.setRenderHint(QPainter::TextAntialiasing);
            lp.translate(-QPointF(exposed.topLeft()) + page.printableOffsetInDesignUnits() * scale);
            lp.scale(scale * kDesignDpi / page.dpiX, scale * kDesignDpi / page.dpiY);
            pages->render(lp, index);
        }
        p.drawImage(exposed.topLeft(), layer);
    }

private:
    PreviewPages *m_area;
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
    m_pages = pages;
    m_pageNumber = 1;
    layOutSheet();
}

void PreviewPages::setPageNumber(int page)
{
    if (page == m_pageNumber || page < 1 || page > pageCount())
        return;
    m_pageNumber = page;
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
    m_sheet->resize(m_sheet->sheetSize() + QSize(4, 4));
    m_sheet->update();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

} // namespace tessaly
