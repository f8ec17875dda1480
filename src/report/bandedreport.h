#pragma once

#include "pagestore.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace tessaly {

// A small banded report engine: bands of fixed height holding texts and
// shapes at fixed positions in design units (1/96 inch), stacked from the top
// of the printable area page by page, filled by handlers just before each band
// is laid out. Finished pages are kept in a PageStore for preview and print.

class ReportElement {
public:
    ReportElement(QString name, int left, int top, int width, int height);
    virtual ~ReportElement() = default;
    ReportElement(const ReportElement &) = delete;
    ReportElement &operator=(const ReportElement &) = delete;

    const QString &name() const { return m_name; }
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Draws the element of a band whose top is bandTop design units below
    // the printable area's top edge.
    virtual void draw(QPainter &painter, const PageGeometry &page, double bandTop) const = 0;

private:
    QString m_name;
    int m_left, m_top, m_width, m_height;
};

enum class TextAlignment { Left, Right, Centre };

// A line of text with its top edge at the element's top. Left-aligned text
// starts at the left edge; right-aligned text gets one space appended and
// ends at the right edge (left + width); centred text is centred on
// left + width / 2. A fixed-size text is clipped to its box; an auto-sized one
// is not, its box follows the text (for right-aligned auto-sized text give
// the right edge as left and a width of 0).
class ReportText : public ReportElement {
public:
    ReportText(QString name, int left, int top, int width, int height, TextAlignment alignment, bool autoSize,
               int fontHeight, bool bold, QString text = {});

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    TextAlignment alignment() const { return m_alignment; }
    bool autoSize() const { return m_autoSize; }
    int fontHeight() const { return m_fontHeight; }
    bool bold() const { return m_bold; }

    void draw(QPainter &painter, const PageGeometry &page, double bandTop) const override;

protected:
    // The text as it is drawn, taken when the band is laid out.
    virtual QString textAtLayout() const { return m_text; }

private:
    TextAlignment m_alignment;
    bool m_autoSize;
    int m_fontHeight;
    bool m_bold;
    QString m_text;
};

// A text whose value is read when its band is laid out (a date and time):
// the fixed text, then the value.
class ReportValueText : public ReportText {
public:
    using ReportText::ReportText;
    void setValue(std::function<QString()> value) { m_value = std::move(value); }

protected:
    QString textAtLayout() const override { return text() + (m_value ? m_value() : QString()); }

private:
    std::function<QString()> m_value;
};

// A hollow box or a horizontal line, drawn with a black pen one unit wide
// that stays inside the element's box.
class ReportShape : public ReportElement {
public:
    enum Kind { Rectangle, HorizontalLine };
    ReportShape(QString name, Kind kind, int left, int top, int width, int height);
    Kind kind() const { return m_kind; }
    void draw(QPainter &painter, const PageGeometry &page, double bandTop) const override;

private:
    Kind m_kind;
};

enum class BandKind { Title, PageHeader, Detail, PageFooter };

class ReportBand {
public:
    ReportBand(QString name, BandKind kind, int height);
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    const QString &name() const { return m_name; }
    BandKind kind() const { return m_kind; }
    int height() const { return m_height; }
    // A band whose contents vary (the lines of a note) sets its height in
    // beforeLayout.
    void setHeight(int height) { m_height = height; }
    // The band draws its elements in the order they were added; they must
    // outlive it.
    void add(ReportElement &element) { m_elements.push_back(&element); }
    const std::vector<ReportElement *> &elements() const { return m_elements; }

    // Runs before each layout of the band; printBand comes in true, and the
    // band is left out when the handler makes it false.
    std::function<void(ReportBand &band, bool &printBand)> beforeLayout;

    void draw(QPainter &painter, const PageGeometry &page, double top) const;

private:
    QString m_name;
    BandKind m_kind;
    int m_height;
    std::vector<ReportElement *> m_elements;
};

class BandedReport {
public:
    // One column of detail bands, no page frame, no progress display and no
    // print dialog: the engine knows no others.
    struct Settings {
        QPageLayout::Orientation orientation = QPageLayout::Portrait; // set on the printer at every run
        int leftMargin = 0;            // design units added to every element's left
        bool titleBeforeHeader = true; // on page 1, the title band above the page header
        QString title;                 // the print job's name
        QString what = QStringLiteral("the chart"); // what messages call the document
    };

    BandedReport() = default;
    BandedReport(const BandedReport &) = delete;
    BandedReport &operator=(const BandedReport &) = delete;

    Settings settings;
    ReportBand *titleBand = nullptr;
    ReportBand *pageHeaderBand = nullptr;
    ReportBand *detailBand = nullptr;
    ReportBand *pageFooterBand = nullptr;

    // Once per run, before anything is laid out; printReport comes in true
    // and the run produces no page when the handler makes it false.
    std::function<void(BandedReport &report, bool &printReport)> beforeRun;
    // Before each detail band and once more to end the data: the handler
    // fills the detail texts and sets moreData, or sets it false at the end.
    // moreData comes in true for the first request, false for the others.
    std::function<void(BandedReport &report, bool &moreData)> needData;

    // Lays the report out onto pages of the given geometry and keeps them
    // until the next run or discardPages(). Pages of a run that fails are
    // dropped.
    void prepare(const PageGeometry &page);
    const PageStore &pages() const { return m_pages; }
    void discardPages() { m_pages.clear(); }

private:
    PageStore m_pages;
};

} // namespace tessaly
