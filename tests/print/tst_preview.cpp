// The preview window offscreen: paging, page keys, zoom, scrolling, access
// keys, sizing on activation, the sheet, printing and closing.
#include "chartfixture.h"
#include "errorrecorder.h"
#include "fakeplatform.h"

#include "print/printpreview.h"
#include "print/previewpages.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

// Drives a real PrintPreview window over recorded chart pages and checks its controls, keys, zoom
// and painted sheet. One chart is laid out for five page shapes into Stores, which initTestCase
// builds once and the tests share. A test usually wraps one store in a Window, calls open() to
// show and activate it, acts through clicks, keys or setters, and reads the state back from the
// buttons, the label, the area and its scroll bars. Resizing comes after open(), because
// activation sizes the window to the screen's work area.
Q_DECLARE_METATYPE(tessaly::ZoomMode)

namespace {

// Pages for the preview: the chart on a printer's Letter page, on a page so
// short that it takes three, and on the engine's own page when there is no
// printer.
struct Stores {
    // One report is prepared again for each geometry, so its pages are copied out before the next
    // prepare() replaces them. The copies must stand on their own, since the fixture goes when
    // this constructor returns.
    Stores()
    {
        ChartFixture f(CalcMode::Payment);
        f.chart.report.prepare(printerPage());
        onePage = f.chart.report.pages();
        PageGeometry shortPage;
        shortPage.paper = QRect(0, 0, 816, 440);
        // A margin of 20 on each side: 816 - 2 x 20 = 776 across and 440 - 2 x 20 = 400 down. That
        // height is what splits the chart over three pages.
        shortPage.printable = QRect(20, 20, 776, 400);
        // Marks the geometry as a printer's. A store without the flag keeps the preview at zoom
        // 100, so the fit buttons could not be tested on it.
        shortPage.printer = true;
        f.chart.report.prepare(shortPage);
        threePages = f.chart.report.pages();
        f.chart.report.prepare(PageGeometry::defaultPage());
        noPrinter = f.chart.report.pages();
        // A sheet whose printed image is offset by the printer's margins.
        PageGeometry offset;
        offset.paper = QRect(0, 0, 816, 1056);
        // Left and top offsets of 48 and 40, mirrored on the far sides: 816 - 96 = 720 and 1056 -
        // 80 = 976. sheet() looks for the printed lines at these offsets, so the numbers there
        // change with these.
        offset.printable = QRect(48, 40, 720, 976);
        offset.printer = true;
        f.chart.report.prepare(offset);
        offsetPage = f.chart.report.pages();
        // A small paper that the printer covers to its edges: the chart
        // reaches beyond the sheet.
        PageGeometry small;
        small.paper = QRect(0, 0, 300, 400);
        // Without margins nothing keeps the chart's ink away from the paper's edge, which
        // imageStaysOnTheSheet() needs.
        small.printable = small.paper;
        small.printer = true;
        f.chart.report.prepare(small);
        smallSheet = f.chart.report.pages();
    }
    PageStore onePage, threePages, noPrinter, offsetPage, smallSheet;
};

// Built on the first call and kept until the program ends, so it outlives the windows that point
// into it. The tests share it and treat it as read-only; one that has to change a store works on
// its own copy.
Stores &stores()
{
    static Stores s;
    return s;
}

// Owns one preview and counts its print requests. The callback handed to the preview captures
// this, so a Window has to stay where it was made. The store is passed on by address and must
// outlive the Window.
struct Window {
    explicit Window(const PageStore &pages, std::function<bool()> print = [] { return true; })
    {
        w = std::make_unique<PrintPreview>();
        w->setPages(&pages, [this, print] {
            // Counted before the callback runs, so a print that throws counts too: printing()
            // expects 1 in its failing row as well.
            ++prints;
            return print();
        });
    }
    // Waits for exposure and then for activation, because the preview takes its size from the work
    // area when it is activated. A size set before this call would be overwritten.
    void open()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QToolButton *button(const char *name) const { return w->findChild<QToolButton *>(name); }
    QString label() const { return w->findChild<QLabel *>("Label1")->text(); }
    PreviewPages *area() const { return w->previewArea(); }
    // Sends the key to the native window rather than to a chosen widget, so it passes through
    // shortcuts and the focus widget like a typed one. The handle exists once the window has been
    // shown, so open() comes first.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), key, modifiers);
    }
    // Sizes the client area, as a user would by hand.
    void resize(int width, int height)
    {
        w->resize(width, height);
        // Lets pending resize and layout events arrive, so that the area, its zoom and the scroll
        // ranges are current when the caller reads them.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PrintPreview> w;
    int prints = 0;
};

// "Ctrl+Shift+PgDn" and the like, and "next"/"prev" for the buttons.
void act(Window &win, const QString &step)
{
    if (step == "next")
        return win.button("bbNext")->click();
    if (step == "prev")
        return win.button("bbPrev")->click();
    Qt::KeyboardModifiers mods;
    // The last part is the key and those before it are modifiers: "Ctrl+Shift+PgDn" gives Control
    // and Shift with Page Down. A modifier other than Ctrl or Shift counts as Alt.
    const QStringList parts = step.split('+');
    for (const QString &m : parts.mid(0, parts.size() - 1))
        mods |= m == "Ctrl" ? Qt::ControlModifier : m == "Shift" ? Qt::ShiftModifier : Qt::AltModifier;
    const QString k = parts.last();
    const Qt::Key key = k == "End"    ? Qt::Key_End
                        : k == "Home" ? Qt::Key_Home
                        : k == "PgDn" ? Qt::Key_PageDown
                        : k == "PgUp" ? Qt::Key_PageUp
                                      : Qt::Key_unknown;
    // A misspelt step fails here instead of being sent as a key that the preview ignores, which
    // the "nothing happens" rows would accept.
    QVERIFY2(key != Qt::Key_unknown, qPrintable(step));
    win.key(key, mods);
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row. Each row
// that needs a preview makes a new Window, so page, zoom and scroll position do not carry over
// between rows.
class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void opensOnPageOne_data();
    void opensOnPageOne();
    void pageKeysOnOnePage_data();
    void pageKeysOnOnePage();
    void paging_data();
    void paging();
    void pageChangeScrollsToTopLeft();
    void zoomChangeScrollsToTopLeft_data();
    void zoomChangeScrollsToTopLeft();
    void fitZoomRounding_data();
    void fitZoomRounding();
    void zoomButtons_data();
    void zoomButtons();
    void refitWhenTheAreaChanges_data();
    void refitWhenTheAreaChanges();
    void noPrinterKeepsZoomAt100();
    void arrowKeys_data();
    void arrowKeys();
    void closeAndReopen_data();
    void closeAndReopen();
    void accessKeys_data();
    void accessKeys();
    void activationFitsTheWorkArea();
    void sheet();
    void pageRenderedAhead_data();
    void pageRenderedAhead();
    void imageStaysOnTheSheet_data();
    void imageStaysOnTheSheet();
    void printing_data();
    void printing();
};

void TestPreview::initTestCase()
{
    QVERIFY(QGuiApplication::primaryScreen());
    // Lays out all the pages up front, so a failure in the layout shows here and not inside
    // whichever test happens to run first.
    stores();
}

void TestPreview::controls_data()
{
    QTest::addColumn<QString>("name");
    // A negative position counts from the right end of the window: -76 in a frame 1024 wide means
    // x = 948. Print at -144 and 66 wide ends at -78, two pixels before Close.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Where a button has a caption, this is the caption without its leading space and its
    // ampersand: " Zoom &Out" becomes "Zoom Out". The two paging buttons have no caption and use
    // the hint instead.
    QTest::addColumn<QString>("accessible");

    QTest::newRow("bbPrev") << "bbPrev" << 113 << 39 << "" << "Displays previous page" << "Displays previous page";
    QTest::newRow("bbNext") << "bbNext" << 155 << 39 << "" << "Displays next page" << "Displays next page";
    QTest::newRow("bbZoomOut") << "bbZoomOut" << 241 << 84 << " Zoom &Out" << "Fits the full page into the window"
                               << "Zoom Out";
    QTest::newRow("bbZoomIn") << "bbZoomIn" << 326 << 83 << " &100%" << "Displays page at actual size" << "100%";
    QTest::newRow("bbZoomW") << "bbZoomW" << 410 << 83 << " Zoom &in" << "Fits the width of the page into the window"
                             << "Zoom in";
    QTest::newRow("bbPrint") << "bbPrint" << -144 << 66 << " &Print" << "Prints the document" << "Print";
    QTest::newRow("bbClose") << "bbClose" << -76 << 66 << " &Close" << "Exit print preview" << "Close";
}

void TestPreview::controls()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, accessible);

    Window win(stores().onePage);
    win.open();
    QCOMPARE(win.w->windowTitle(), QStringLiteral("Print Preview - Tessaly"));
    QVERIFY(!(win.w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(win.w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(win.w->findChild<QWidget *>("Panel1")->height(), 30);
    QCOMPARE(win.w->findChild<QWidget *>("Panel1")->property("helpContext").toInt(), 35);
    QCOMPARE(win.area()->property("helpContext").toInt(), 35);
    QCOMPARE(win.area()->objectName(), QStringLiteral("QRPreview1"));
    QCOMPARE(win.area()->geometry().top(), 30);
    QLabel *label = win.w->findChild<QLabel *>("Label1");
    QVERIFY(label->font().bold());
    QCOMPARE(label->pos(), QPoint(15, 8));

    QToolButton *b = win.button(qPrintable(name));
    QVERIFY(b);
    // The right-hand buttons are placed from the width of the frame, not of the client area, so
    // the expected position has to start from the same number.
    const int outer = win.w->frameGeometry().width();
    QCOMPARE(b->geometry(), QRect(left < 0 ? outer + left : left, 3, width, 24));
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->accessibleName(), accessible);
    QVERIFY(!b->icon().isNull());
}

void TestPreview::opensOnPageOne_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 1;
    QTest::newRow("three pages") << 3;
}

