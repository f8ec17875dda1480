#pragma once

#include "report/pagestore.h"
#include "previewzoom.h"

#include <QScrollArea>

namespace tessaly {

class PreviewSheet;

// The preview area: the current page as a white sheet of the paper's full size
// at the zoom, outlined and shadowed, with the printed image at the printer's
// offsets. A sheet smaller than the area sits in its centre; a larger one
// starts at the top-left and the area scrolls.
class PreviewPages : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewPages(QWidget *parent = nullptr);

    // Shows page 1 of the store (none for nullptr), at the top-left.
    void setPages(const PageStore *pages);
    const PageStore *pages() const { return m_pages; }
    int pageCount() const { return m_pages ? m_pages->pageCount() : 0; }

    // From 1. Changing it shows the page and scrolls back to the top-left;
    // a page outside 1 to pageCount(), or the current one, changes nothing.
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);

    // Percent: at 100 one design unit is one screen pixel. Setting it fixes
    // the zoom, lays the sheet out again and scrolls back to the top-left.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    ZoomMode zoomMode() const { return m_mode; }
    // Fit the whole page or its width, and keep doing so when the area
    // changes size. Without a printer the zoom goes to 100 and stays fixed.
    void zoomToFitPage();
    void zoomToFitWidth();

    // Renders the whole of the current page at the zoom now, for the paints
    // that follow while the page and zoom stay: for the time between a
    // window's showing and its first paint. A new page, zoom or store
    // drops it.
    void renderAhead();
    bool hasRenderedAhead() const;

    // The paper at zoom 100, in design units; the sheet widget's size.
    QSizeF paperSize() const;
    QWidget *sheet() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int fittedZoom() const;
    void layOutSheet();

    const PageStore *m_pages = nullptr;
    PreviewSheet *m_sheet = nullptr;
    int m_pageNumber = 1;
    int m_zoom = 100;
    ZoomMode m_mode = ZoomMode::Fixed;
};

} // namespace tessaly
