// Readable under the desktops users have: every text of the grid and the
// preview keeps its contrast under light, dark and high-contrast palettes,
// read from the rendered pixels; and under two styles, two font families and
// three system font sizes no control placed at a fixed position, no field
// and no column of the schedule is narrower than its text.

#include "mainwindowfixture.h"

#include "branding/typeface.h"
#include "grid/amortization.h"
#include "print/printpreview.h"
#include "report/pagestore.h"
#include "ui/aboutbox.h"
#include "ui/disclaimerwindow.h"
#include "report/balancechart.h"
#include "ui/balancechartview.h"
#include "ui/schedulewindow.h"
#include "ui/statusline.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"
#include "update/updatewindows.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTableView>

#include <cmath>
#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Each failure on a line of its own (a test's message is cut short), then
// the verdict.
bool noFailures(const QStringList &failures)
{
    // The text is passed as an argument to a fixed format, so a percent sign in a caption is
    // printed and not read as a placeholder.
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    return failures.isEmpty();
}

// Relative luminance as WCAG defines it for sRGB, from 0 for black to 1 for white, since the three
// weights add up to 1. The alpha part of the colour is ignored.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Dark values take the straight part of the curve: a channel of 10 is 0.0392 and gives
        // about 0.003, while 11 is 0.0431 and already takes the power.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The lighter colour always goes on top, so the order of the arguments does not matter. The result
// runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text drawn in an area of an image: its background is the
// colour most of the area has, the text's colour the pixel that stands out
// most from it (antialiased edges lie between the two). 1 for an area with
// no visible text.
double textContrast(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    // Clipped so that no pixel outside the image is asked for; an area wholly outside leaves
    // nothing to count, and the result is 1.
    const QRect within = area & image.rect();
    // Setting the alpha bits makes pixels of the same colour count as one, whatever their alpha.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    // Below any real count, so the first colour met is taken. On a tie the background is whichever
    // colour the hash yields first.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The lowest ratio there is; the background compared with itself gives just this.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(background, it.key()));
    return best;
}

QPalette blackHighContrast()
{
    // This constructor takes the button colour, then the window colour, and derives the other
    // roles. The loops below then set the roles that matter outright, the button's to black among
    // them.
    QPalette p(Qt::white, Qt::black);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, Qt::black);
    // Without a colour group, setColor() sets the active, inactive and disabled groups alike, so
    // disabled text is white here too.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, Qt::white);
    // Black on this cyan comes to about 16.7:1 by contrast(), (0.787 + 0.05) / 0.05.
    p.setColor(QPalette::Highlight, QColor(0x00, 0xff, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

QString describe(const QWidget *w)
{
    // Stays empty for a widget of another kind, which is then told by its object name alone.
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        text = edit->text();
    // One arg() call fills all three places at once, so a %1 inside a caption is not replaced in
    // its turn.
    return QStringLiteral("%1 \"%2\" in %3").arg(w->objectName(), text, w->window()->objectName());
}

// The width a line edit has for its text: its contents less the margins it
// keeps on both sides of the text.
int lineEditRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // A frameless edit must report 0 here, or the style would take off a frame that is not drawn
    // and the room would come out too small.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // Besides the margins set on the edit, 2 pixels go on each side: contents 100 wide with no
    // text margins leave room for 96.
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

} // namespace

// The check functions don't stop at the first misfit: they add a line to m_failures, and the test
// reports the whole list at its end, so one run shows every text that fails. Style, palette and
// fonts belong to the application, not to a window, which is why cleanup() has to put them back
// after each row.
class TestReadability : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void gridContrast_data();
    void gridContrast();
    void previewContrast_data();
    void previewContrast();
    void chartContrast_data();
    void chartContrast();
    void textFits_data();
    void textFits();
    void statusMessage_data();
    void statusMessage();
    void programFontChoice_data();
    void programFontChoice();

private:
    void applyDesktop(const QString &style, const QString &family, int points);
    void checkControls(QWidget *window);
    void checkGrid(QTableView *grid);
    void checkSchedule(ScheduleWindow &window);

    // Taken once before the first test, while no row has yet changed the application's font.
    QFont m_originalFont;
    // One object serves all rows, so a test must empty this when it reports, or its lines would
    // fail the next row as well.
    QStringList m_failures;
};