void TestPreview::opensOnPageOne()
{
    QFETCH(int, pages);
    Window win(pages == 1 ? stores().onePage : stores().threePages);
    win.open();
    QCOMPARE(win.label(), QStringLiteral("Page 1 of %1").arg(pages));
    QVERIFY(!win.button("bbPrev")->isEnabled());
    QCOMPARE(win.button("bbNext")->isEnabled(), pages > 1);
    // bbZoomIn is the button captioned 100%, and it is disabled because the preview opens at
    // exactly that zoom. The button captioned "Zoom in" is bbZoomW, which fits the width.
    QVERIFY(!win.button("bbZoomIn")->isEnabled());
    QVERIFY(win.button("bbZoomOut")->isEnabled());
    QVERIFY(win.button("bbZoomW")->isEnabled());
    QVERIFY(win.button("bbPrint")->isEnabled());
    QVERIFY(win.button("bbClose")->isEnabled());
    QCOMPARE(win.area()->zoom(), 100);
    QCOMPARE(win.area()->zoomMode(), ZoomMode::Fixed);
    QCOMPARE(win.area()->pageNumber(), 1);
    QCOMPARE(win.area()->pageCount(), pages);
}

void TestPreview::pageKeysOnOnePage_data()
{
    QTest::addColumn<QString>("step");
    for (const char *step : {"PgDn", "PgUp", "Home", "End", "Ctrl+PgDn", "Ctrl+PgUp", "next", "prev"})
        QTest::newRow(step) << step;
}

