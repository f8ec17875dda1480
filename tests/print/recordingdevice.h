/*
 * Records drawing as data instead of pixels, so that tests can compare texts, lines and rectangles
 * by value. replay() paints a stored page onto a RecordingDevice; QPainter passes each operation
 * to the device's RecordingEngine, which adds the current pen or brush and appends it to a list.
 * RecordedPage then takes copies of the lists, which outlive device and painter. Apart from
 * general paths, positions are stored after the painter's transform, in device pixels from the
 * corner of the printable area.
 */
#pragma once

// A paint device that keeps what is drawn on it: texts with their font,
// position and clip, lines and rectangles with their pen. Pages replayed onto
// it show exactly what reaches a printer.

#include "report/pagestore.h"

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QPolygonF>
#include <QPen>

#include <memory>
#include <utility>

namespace tessaly::testing {

// The baseline is mapped to device pixels, while ascent and width are taken from the text item as
// they are. A baseline at y 100 with an ascent of 30 gives a top() of 70.
struct DrawnText {
    QString text;
    QPointF baseline; // the start of the baseline
    qreal ascent = 0;
    qreal width = 0;
    QFont font;
    QPen pen;
    bool clipped = false;
    // Set only when clipped is true; otherwise it stays an empty rectangle.
    QRectF clip;

    qreal top() const { return baseline.y() - ascent; }
    qreal left() const { return baseline.x(); }
    qreal right() const { return baseline.x() + width; }
};

struct DrawnLine {
    QLineF line;
    QPen pen;
};

struct DrawnPolyline {
    QPolygonF points;
    QPen pen;
};

struct DrawnRect {
    QRectF rect;
    QPen pen;
    QBrush brush;
};

// Claims all features so that QPainter hands operations over whole instead of breaking them into
// simpler ones first. The lists are not cleared by begin(), so a second painter on the same device
// adds to them.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // QPainter does not become active unless this returns true.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Drawing calls carry no pen or brush, so the last ones announced are kept here. Only the
    // parts marked as changed are taken over.
    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & DirtyPen)
            m_pen = changed.pen();
        if (changed.state() & DirtyBrush)
            m_brush = changed.brush();
    }
    // Pixmaps leave no trace in the record; the override exists because the base class requires
    // one.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        DrawnText t;
        t.text = item.text();
        // The combined transform also covers the painter's window and viewport, so texts drawn
        // under different settings can be compared.
        t.baseline = painter()->combinedTransform().map(p);
        t.ascent = item.ascent();
        t.width = item.width();
        t.font = item.font();
        t.pen = m_pen;
        t.clipped = painter()->hasClipping();
        // The clip is reported in the painter's logical coordinates and is mapped like the
        // baseline, so the two can be compared.
        if (t.clipped)
            t.clip = painter()->combinedTransform().mapRect(painter()->clipBoundingRect());
        texts.append(t);
    }
    void drawLines(const QLineF *drawn, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({painter()->combinedTransform().map(drawn[i]), m_pen});
    }
    void drawLines(const QLine *drawn, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({painter()->combinedTransform().map(QLineF(drawn[i])), m_pen});
    }
    void drawRects(const QRectF *drawn, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects.append({painter()->combinedTransform().mapRect(drawn[i]), m_pen, m_brush});
    }
    void drawRects(const QRect *drawn, int count) override
    {
        // The conversion keeps width and height, so an integer rectangle 10 wide stays 10 wide.
        for (int i = 0; i < count; ++i)
            rects.append({painter()->combinedTransform().mapRect(QRectF(drawn[i])), m_pen, m_brush});
    }
    // Pictures keep rectangles as closed paths and lines as two-point
    // polylines; both are taken back to what they were drawn as.
    void drawPath(const QPainterPath &path) override
    {
        const QPolygonF outline = path.toFillPolygon();
        const QRectF box = path.boundingRect();
        // A closed rectangle has five elements, the starting point and four sides. A closed
        // triangle has four and goes on to paths.
        if (path.elementCount() == 5 && QPolygonF(box).size() == 5 && outline.boundingRect() == box
            && path.contains(box.center())) {
            rects.append({painter()->combinedTransform().mapRect(box), m_pen, m_brush});
            return;
        }
        // Kept as given, without the transform or the pen, unlike the other lists.
        paths.append(path);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // Two points count as a line, so a rule replayed from a picture is found in the same list
        // as one drawn directly.
        if (mode == PolylineMode && count == 2) {
            lines.append({painter()->combinedTransform().map(QLineF(points[0], points[1])), m_pen});
            return;
        }
        if (mode == PolylineMode) {
            // A line through many points, as a chart draws a curve.
            QPolygonF drawn(count);
            for (int i = 0; i < count; ++i)
                drawn[i] = painter()->combinedTransform().map(points[i]);
            polylines.append({drawn, m_pen});
            return;
        }
        // Filled polygons are only counted; their points are not kept.
        ++polygons;
    }

    QList<DrawnText> texts;
    QList<DrawnLine> lines;
    QList<DrawnRect> rects;
    QList<QPainterPath> paths;
    QList<DrawnPolyline> polylines;
    int polygons = 0;

private:
    QPen m_pen;
    QBrush m_brush;
};

// What one page put on the device.
struct RecordedPage {
    QList<DrawnText> texts;
    QList<DrawnLine> lines;
    QList<DrawnRect> rects;
    // Only the number of general paths, not their shapes.
    int paths = 0;
    int polygons = 0;
    QList<DrawnPolyline> polylines;

    // The pointer points into this page, so the page must outlive it: the
    // compiler refuses a look-up on a temporary page.
    const DrawnText *text(const QString &shown) const &
    {
        // Texts are in drawing order, so the first one drawn is returned when the same text occurs
        // twice.
        for (const DrawnText &t : texts)
            if (t.text == shown)
                return &t;
        return nullptr;
    }
    const DrawnText *text(const QString &shown) const && = delete;
    // Works on a temporary page too, since no pointer leaves the call.
    bool hasText(const QString &shown) const { return std::as_const(*this).text(shown) != nullptr; }
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpiX, int dpiY) : m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &recorded() { return m_engine; }
    RecordedPage page() const
    {
        // Filled by position, so this order must follow the order of the fields in RecordedPage.
        return {m_engine.texts,    m_engine.lines,     m_engine.rects, int(m_engine.paths.size()),
                m_engine.polygons, m_engine.polylines};
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Multiplies before dividing to keep the precision in whole numbers: 4800 pixels at 600
        // dpi give 4800 * 254 / 6000 = 203 mm, for 8 inches. The resolution must not be 0.
        case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    int m_dpiX, m_dpiY;
    // Mutable because paintEngine() is const in Qt yet must hand out an engine that can be
    // changed.
    mutable RecordingEngine m_engine;
};

// Page `index` of the store, replayed onto a device of its printable area
// and resolution.
inline RecordedPage replay(const PageStore &store, int index)
{
    const PageGeometry &page = store.geometry();
    // The device is as large as the printable area, not the sheet, so a recorded position of 0, 0
    // is the printable corner.
    RecordingDevice device(page.printable.size(), page.dpiX, page.dpiY);
    QPainter painter(&device);
    store.render(painter, index);
    // Ends the painting before the lists are copied, so the record is complete.
    painter.end();
    return device.page();
}

} // namespace tessaly::testing