void TestReadability::initTestCase()
{
    m_originalFont = QApplication::font();
}

void TestReadability::cleanup()
{
    // The style goes first, because the palette on the next line is read from whichever style is
    // then current.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(m_originalFont);
    setProgramFontFamily(QString());
}

void TestReadability::gridContrast_data()
{
    // The chart and preview tests call this function for their own tables, so a palette added here
    // is tested in all three.
    QTest::addColumn<QPalette>("palette");
    // This style is made only to read its palette and never given to the application, so it is
    // freed here; the row keeps its own copy of the palette.
    const std::unique_ptr<QStyle> light(QStyleFactory::create(QStringLiteral("Fusion")));
    QTest::newRow("light") << light->standardPalette();
    // The dark and high-contrast palettes a desktop gives: GNOME's dark
    // scheme from the Adwaita style, and a black one of its own.
    const std::unique_ptr<QStyle> dark(QStyleFactory::create(QStringLiteral("Adwaita-Dark")));
    // The factory returns null for a style it does not know; this leaves the function before the
    // pointer is used.
    QVERIFY2(dark, "the Adwaita styles are not installed (adwaita-qt6)");
    QTest::newRow("dark") << dark->standardPalette();
    QTest::newRow("black high contrast") << blackHighContrast();
}

void TestReadability::gridContrast()
{
    QFETCH(QPalette, palette);
    // Set before the fixture starts the window, so that the window is built and painted under the
    // row's palette.
    QApplication::setPalette(palette);
    MainWindowFixture f;
    MainWindow &window = f.start();
    for (const CalcMode mode : {CalcMode::Payment, CalcMode::Loan, CalcMode::Rate, CalcMode::Term}) {
        f.chooseMode(mode);
        // Lets posted events from the change of mode be handled before the picture is taken.
        QCoreApplication::processEvents();
        LoanGridView *view = window.gridView();
        // The viewport is grabbed, not the view, because visualRect() gives viewport coordinates;
        // with the whole view, headers and frame would shift every cell.
        const QImage image = view->viewport()->grab().toImage();
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex at = model->index(row, column);
                // A blank cell would measure 1:1 and be reported as unreadable.
                if (model->data(at).toString().trimmed().isEmpty())
                    continue;
                // The cell less its grid line.
                const QRect cell = view->visualRect(at).adjusted(0, 0, -1, -1);
                const double ratio = textContrast(image, cell);
                // 4.5:1 is the least contrast WCAG level AA asks of text in normal size.
                if (ratio < 4.5)
                    m_failures << QStringLiteral("mode %1 cell (%2, %3) \"%4\": %5:1")
                                      .arg(int(mode))
                                      .arg(column)
                                      .arg(row)
                                      .arg(model->data(at).toString())
                                      .arg(ratio, 0, 'f', 2);
            }
        }
    }
    // Empties the member before the verdict, since QVERIFY2 returns from the test when it fails.
    const QStringList failures = std::exchange(m_failures, {});
    QVERIFY2(noFailures(failures), "the texts above are cut or unreadable");
}

// The schedule window's balance chart in the window's palette: its texts
// readable (4.5:1), its lines and bars standing out as shapes must (3:1),
// the interest apart from the principal above it; and those are the colours
// drawn.
void TestReadability::chartContrast_data()
{
    gridContrast_data();
}