// With one page both paging buttons stay disabled, and click() on a disabled button does nothing.
// The "next" and "prev" steps therefore check that as well as the keys.
void TestPreview::pageKeysOnOnePage()
{
    QFETCH(QString, step);
    Window win(stores().onePage);
    win.open();
    act(win, step);
    QCOMPARE(win.area()->pageNumber(), 1);
    QCOMPARE(win.label(), QStringLiteral("Page 1 of 1"));
    QVERIFY(!win.button("bbPrev")->isEnabled());
    QVERIFY(!win.button("bbNext")->isEnabled());
}

void TestPreview::paging_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("prevEnabled");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("Page Down") << QStringList{"PgDn"} << 2 << true << true;
    QTest::newRow("to the last") << QStringList{"PgDn", "PgDn"} << 3 << true << false;
    QTest::newRow("past the last") << QStringList{"PgDn", "PgDn", "PgDn"} << 3 << true << false;
    QTest::newRow("End") << QStringList{"End"} << 3 << true << false;
    QTest::newRow("End with any modifiers") << QStringList{"Alt+Shift+End"} << 3 << true << false;
    QTest::newRow("End, Home") << QStringList{"End", "Home"} << 1 << false << true;
    QTest::newRow("Home on page 1") << QStringList{"Home"} << 1 << false << true;
    QTest::newRow("Ctrl+Page Down") << QStringList{"Ctrl+PgDn"} << 3 << true << false;
    QTest::newRow("Ctrl+Page Up") << QStringList{"PgDn", "Ctrl+PgUp"} << 1 << false << true;
    QTest::newRow("Shift+Page Down") << QStringList{"Shift+PgDn"} << 2 << true << true;
    // Ctrl alone jumps to the first or last page, but Ctrl together with Shift moves one page:
    // from page 1 to 2 here, and from 3 to 2 in the next row.
    QTest::newRow("Ctrl+Shift+Page Down is Page Down") << QStringList{"Ctrl+Shift+PgDn"} << 2 << true << true;
    QTest::newRow("Ctrl+Shift+Page Up is Page Up") << QStringList{"End", "Ctrl+Shift+PgUp"} << 2 << true << true;
    QTest::newRow("Ctrl+Page Down on the last page") << QStringList{"End", "Ctrl+PgDn"} << 3 << true << false;
    QTest::newRow("End, Page Up") << QStringList{"End", "PgUp"} << 2 << true << true;
    // Goes 1, 2, 3 and back to 2, so both buttons have to be enabled again after bbNext was
    // disabled on the last page.
    QTest::newRow("buttons") << QStringList{"next", "next", "prev"} << 2 << true << true;
    QTest::newRow("back to the first") << QStringList{"next", "prev"} << 1 << false << true;
}

void TestPreview::paging()
{
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(bool, prevEnabled);
    QFETCH(bool, nextEnabled);

    Window win(stores().threePages);
    win.open();
    for (const QString &step : steps)
        act(win, step);
    QCOMPARE(win.area()->pageNumber(), page);
    QCOMPARE(win.label(), QStringLiteral("Page %1 of 3").arg(page));
    QCOMPARE(win.button("bbPrev")->isEnabled(), prevEnabled);
    QCOMPARE(win.button("bbNext")->isEnabled(), nextEnabled);
}

void TestPreview::pageChangeScrollsToTopLeft()
{
    Window win(stores().threePages);
    win.open();
    // At 300% the sheet is 816 x 3 + 4 = 2452 wide and 440 x 3 + 4 = 1324 high, far more than a
    // 400 x 270 area. Both bars then have room for the positions set below.
    win.area()->setZoom(300);
    win.resize(400, 300);
    QScrollBar *h = win.area()->horizontalScrollBar();
    QScrollBar *v = win.area()->verticalScrollBar();
    QVERIFY(h->maximum() > 200);
    QVERIFY(v->maximum() > 200);
    h->setValue(120);
    v->setValue(200);
    // The same zoom applies before and after, so the ranges do not shrink and a return to 0 can
    // come from the page change alone.
    win.key(Qt::Key_PageDown);
    QCOMPARE(win.area()->pageNumber(), 2);
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
}

void TestPreview::zoomChangeScrollsToTopLeft_data()
{
    QTest::addColumn<QString>("before"); // the zoom button that starts, or none for 100%
    QTest::addColumn<QString>("change"); // a button, "wider" for a larger window, or a zoom to set
    QTest::addColumn<int>("zoom");

    // Each change leaves a sheet larger than the 400 x 270 area, so that a
    // position kept from before would show. Fitting the whole page leaves
    // nothing to scroll, so it has no row here.
    QTest::newRow("to 100%") << "bbZoomW" << "bbZoomIn" << 100;
    // Fitting the width uses 98% of the area's width: 400 / 816 x 98 = 48.04, so 48. The wider
    // window of the next row gives 600 / 816 x 98 = 72.06, so 72.
    QTest::newRow("to fit width") << "" << "bbZoomW" << 48;
    QTest::newRow("fit width, window wider") << "bbZoomW" << "wider" << 72;
    QTest::newRow("set directly") << "" << "250" << 250;
}

void TestPreview::zoomChangeScrollsToTopLeft()
{
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(int, zoom);

    Window win(stores().onePage);
    win.open();
    win.resize(400, 300);
    if (!before.isEmpty())
        win.button(qPrintable(before))->click();
    QScrollBar *h = win.area()->horizontalScrollBar();
    QScrollBar *v = win.area()->verticalScrollBar();
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    // Confirms that the sheet really was scrolled down before the change; otherwise the zeros at
    // the end would prove nothing.
    QVERIFY(v->value() > 100);
    if (change == "wider")
        win.resize(600, 300);
    else if (change.startsWith("bb"))
        win.button(qPrintable(change))->click();
    else
        win.area()->setZoom(change.toInt());
    QCOMPARE(win.area()->zoom(), zoom);
    // There is still room to scroll, so the 0 below is a reset and not a position forced by a
    // range that has become empty.
    QVERIFY(v->maximum() > 100);
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
}

void TestPreview::fitZoomRounding_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("width");

    const QSize tall(10000, 10000);
    // Letter at zoom 100 is 816 x 1056.
    QTest::newRow("half, down to even") << QSize(1224, 10000) << 142 << 147; // 142.5, 147
    // The width is 612 / 816 = 0.75 of the paper. Fitting the page gives 0.75 x 95 = 71.25, so 71,
    // and fitting the width gives 0.75 x 98 = 73.5, a tie that goes to the even 74.
    QTest::newRow("half width, up to even") << QSize(612, 10000) << 71 << 74; // 71.25, 73.5
    // A quarter of the paper's width: 0.25 x 98 = 24.5 is a tie again, and the even neighbour is
    // now the lower one, 24. Rounding halves upwards would give 25.
    QTest::newRow("half width, down to even") << QSize(204, 10000) << 24 << 24; // 23.75, 24.5
    // The smaller ratio wins for the whole page: 570 / 1056 x 95 = 51.3 against 800 / 816 x 95 =
    // 93.1. The width fit ignores the height and gives 96.
    QTest::newRow("height decides") << QSize(800, 570) << 51 << 96;          // 93.1 / 51.3, 96.1
    QTest::newRow("half height, down to even") << QSize(10000, 528) << 48 << 1201; // 47.5
}

void TestPreview::fitZoomRounding()
{
    QFETCH(QSize, area);
    QFETCH(int, page);
    QFETCH(int, width);
    const QSizeF letter(816, 1056);
    // Fitting the page takes 95% of the smaller of the two ratios, fitting the width 98% of the
    // width ratio, both rounded to a whole percentage.
    QCOMPARE(fitPageZoom(area, letter), page);
    QCOMPARE(fitWidthZoom(area, letter), width);
}

void TestPreview::zoomButtons_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("zoom");
    // An enum in a column travels as a QVariant, which is what the metatype declaration at the top
    // of the file is for.
    QTest::addColumn<ZoomMode>("mode");
    // The one zoom button that is disabled afterwards: the one whose zoom is in force.
    QTest::addColumn<QString>("disabled");

    // The area is the client less the 30-pixel toolbar.
    QTest::newRow("fit page") << QStringList{"bbZoomOut"} << QSize(800, 600) << 51 << ZoomMode::FitPage << "bbZoomOut";
    // The area is 1224 x 1970. The width gives 1224 / 816 x 95 = 142.5, rounded to the even 142,
    // and the height would allow about 177, so the width limits the zoom.
    QTest::newRow("fit page, width decides") << QStringList{"bbZoomOut"} << QSize(1224, 2000) << 142
                                             << ZoomMode::FitPage << "bbZoomOut";
    QTest::newRow("fit width") << QStringList{"bbZoomW"} << QSize(800, 600) << 96 << ZoomMode::FitWidth << "bbZoomW";
    QTest::newRow("fit width, half") << QStringList{"bbZoomW"} << QSize(612, 400) << 74 << ZoomMode::FitWidth
                                     << "bbZoomW";
    QTest::newRow("back to 100%") << QStringList{"bbZoomOut", "bbZoomIn"} << QSize(800, 600) << 100 << ZoomMode::Fixed
                                  << "bbZoomIn";
    QTest::newRow("page, then width") << QStringList{"bbZoomOut", "bbZoomW"} << QSize(800, 600) << 96
                                      << ZoomMode::FitWidth << "bbZoomW";
}