void TestReadability::chartContrast()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    ScheduleWindow window(nullptr);
    window.setSchedule(scheduleForTerm(100000, 8.75, 360), RegionalSettings());
    window.extraMonthlyField->setText(QStringLiteral("300.00"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read from the chart's own palette instead of the row's, so a palette changed on the way down
    // to the widget is the one judged.
    const BalanceChartColours c = BalanceChartColours::ofPalette(window.balanceChart->palette());
    QStringList failures;
    const auto need = [&](const char *what, const QColor &colour, const QColor &against, double least) {
        // The qualifier is needed: inside this class the plain name finds the test function
        // chartContrast(), which hides the one in the namespace.
        const double ratio = tessaly::chartContrast(colour, against);
        if (ratio < least)
            failures << QStringLiteral("%1 %2 on %3: %4:1")
                            .arg(what, colour.name(), against.name())
                            .arg(ratio, 0, 'f', 2);
    };
    need("text", c.text, c.background, 4.5);
    need("balance with extras", c.withExtras, c.background, 3);
    need("balance without extras", c.withoutExtras, c.background, 3);
    need("interest", c.interest, c.background, 3);
    need("principal", c.principal, c.background, 3);
    need("interest beside principal", c.interest, c.principal, 1.5);
    const QImage image = window.balanceChart->grab().toImage();
    // The legend's first line: the texts on the chart's background.
    const int line = window.balanceChart->fontMetrics().height();
    // A strip one line high, starting half a line down: with a line of 16 pixels, rows 8 to 23
    // over the full width.
    const double legend = textContrast(image, QRect(0, line / 2, image.width(), line));
    if (legend < 4.5)
        failures << QStringLiteral("legend: %1:1").arg(legend, 0, 'f', 2);
    // Every colour of the picture with its alpha bits set, in the same form as the values looked
    // up below.
    QSet<QRgb> drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn << (image.pixel(x, y) | 0xff000000);
    // The match is exact, so only the colours of the bars and the background are looked for; an
    // antialiased line or letter need not hold its pure colour in any pixel.
    for (const QColor &colour : {c.interest, c.principal, c.background})
        if (!drawn.contains(colour.rgb() | 0xff000000))
            failures << QStringLiteral("%1 is not drawn").arg(colour.name());
    QVERIFY2(noFailures(failures), "the chart's parts above are unreadable");
}

void TestReadability::previewContrast_data()
{
    gridContrast_data();
}

void TestReadability::previewContrast()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    // Declared before the preview so that it is destroyed after it, as the preview is given its
    // address.
    PageStore pages;
    PrintPreview preview;
    preview.setPages(&pages, [] { return true; });
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QImage image = preview.grab().toImage();
    QStringList failures;
    for (QWidget *w : preview.findChildren<QWidget *>()) {
        // Disabled controls are passed over, as WCAG sets no contrast for inactive ones.
        if (!w->isVisible() || !w->isEnabled())
            continue;
        QRect text;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            text = label->rect();
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
            text = button->rect().adjusted(button->iconSize().width() + 4, 0, 0, 0); // the caption beside the icon
        else
            continue;
        // The picture is of the whole preview, so a rectangle in the control's own coordinates has
        // to be moved to the window's.
        const QRect onWindow(w->mapTo(&preview, text.topLeft()), text.size());
        const double ratio = textContrast(image, onWindow);
        if (ratio < 4.5)
            failures << QStringLiteral("%1: %2:1").arg(describe(w)).arg(ratio, 0, 'f', 2);
    }
    QVERIFY2(noFailures(failures), "the texts above are cut or unreadable");
}

void TestReadability::textFits_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // Two styles, two families and three sizes make 12 rows, each named by its values, such as
    // Fusion, DejaVu Sans, 12 pt.
    for (const char *style : {"Fusion", "Adwaita"})
        for (const char *family : {"Liberation Sans", "DejaVu Sans"})
            for (const int points : {10, 12, 16})
                QTest::addRow("%s, %s, %d pt", style, family, points) << style << family << points;
}