void TestPreview::zoomButtons()
{
    QFETCH(QStringList, buttons);
    QFETCH(QSize, client);
    QFETCH(int, zoom);
    QFETCH(ZoomMode, mode);
    QFETCH(QString, disabled);

    Window win(stores().onePage);
    win.open();
    win.resize(client.width(), client.height());
    // The expected zooms are worked out from this size, so a toolbar of another height fails here
    // rather than as a puzzling percentage below.
    QCOMPARE(win.area()->size(), client - QSize(0, 30));
    for (const QString &b : buttons)
        win.button(qPrintable(b))->click();
    QCOMPARE(win.area()->zoom(), zoom);
    QCOMPARE(win.area()->zoomMode(), mode);
    // Compares the text of the names, so in each row exactly one of the three buttons must be
    // disabled and the other two enabled.
    for (const char *b : {"bbZoomOut", "bbZoomIn", "bbZoomW"})
        QCOMPARE(win.button(b)->isEnabled(), disabled != b);
    // The sheet is laid out for the zoom: the paper scaled, plus 4.
    QCOMPARE(win.area()->sheet()->size(), QSize(int(std::lround(816 * zoom / 100.0)) + 4,
                                                int(std::lround(1056 * zoom / 100.0)) + 4));
}

void TestPreview::refitWhenTheAreaChanges_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // From a client of 800 x 600 to 1224 x 1000: the area 1224 x 970.
    QTest::newRow("fit page") << "bbZoomOut" << 51 << 87;
    // The new width gives 1224 / 816 x 98 = 147. In the row above, the height decides: 970 / 1056
    // x 95 = 87.3, so 87.
    QTest::newRow("fit width") << "bbZoomW" << 96 << 147;
    QTest::newRow("100%") << "bbZoomIn" << 100 << 100;
}

void TestPreview::refitWhenTheAreaChanges()
{
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(int, after);

    Window win(stores().onePage);
    win.open();
    win.resize(800, 600);
    // The 100% button is disabled when the preview opens and would ignore the click, so another
    // zoom is chosen first to enable it.
    if (button == "bbZoomIn")
        win.button("bbZoomOut")->click();
    win.button(qPrintable(button))->click();
    QCOMPARE(win.area()->zoom(), before);
    win.resize(1224, 1000);
    QCOMPARE(win.area()->zoom(), after);
}

// Without a printer the fit buttons change neither the zoom nor its mode, yet the buttons
// themselves still respond.
void TestPreview::noPrinterKeepsZoomAt100()
{
    Window win(stores().noPrinter);
    win.open();
    win.resize(800, 600);
    // The engine's page is US Letter.
    QCOMPARE(win.area()->paperSize(), QSizeF(816, 1056));
    win.button("bbZoomOut")->click();
    QCOMPARE(win.area()->zoom(), 100);
    QCOMPARE(win.area()->zoomMode(), ZoomMode::Fixed);
    // The button pressed is the one disabled, although the zoom is still 100. The state of the
    // buttons follows the last click here and cannot be used to tell the zoom.
    QVERIFY(!win.button("bbZoomOut")->isEnabled());
    QVERIFY(win.button("bbZoomIn")->isEnabled());
    win.button("bbZoomW")->click();
    QCOMPARE(win.area()->zoom(), 100);
    QCOMPARE(win.area()->zoomMode(), ZoomMode::Fixed);
    QVERIFY(!win.button("bbZoomW")->isEnabled());
    // A fit mode would refit to the larger area at this point; in fixed mode the zoom must stay.
    win.resize(1224, 1000);
    QCOMPARE(win.area()->zoom(), 100);
}

void TestPreview::arrowKeys_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("presses");
    // The end of a range depends on the thickness of the scroll bars, which differs between
    // styles, so -1 stands in for it and the test reads the maximum itself.
    QTest::addColumn<QPoint>("end"); // -1: the end of the range

    QTest::newRow("right") << QPoint(0, 0) << Qt::Key_Right << 1 << QPoint(50, 0);
    QTest::newRow("down twice") << QPoint(0, 0) << Qt::Key_Down << 2 << QPoint(0, 100);
    // One press moves 50 pixels: 120 - 50 = 70, with the other axis left at 10. Two rows further
    // down, 30 - 50 would be negative and stops at 0.
    QTest::newRow("left") << QPoint(120, 10) << Qt::Key_Left << 1 << QPoint(70, 10);
    QTest::newRow("up") << QPoint(10, 120) << Qt::Key_Up << 1 << QPoint(10, 70);
    QTest::newRow("left stops at 0") << QPoint(30, 0) << Qt::Key_Left << 1 << QPoint(0, 0);
    QTest::newRow("up stops at 0") << QPoint(0, 0) << Qt::Key_Up << 3 << QPoint(0, 0);
    // 100 presses of 50 ask for 5000 pixels, well past a sheet of 820 x 1060, so the position must
    // come to rest at the maximum.
    QTest::newRow("right stops at the end") << QPoint(0, 0) << Qt::Key_Right << 100 << QPoint(-1, 0);
    QTest::newRow("down stops at the end") << QPoint(0, 0) << Qt::Key_Down << 100 << QPoint(0, -1);
}