// The desktop of a row: its style, its only sans-serif family for the
// program's typeface and the system font, and the system font's size.
void TestReadability::applyDesktop(const QString &style, const QString &family, int points)
{
    // A failed check in a helper returns from the helper only; the calling test goes on unless it
    // asks currentTestFailed().
    QVERIFY2(QStyleFactory::keys().contains(style, Qt::CaseInsensitive), qPrintable(style + " is not installed"));
    QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    setProgramFontFamily(family);
    QApplication::setFont(QFont(family, points));
    // QFontInfo tells the font really used. A family that is not installed is silently replaced by
    // another, and the widths measured after that would be those of the wrong font.
    QCOMPARE(QFontInfo(programFont()).family(), family);
}

// Every control of the window at a fixed place: its text whole within its
// width (a wrapped text within its height), the control within its parent,
// and no two texts over each other.
void TestReadability::checkControls(QWidget *window)
{
    // Handles pending layout requests, so that the sizes measured are the final ones.
    QCoreApplication::processEvents();
    QList<QWidget *> texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether the control would show if the window did, so this also works
        // for windows that were never shown. The status line's texts are left to statusMessage().
        if (!w->isVisibleTo(window) || qobject_cast<StatusLine *>(w->parentWidget()))
            continue;
        // Stays -1 for a wrapped label, which is judged by its height; the width check below then
        // cannot fail.
        int needed = -1;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    m_failures << QStringLiteral("%1: needs %2 px high, has %3")
                                      .arg(describe(w))
                                      .arg(label->heightForWidth(label->width()))
                                      .arg(label->height());
            } else {
                needed = label->sizeHint().width();
            }
        } else if (auto *push = qobject_cast<QPushButton *>(w)) {
            if (push->text().isEmpty())
                continue;
            // A push button's size hint holds a style's least width beside
            // its text; the text itself needs its caption, its icon and the
            // button's margins and frame.
            const int margins = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push)
                + 2 * push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
            // TextShowMnemonic keeps the & of a caption from being measured. A caption of 40
            // pixels with margins of 10 and an icon of 16 needs 40 + 10 + 16 + 4 = 70.
            needed = push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width() + margins
                + (push->icon().isNull() ? 0 : push->iconSize().width() + 4);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            // The buttons left over, such as check boxes, go by their size hint, which includes
            // the indicator. QPushButton has to be tested before this branch, being a
            // QAbstractButton too.
            needed = button->sizeHint().width();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const int text = edit->fontMetrics().horizontalAdvance(edit->text());
            if (text > lineEditRoom(edit))
                m_failures << QStringLiteral("%1: text %2 px, room %3").arg(describe(w)).arg(text).arg(lineEditRoom(edit));
            // Line edits get the check of their text only; they are not in the list compared for
            // overlaps, nor checked against their parent.
            continue;
        } else {
            continue;
        }
        texts << w;
        if (needed > w->width())
            m_failures << QStringLiteral("%1: needs %2 px, has %3").arg(describe(w)).arg(needed).arg(w->width());
        // Both rectangles are in the parent's coordinates: geometry() is relative to the parent,
        // and rect() starts at 0,0.
        if (QWidget *parent = w->parentWidget(); parent && !parent->rect().contains(w->geometry()))
            m_failures << QStringLiteral("%1: at %2,%3 %4x%5 leaves its parent %6x%7")
                              .arg(describe(w))
                              .arg(w->x())
                              .arg(w->y())
                              .arg(w->width())
                              .arg(w->height())
                              .arg(parent->width())
                              .arg(parent->height());
    }
    // Starting j behind i visits each pair once and never sets a control against itself. Only
    // controls of one parent are compared, because their geometries share one origin.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            if (texts[i]->parentWidget() == texts[j]->parentWidget()
                && texts[i]->geometry().intersects(texts[j]->geometry()))
                m_failures << QStringLiteral("%1 runs over %2").arg(describe(texts[i]), describe(texts[j]));
}

// Every cell of the grid holds its text: an elided one reads as another
// number.
void TestReadability::checkGrid(QTableView *grid)
{
    const QFontMetrics metrics(grid->font());
    // The room an item delegate keeps on both sides of the text: a style metric of 2 gives 2 * (2
    // + 1) = 6, so a text of 60 pixels needs a column of 66.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString text = model->index(row, column).data().toString();
            const int needed = metrics.horizontalAdvance(text) + margin;
            if (needed > grid->columnWidth(column))
                m_failures << QStringLiteral("grid cell (%1, %2) \"%3\": needs %4 px, has %5")
                                  .arg(column)
                                  .arg(row)
                                  .arg(text)
                                  .arg(needed)
                                  .arg(grid->columnWidth(column));
        }
    }
}

// The schedule's columns hold their texts and fit the view beside its
// scroll bar.
void TestReadability::checkSchedule(ScheduleWindow &window)
{
    checkControls(&window);
    QTableView *table = window.scheduleTable;
    const QFontMetrics metrics(table->font());
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    int total = 0;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        // Starts from what the header's caption needs, so a column with short numbers under a long
        // title is still measured right.
        int widest = table->horizontalHeader()->sectionSizeHint(column);
        // Goes through all rows of the model, not just those in view, as the widest number may
        // stand far down.
        for (int row = 0; row < table->model()->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(table->model()->index(row, column).data().toString()) + margin);
        if (table->columnWidth(column) < widest)
            m_failures << QStringLiteral("schedule column %1: needs %2 px, has %3")
                              .arg(column)
                              .arg(widest)
                              .arg(table->columnWidth(column));
        total += table->columnWidth(column);
    }
    // The viewport's width already leaves out the vertical scroll bar; a larger total would mean
    // scrolling sideways.
    if (total > table->viewport()->width())
        m_failures << QStringLiteral("schedule columns: %1 px in a view of %2").arg(total).arg(table->viewport()->width());
}

void TestReadability::textFits()
{
    QFETCH(QString, style);
    QFETCH(QString, family);
    QFETCH(int, points);
    applyDesktop(style, family, points);
    // Ends the row here if the style or font could not be set up, instead of reporting widths
    // measured under another desktop.
    if (QTest::currentTestFailed())
        return;

    MainWindowFixture f;
    MainWindow &window = f.start();
    for (const CalcMode mode : {CalcMode::Payment, CalcMode::Loan, CalcMode::Rate, CalcMode::Term}) {
        f.chooseMode(mode);
        checkControls(&window);
        checkGrid(window.gridView());
    }

    AboutBox about;
    about.show();
    checkControls(&about);
    DisclaimerWindow disclaimer;
    disclaimer.show();
    checkControls(&disclaimer);
    // The update center is given a reference to the checker, so the checker must be declared first
    // to outlive it.
    UpdateChecker checker;
    UpdateCenter center(checker);
    checkControls(&center);
    PageStore pages;
    PrintPreview preview;
    preview.setPages(&pages, [] { return true; });
    preview.show();
    checkControls(&preview);
    // The update's windows, in the font the program gives them.
    WaitWindow wait(QStringLiteral("Checking For Update..."), programFont(), nullptr);
    checkControls(&wait);
    DownloadProgress progress(nullptr, programFont());
    progress.captionLabel()->setText(QStringLiteral("Downloading setup.exe"));
    // Byte counts of nine and ten digits, to give the window long numbers to fit.
    progress.showProgress(987654321, 1234567890);
    checkControls(&progress);

    // A schedule, then a second one after the window was made as small as
    // it lets itself be.
    ScheduleWindow schedule(nullptr);
    // The large loan at a high rate makes wide amounts, and 480 months many rows; the second
    // schedule below is narrower but meets the smallest window.
    schedule.setSchedule(scheduleForTerm(9999999.99, 17.5, 480), RegionalSettings());
    schedule.show();
    QVERIFY(QTest::qWaitForWindowExposed(&schedule));
    checkSchedule(schedule);
    // resize() does not go below the window's minimum size, so this asks for that minimum.
    schedule.resize(1, 1);
    schedule.setSchedule(scheduleForTerm(100000, 8.75, 360), RegionalSettings());
    QCoreApplication::processEvents();
    checkSchedule(schedule);

    const QStringList failures = std::exchange(m_failures, {});
    QVERIFY2(noFailures(failures), "the texts above are cut or unreadable");
}