void TestPreview::arrowKeys()
{
    QFETCH(QPoint, start);
    QFETCH(Qt::Key, key);
    QFETCH(int, presses);
    QFETCH(QPoint, end);

    Window win(stores().onePage);
    win.open();
    win.resize(400, 300);
    QScrollBar *h = win.area()->horizontalScrollBar();
    QScrollBar *v = win.area()->verticalScrollBar();
    // The sheet is 820 x 1060 in an area of 400 x 270, so both ranges exceed the largest start
    // position and setValue() does not cut the starting point short.
    QVERIFY(h->maximum() > 300);
    QVERIFY(v->maximum() > 300);
    h->setValue(start.x());
    v->setValue(start.y());
    // A focused Qt button normally uses the arrow keys to move the focus to its neighbour. Giving
    // a button the focus therefore checks that the preview takes the arrows first.
    win.button("bbZoomW")->setFocus();
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus, win.button("bbZoomW"));
    for (int i = 0; i < presses; ++i)
        win.key(key);
    QCOMPARE(h->value(), end.x() < 0 ? h->maximum() : end.x());
    QCOMPARE(v->value(), end.y() < 0 ? v->maximum() : end.y());
    // The arrows never move the focus.
    QCOMPARE(QApplication::focusWidget(), focus);
}

void TestPreview::closeAndReopen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "bbClose";
    QTest::newRow("access key C") << "C";
    QTest::newRow("system menu") << "close";
    QTest::newRow("Escape") << "Escape";
}

void TestPreview::closeAndReopen()
{
    QFETCH(QString, how);
    Window win(stores().threePages);
    win.open();
    win.resize(400, 300);
    win.key(Qt::Key_End);
    // Leaves bbZoomW disabled before the zoom is set directly. Finding it enabled after reopening
    // shows that the buttons are reset along with the zoom.
    win.button("bbZoomW")->click();
    win.area()->setZoom(300);
    win.area()->horizontalScrollBar()->setValue(80);
    win.area()->verticalScrollBar()->setValue(90);
    QCOMPARE(win.area()->pageNumber(), 3);

    if (how == "bbClose")
        win.button("bbClose")->click();
    else if (how == "C")
        win.key(Qt::Key_C);
    else if (how == "close")
        win.w->close();
    else
        win.key(Qt::Key_Escape);
    // Closing hides the window and returns page and scroll position to the start at once. The zoom
    // is put back later, when the window is shown again, which is why it still reads 300 below.
    QVERIFY(!win.w->isVisible());
    QCOMPARE(win.area()->pageNumber(), 1);
    QVERIFY(!win.button("bbPrev")->isEnabled());
    QCOMPARE(win.area()->horizontalScrollBar()->value(), 0);
    QCOMPARE(win.area()->verticalScrollBar()->value(), 0);
    QCOMPARE(win.area()->zoom(), 300); // left for the next showing

    // The same window is shown a second time without setPages(), so the pages set at the beginning
    // must have survived the closing.
    win.open();
    QCOMPARE(win.label(), QStringLiteral("Page 1 of 3"));
    QCOMPARE(win.area()->zoom(), 100);
    QCOMPARE(win.area()->zoomMode(), ZoomMode::Fixed);
    QVERIFY(!win.button("bbPrev")->isEnabled());
    QVERIFY(win.button("bbNext")->isEnabled());
    QVERIFY(!win.button("bbZoomIn")->isEnabled());
    QVERIFY(win.button("bbZoomW")->isEnabled());
}

void TestPreview::accessKeys_data()
{
    // A flat list read in pairs, so its length must be even: {O, none, 1, none} is the key O
    // followed by the key 1, both without modifiers.
    QTest::addColumn<QList<int>>("keys"); // key, modifiers, key, modifiers ...
    QTest::addColumn<ZoomMode>("mode");
    QTest::addColumn<int>("prints");
    QTest::addColumn<bool>("open");

    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    // The letters are those after the ampersands in the captions, and they work both with Alt and
    // alone.
    QTest::newRow("O") << QList<int>{Qt::Key_O, none} << ZoomMode::FitPage << 0 << true;
    QTest::newRow("Alt+O") << QList<int>{Qt::Key_O, alt} << ZoomMode::FitPage << 0 << true;
    QTest::newRow("i") << QList<int>{Qt::Key_I, none} << ZoomMode::FitWidth << 0 << true;
    QTest::newRow("O, then 1") << QList<int>{Qt::Key_O, none, Qt::Key_1, none} << ZoomMode::Fixed << 0 << true;
    QTest::newRow("1 at 100% does nothing") << QList<int>{Qt::Key_1, none} << ZoomMode::Fixed << 0 << true;
    QTest::newRow("P prints") << QList<int>{Qt::Key_P, none} << ZoomMode::Fixed << 1 << true;
    QTest::newRow("Alt+P prints") << QList<int>{Qt::Key_P, alt} << ZoomMode::Fixed << 1 << true;
    QTest::newRow("C closes") << QList<int>{Qt::Key_C, none} << ZoomMode::Fixed << 0 << false;
    QTest::newRow("Alt+C closes") << QList<int>{Qt::Key_C, alt} << ZoomMode::Fixed << 0 << false;
    // A modifier other than Alt turns the letter into an ordinary key, so nothing is printed and
    // the window stays open.
    QTest::newRow("Ctrl+P is no access key") << QList<int>{Qt::Key_P, int(Qt::ControlModifier)} << ZoomMode::Fixed << 0
                                             << true;
    QTest::newRow("Z is none") << QList<int>{Qt::Key_Z, none} << ZoomMode::Fixed << 0 << true;
}

void TestPreview::accessKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(ZoomMode, mode);
    QFETCH(int, prints);
    QFETCH(bool, open);

    FakePlatform platform;
    Window win(stores().onePage);
    win.open();
    win.resize(800, 600);
    bool zoomInEnabledBefore = false;
    for (int i = 0; i < keys.size(); i += 2) {
        // Read again before each key, so after the loop it holds the state just before the last
        // key was sent.
        zoomInEnabledBefore = win.button("bbZoomIn")->isEnabled();
        win.key(Qt::Key(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));
    }
    QCOMPARE(win.area()->zoomMode(), mode);
    QCOMPARE(win.prints, prints);
    QCOMPARE(win.w->isVisible(), open);
    if (keys.first() == Qt::Key_1 && !zoomInEnabledBefore)
        QVERIFY(!win.button("bbZoomIn")->isEnabled()); // a disabled button is not clicked
    QVERIFY(platform.messages.shown.isEmpty());
}

void TestPreview::activationFitsTheWorkArea()
{
    Window win(stores().onePage);
    win.open();
    const QRect work = win.w->screen()->availableGeometry();
    QCOMPARE(win.w->frameGeometry(), work);
    const int outer = win.w->frameGeometry().width();
    QCOMPARE(win.button("bbClose")->x(), outer - 76);
    QCOMPARE(win.button("bbPrint")->x(), outer - 144);
    QCOMPARE(win.button("bbZoomW")->x(), 410);
    // The area fills the client width, while the buttons on the right are placed from the frame
    // width; the two differ as soon as the window has borders.
    QCOMPARE(win.area()->geometry(), QRect(0, 30, win.w->width(), win.w->height() - 30));

    // Moved and sized by hand: Print and Close stay at the right end...
    win.w->setGeometry(40, 50, 500, 300);
    QCoreApplication::processEvents();
    QCOMPARE(win.button("bbClose")->x(), win.w->frameGeometry().width() - 76);
    QCOMPARE(win.button("bbPrint")->x(), win.w->frameGeometry().width() - 144);
    QCOMPARE(win.button("bbZoomOut")->x(), 241);

    // ...until the window is next activated from another window of ours.
    QWidget other;
    // Activation happens only when the window was inactive, so a second window has to take it away
    // first.
    other.setGeometry(10, 10, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Losing the activation must not change the size set by hand; the refit belongs to the return.
    QCOMPARE(win.w->geometry(), QRect(40, 50, 500, 300));
    win.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    // The new geometry may arrive through later events, so the comparison is repeated until it
    // holds or times out.
    QTRY_COMPARE(win.w->frameGeometry(), work);
    QCOMPARE(win.button("bbClose")->x(), work.width() - 76);
}

void TestPreview::sheet()
{
    Window win(stores().offsetPage);
    win.open();
    QWidget *sheet = win.area()->sheet();
    QCOMPARE(sheet->size(), QSize(816 + 4, 1056 + 4));
    // grab() renders the whole widget, including parts that are scrolled out of view, so the
    // pixels do not depend on the size of the screen.
    const QImage image = sheet->grab().toImage();
    // The limits leave a wide band of grey between black and white, so a half-blended pixel counts
    // as neither.
    const auto black = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    const auto white = [&](int x, int y) { return qGray(image.pixel(x, y)) > 250; };
    // Outline, paper, shadow on the right and at the bottom.
    QVERIFY(black(0, 0));
    QVERIFY(black(815, 500));
    QVERIFY(black(400, 1055));
    QVERIFY(white(1, 1));
    QVERIFY(white(600, 900));
    // The shadow takes up two of the four extra pixels, 816 and 817, directly after the outline at
    // 815.
    QVERIFY(black(816, 500) && black(817, 500));
    QVERIFY(black(400, 1056) && black(400, 1057));
    // The printed image sits at the printer's offsets (48, 40): the page
    // header's top line runs at 120 + 3 down, from 30 to 765 across.
    QVERIFY(black(400, 40 + 123));
    QVERIFY(white(400, 40 + 122));
    QVERIFY(black(48 + 30, 40 + 123));
    QVERIFY(white(48 + 29, 40 + 123));
    QVERIFY(black(48 + 764, 40 + 123));
    // At x = 814 the header line has ended and the outline at 815 has not begun. A white pixel
    // here shows that the two do not run together.
    QVERIFY(white(48 + 766, 40 + 123));

    // At half size the sheet is half as large, and centred when it fits.
    win.area()->setZoom(50);
    win.resize(800, 700);
    QCOMPARE(sheet->size(), QSize(408 + 4, 528 + 4));
    QWidget *viewport = win.area()->viewport();
    // The area is 800 x 670 and the sheet 412 x 532, so it fits with 194 pixels on either side and
    // 69 above and below.
    QCOMPARE(sheet->x(), (viewport->width() - sheet->width()) / 2);
    QCOMPARE(sheet->y(), (viewport->height() - sheet->height()) / 2);
    // Larger than the area, it starts at the top-left and scrolls.
    win.area()->setZoom(200);
    QCOMPARE(sheet->pos(), QPoint(0, 0));
}

void TestPreview::imageStaysOnTheSheet_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100%") << 100;
    QTest::newRow("150%") << 150;
}

void TestPreview::pageRenderedAhead_data()
{
    // What changes once the showing has rendered page 1 ahead.
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << "";
    QTest::newRow("the next page") << "next";
    QTest::newRow("the zoom") << "zoom";
    QTest::newRow("another run's pages in the same store") << "pages";
}