void TestReadability::statusMessage_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("message");
    // At 99.999 % a year this loan bears about 833,325 of interest a month, far above the payment
    // of 1,000.00, so the calculation gives a reason instead of a schedule. The message is taken
    // from the program itself and follows its wording.
    const QString interest = scheduleForPayment(9999999.99, 99.999, 1000.00).reason;
    // Without this an empty reason would make a row that fits any width and proves nothing.
    QVERIFY(!interest.isEmpty());
    for (const char *family : {"Liberation Sans", "DejaVu Sans"}) {
        QTest::addRow("%s, short", family) << family << "This payment takes more than 1,200 months.";
        QTest::addRow("%s, a payment below the interest", family) << family << interest;
        QTest::addRow("%s, never repaid", family)
            << family << "This payment does not cover the interest, so the loan is never repaid: there is no schedule.";
    }
}

// Why a cell has no schedule, whole in the status line, and the clock back
// with the next hint.
void TestReadability::statusMessage()
{
    QFETCH(QString, family);
    QFETCH(QString, message);
    applyDesktop(QStringLiteral("Fusion"), family, 10);
    MainWindowFixture f;
    MainWindow &window = f.start();
    auto *text = window.statusLine()->findChild<QLabel *>(QStringLiteral("NStatusLineText"));
    auto *clock = window.statusLine()->findChild<QLabel *>(QStringLiteral("NStatusLineClock"));
    // Both labels are found by object name, so renaming one in the status line makes this check
    // fail before either pointer is used.
    QVERIFY(text && clock);
    window.statusLine()->showMessage(message);
    QCoreApplication::processEvents();
    QCOMPARE(text->text(), message);
    QVERIFY2(text->sizeHint().width() <= text->width(),
             qPrintable(QStringLiteral("needs %1 px, has %2").arg(text->sizeHint().width()).arg(text->width())));
    QVERIFY(window.statusLine()->rect().contains(text->geometry()));
    // The font may be made smaller to fit a long message, but not below 9 pixels. A font sized in
    // points reports -1 here and fails as well.
    QVERIFY(text->font().pixelSize() >= 9);
    // The clock may give up its place to a long message; only if it stays must the two keep apart.
    if (clock->isVisible())
        QVERIFY(!text->geometry().intersects(clock->geometry()));
    window.statusLine()->updateHint(QStringLiteral(" Grid is displaying Interest Rates"));
    QCoreApplication::processEvents();
    QVERIFY(clock->isVisible());
    // A size reduced for the message must not stick: the next hint is back at 11 pixels, with the
    // clock showing.
    QCOMPARE(text->font().pixelSize(), 11);
}

void TestReadability::programFontChoice_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    // Arial comes last in the list and is still chosen, so the order of preference counts, not the
    // order of installed families.
    QTest::newRow("Arial first") << QStringList{"DejaVu Sans", "Liberation Sans", "Arial"} << "Arial";
    // The installed name is in lower case and the result is not: families are matched without
    // regard to case and returned in the program's spelling.
    QTest::newRow("Liberation Sans without Arial") << QStringList{"DejaVu Sans", "liberation sans"} << "Liberation Sans";
    QTest::newRow("neither: the system's sans") << QStringList{"DejaVu Sans", "DejaVu Serif"} << "fallback";
}

void TestReadability::programFontChoice()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    // The installed families are passed in as a list, so the choice is tested without depending on
    // the fonts of the machine.
    QCOMPARE(chooseProgramFontFamily(installed, QStringLiteral("fallback")), chosen);
}

// One application object serves every row of every test, so whatever a row sets on it lasts until
// cleanup() runs.
QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