// The page rendered ahead paints exactly what a fresh render does, and only
// for the page, zoom and pages it was rendered for.
void TestPreview::pageRenderedAhead()
{
    QFETCH(QString, change);
    // A copy, because one row replaces the contents and the shared pages must stay as they are. It
    // is declared before the window and so outlives it.
    PageStore store = stores().threePages;
    Window win(store);
    win.open();
    // The page is rendered some time after the showing, once the event loop runs, so the test
    // waits for it.
    QTRY_VERIFY(win.area()->hasRenderedAhead());
    const QImage ahead = win.area()->sheet()->grab().toImage();
    if (change == "next")
        win.button("bbNext")->click();
    else if (change == "zoom")
        win.button("bbZoomW")->click();
    else if (change == "pages") {
        // The address stays the same while the contents change, so a preview that compared
        // pointers alone would go on painting the old page.
        store = stores().onePage;
        win.w->setPages(&store, {});
    }
    // Checked straight after the change, before more events run: in every row but the first the
    // picture rendered ahead must already be gone.
    QCOMPARE(win.area()->hasRenderedAhead(), change.isEmpty());
    if (change.isEmpty()) {
        // Setting the zoom it already has drops the picture rendered ahead, so the next grab
        // paints the page afresh, and that must match pixel for pixel.
        win.area()->setZoom(100);
        QVERIFY(!win.area()->hasRenderedAhead());
        QCOMPARE(win.area()->sheet()->grab().toImage(), ahead);
    } else {
        QVERIFY(win.area()->sheet()->grab().toImage() != ahead);
    }
}

void TestPreview::imageStaysOnTheSheet()
{
    QFETCH(int, zoom);
    Window win(stores().smallSheet);
    win.open();
    win.area()->setZoom(zoom);
    QWidget *sheet = win.area()->sheet();
    // Both zooms give whole numbers, 300 x 400 and 450 x 600, so no rounding blurs where the
    // outline and the shadow are expected.
    const int w = 300 * zoom / 100;
    const int h = 400 * zoom / 100;
    QCOMPARE(sheet->size(), QSize(w + 4, h + 4));
    const QImage image = sheet->grab().toImage();
    // The title and the detail texts run past the right edge, their boxes
    // clipping them; the sheet's outline and shadow still close the page,
    // and nothing of the image lies beyond them, where the area's own
    // background shows (as in the top-right corner, which the chart leaves
    // empty).
    const QRgb outside = image.pixel(w + 3, 0);
    QVERIFY(qGray(outside) > 150);
    const auto black = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    const auto background = [&](int x, int y) { return image.pixel(x, y) == outside; };
    // Counts black pixels in the 39 columns just inside the outline, x from 260 to 298 at 100%.
    int dark = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = w - 40; x < w - 1; ++x)
            dark += black(x, y);
        QVERIFY2(black(w - 1, y), qPrintable(QStringLiteral("outline at %1").arg(y)));
        // The shadow is shifted down by two pixels as well as to the right, so beside the first
        // two rows the area's background still shows.
        if (y >= 2)
            QVERIFY2(black(w, y) && black(w + 1, y), qPrintable(QStringLiteral("shadow at %1").arg(y)));
        else
            QVERIFY2(background(w, y) && background(w + 1, y), qPrintable(QStringLiteral("above the shadow at %1").arg(y)));
        // The last two columns of the widget lie past the shadow. Chart text that was not clipped
        // at the paper would show up here.
        QVERIFY2(background(w + 2, y) && background(w + 3, y), qPrintable(QStringLiteral("beyond the shadow at %1").arg(y)));
    }
    // The image does reach the edge: the test looks where it is drawn.
    QVERIFY(dark > 200);
}

void TestPreview::printing_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("errors");
    QTest::newRow("sent") << "sent" << 0 << 0;
    QTest::newRow("no printer") << "none" << 1 << 0;
    QTest::newRow("printer fails") << "fails" << 0 << 1;
}

void TestPreview::printing()
{
    QFETCH(QString, outcome);
    QFETCH(int, messages);
    QFETCH(int, errors);

    FakePlatform platform;
    ErrorRecorder chain;
    bool hourglass = false;
    // The outcome steers the callback: true means the pages were sent, false means there is no
    // printer and brings up the message, and an exception goes to the error recorder.
    Window win(stores().onePage, [&] {
        // Looked at from inside the callback, since the wait cursor is set only while printing
        // runs. overrideCursor() returns null when none is set, hence the check before shape().
        hourglass = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (outcome == "fails")
            throw PrintError("the printer went away");
        return outcome == "sent";
    });
    win.open();
    win.button("bbPrint")->click();
    QCOMPARE(win.prints, 1);
    QVERIFY(hourglass);
    // The cursor must be restored in all three outcomes, including the one where the callback
    // throws.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(platform.messages.shown.size(), messages);
    if (messages) {
        QCOMPARE(platform.messages.shown[0].text, PrintPreview::noPrinterMessage());
        QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Information);
    }
    QCOMPARE(chain.errors.size(), errors);
    if (errors)
        QVERIFY(chain.last<PrintError>());
    QVERIFY(win.w->isVisible()); // the preview stays open after printing
}

// Creates the application object before the slots run; the windows, and the chart laid out in
// initTestCase, depend on it.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
