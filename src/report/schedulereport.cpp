/*
 * Lays a loan schedule out as banded pages and can save them as a PDF. The constructor makes the
 * fixed elements and hooks the report's callbacks to this object. As a run begins, the title,
 * heading and detail bands are built afresh from the schedule set beforehand; then each data
 * request moves the next row's texts into one shared set of cells, until the rows run out. The
 * static helpers produce the caption and value pairs from which the title band is filled.
 * Positions are in design units, which the page geometry converts to device dots.
 */
#include "schedulereport.h"

#include "grid/numberformat.h"
#include "pdfdocument.h"
#include "reportfont.h"

#include <QPageLayout>
#include <QPainter>

#include <array>
#include <cmath>
#include <stdexcept>

namespace tessaly {

namespace {

constexpr auto L = TextAlignment::Left;
constexpr auto R = TextAlignment::Right;
constexpr auto C = TextAlignment::Centre;

constexpr int kPdfDpi = 1200;
constexpr int kLineHeight = 18;
constexpr int kTermsTop = 52;
// Right edges of the five columns of a schedule without dates or extras;
// right-aligned auto-sized texts take the edge as their left and no width.
constexpr std::array<int, 5> kColumnRights{120, 290, 440, 590, 760};
// With more columns: the number's, the date's, then the amounts' spread up
// to the right edge.
constexpr int kNumberRight = 70;
constexpr int kDateRight = 170;
constexpr int kTableRight = 760;
constexpr int kTermCaptionRight = 250;
// The least number of lines the title band reserves room for, however few there are to show.
constexpr int kTitleLines = 4;
// Captions and values are held as two groups of this size: indexes 0 to 9 on the left, 10 to 19 on
// the right. The fullest schedule needs nine a side: five terms and four extras, or five summary
// lines and four savings.
constexpr int kMaxTitleLines = 10;
// The chart below the notes, across the page.
constexpr int kChartLeft = 30;
constexpr int kChartWidth = 735;
constexpr int kChartHeight = 300;
constexpr int kChartFont = 10;
// Notes below the summary: lines of at most so many characters in an 11-unit
// font fit the width between the margins; two notes take at most four.
constexpr int kNoteLineLength = 110;
constexpr int kNoteLines = 6;
constexpr int kNoteLineHeight = 15;
constexpr int kSummaryCaptionRight = 590;
// With the savings' longer values the summary moves left.
constexpr int kSavingsCaptionRight = 560;

} // namespace

QString ScheduleReport::rateText(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    if (terms.rateFromCell)
        return formatFixed(terms.annualRate, 5, 3, rs) + QLatin1Char('%');
    return formatGeneral(terms.annualRate, 6, rs) + QLatin1Char('%');
}

// Fills lines greedily, word by word. Every note starts a line of its own, runs of spaces shrink
// to one, and an empty note adds nothing.
QStringList ScheduleReport::noteLines(const Schedule &s)
{
    QStringList lines;
    for (const QString &note : s.notes) {
        QString line;
        for (const QString &word : note.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the joining space: after 104 characters a word of 5 still fits (110), while
            // one of 6 starts a new line. The test for an empty line lets a word longer than the
            // limit stand whole on its own line instead of pushing out an empty one.
            if (!line.isEmpty() && line.size() + 1 + word.size() > kNoteLineLength) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!line.isEmpty())
            lines << line;
    }
    // Lines past the sixth are dropped without a mark, which bounds the height that buildTitle
    // adds for notes.
    if (lines.size() > kNoteLines)
        lines.resize(kNoteLines);
    return lines;
}

QString ScheduleReport::termText(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    // Zero or less stands for a term that was not given, so it must be caught before the
    // arithmetic below.
    if (terms.termMonths <= 0)
        return QStringLiteral("until repaid");
    // A fractional term such as 292.44 differs from its floor and is written with two decimals.
    // Whole terms go on as integers: 360 divides by 12 and gains "(30 years)", 12 takes the
    // singular, and 18 stays "18 months".
    const double whole = std::floor(terms.termMonths);
    if (whole != terms.termMonths)
        return formatFixed(terms.termMonths, 15, 2, rs) + QStringLiteral(" months");
    const qint64 months = static_cast<qint64>(whole);
    QString text = QStringLiteral("%1 months").arg(months);
    if (months % 12 == 0)
        text += months == 12 ? QStringLiteral(" (1 year)") : QStringLiteral(" (%1 years)").arg(months / 12);
    return text;
}

std::vector<std::pair<QString, QString>> ScheduleReport::termLines(const Schedule &s, const RegionalSettings &rs)
{
    std::vector<std::pair<QString, QString>> lines{
        {QStringLiteral("Loan Amount:"), currencyAmount(s.terms.loan, rs)},
        {QStringLiteral("Annual Rate:"), rateText(s.terms, rs)},
        {QStringLiteral("Term:"), termText(s.terms, rs)},
        {QStringLiteral("Monthly Payment:"), currencyAmount(s.terms.payment, rs)}};
    if (s.hasDates())
        lines.emplace_back(QStringLiteral("First Payment:"), s.rows.front().date.toString(Qt::ISODate));
    return lines;
}

std::vector<std::pair<QString, QString>> ScheduleReport::summaryLines(const Schedule &s, const RegionalSettings &rs)
{
    std::vector<std::pair<QString, QString>> lines{
        {QStringLiteral("Number of Payments:"), QString::number(s.paymentCount())},
        {QStringLiteral("Total Paid:"), currencyAmount(s.totalPaid, rs)},
        {QStringLiteral("Total Interest:"), currencyAmount(s.totalInterest, rs)},
        {QStringLiteral("Last Payment:"), currencyAmount(s.lastPayment(), rs)}};
    if (s.hasDates())
        lines.emplace_back(QStringLiteral("Payoff Date:"), s.payoffDate().toString(Qt::ISODate));
    return lines;
}

QString ScheduleReport::monthName(int month)
{
    // The C locale keeps the name in English, like the rest of the report's wording, whatever
    // locale the footer uses.
    return QLocale::c().standaloneMonthName(month);
}

// Kinds of extra with no positive amount are left out, but once there are any extras the closing
// line on what follows an extra is always added.
std::vector<std::pair<QString, QString>> ScheduleReport::extraLines(const Schedule &s, const RegionalSettings &rs)
{
    const ExtraPayments &e = s.extras;
    std::vector<std::pair<QString, QString>> lines;
    if (e.isEmpty())
        return lines;
    if (e.monthly > 0)
        lines.emplace_back(QStringLiteral("Extra Every Month:"),
                           QStringLiteral("%1 from payment %2").arg(currencyAmount(e.monthly, rs)).arg(e.monthlyFrom));
    if (e.yearly > 0) {
        // Without dates there is no calendar month to name, so the bare month number is shown.
        const QString month = s.hasDates() ? monthName(e.yearlyMonth)
                                           : QStringLiteral("month %1").arg(e.yearlyMonth);
        lines.emplace_back(QStringLiteral("Extra Once a Year:"),
                           QStringLiteral("%1 in %2").arg(currencyAmount(e.yearly, rs), month));
    }
    qint64 oneTime = 0;
    int count = 0;
    // Follows the latest entry with a positive amount and is read just when the count is 1, where
    // it must be that single entry. Amounts of 500, 0 and 300 give a count of 2 and a sum of 800,
    // shown as one combined line.
    const OneTimeExtra *only = nullptr;
    for (const OneTimeExtra &one : e.oneTime) {
        if (one.amount > 0) {
            oneTime += one.amount;
            ++count;
            only = &one;
        }
    }
    if (count == 1)
        lines.emplace_back(QStringLiteral("One-time Extra:"), QStringLiteral("%1 with payment %2")
                                                                   .arg(currencyAmount(only->amount, rs))
                                                                   .arg(only->number));
    else if (count > 1)
        lines.emplace_back(QStringLiteral("One-time Extras:"),
                           QStringLiteral("%1, %2 in all").arg(count).arg(currencyAmount(oneTime, rs)));
    lines.emplace_back(QStringLiteral("After an Extra:"), e.lowerPayment ? QStringLiteral("lower the payment")
                                                                          : QStringLiteral("shorten the term"));
    return lines;
}

QString ScheduleReport::newPayoffText(const Schedule &s)
{
    if (!s.withoutExtras)
        return {};
    if (s.hasDates())
        return QStringLiteral("%1 (was %2)").arg(s.payoffDate().toString(Qt::ISODate),
                                                 s.withoutExtras->payoffDate().toString(Qt::ISODate));
    // The L in the place markers writes the counts with the digit grouping of the application's
    // default locale, not of the one given to setLocale.
    return QStringLiteral("payment %L1 (was %L2)").arg(s.paymentCount()).arg(s.withoutExtras->paymentCount());
}

// Needs both the extras and the comparison schedule. The empty result matters to buildTitle as
// well, which then leaves the summary at its usual position.
std::vector<std::pair<QString, QString>> ScheduleReport::savingsLines(const Schedule &s, const RegionalSettings &rs)
{
    if (s.extras.isEmpty() || !s.withoutExtras)
        return {};
    return {{QStringLiteral("Total Extra:"), currencyAmount(s.totalExtra, rs)},
            {QStringLiteral("Interest Saved:"), currencyAmount(s.interestSaved(), rs)},
            {QStringLiteral("Payments Saved:"), QString::number(s.paymentsSaved())},
            {QStringLiteral("New Payoff:"), newPayoffText(s)}};
}

// The element is created with top 0, because its place depends on how many lines and notes come
// before it; setSource supplies the real offset on each run.
ScheduleReport::Chart::Chart() : ReportElement(QStringLiteral("balanceChartImage"), kChartLeft, 0, kChartWidth, kChartHeight)
{
}

// Keeps bare pointers without owning them, so both objects must live until the last drawing. A
// null schedule turns the chart off.
void ScheduleReport::Chart::setSource(const Schedule *schedule, const RegionalSettings *regional, int top)
{
    m_schedule = schedule;
    m_regional = regional;
    m_offset = top;
}

void ScheduleReport::Chart::draw(QPainter &painter, const PageGeometry &page, double bandTop) const
{
    if (!m_schedule)
        return;
    const double top = bandTop + m_offset;
    // Both corners are converted from design units, rather than one corner and a size, so the
    // right and bottom edges round like any other position on the page.
    const QRectF area(QPointF(page.toDeviceX(left()), page.toDeviceY(top)),
                      QPointF(page.toDeviceX(left() + width()), page.toDeviceY(top + height())));
    BalanceChart(*m_schedule, *m_regional).draw(painter, area, reportFont(kChartFont, false, page.dpiY), {});
}

ScheduleReport::ScheduleReport()
    : m_title("titleLabel", 136, 0, 520, 32, C, false, 24, true, QStringLiteral("Amortization Schedule")),
      m_titleRule("titleRule", ReportShape::HorizontalLine, 30, 40, 735, 1),
      m_headingRule("headingRule", ReportShape::HorizontalLine, 30, 22, 735, 1),
      m_footerRule("footerRule", ReportShape::HorizontalLine, 30, 8, 735, 1),
      m_printedAt("printedAtLabel", 30, 14, 0, 14, L, true, 11, false, QStringLiteral("Printed at ")),
      m_pageNumber("pageNumberLabel", 765, 14, 0, 14, R, true, 11, false, QStringLiteral("Page ")),
      m_footerBand("PageFooter", BandKind::PageFooter, 36)
{
    for (int i = 0; i < 2 * kMaxTitleLines; ++i) {
        const int right = i < kMaxTitleLines ? kTermCaptionRight : kSummaryCaptionRight;
        const int top = kTermsTop + (i % kMaxTitleLines) * kLineHeight;
        m_captions.push_back(std::make_unique<ReportText>(QStringLiteral("lblCaption%1").arg(i + 1), right, top, 0,
                                                          16, R, true, 13, false));
        m_values.push_back(std::make_unique<ReportText>(QStringLiteral("lblValue%1").arg(i + 1), right + 6, top, 0,
                                                        16, L, true, 13, true));
    }
    m_footerBand.add(m_footerRule);
    m_footerBand.add(m_printedAt);
    m_footerBand.add(m_pageNumber);
    // This and the other callbacks capture the object's address, which stays valid because the
    // class cannot be copied or moved.
    m_printedAt.setValue([this] {
        const QDateTime moment = m_clock();
        return m_locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + m_locale.toString(moment.time(), QLocale::ShortFormat);
    });
    m_pageNumber.setValue([this] { return QString::number(m_page); });
    // Counting comes before the footer's layout, so from the 0 set by startRun the first page
    // becomes number 1.
    m_footerBand.beforeLayout = [this](ReportBand &, bool &) { ++m_page; };

    m_report.settings.title = QStringLiteral("Amortization Schedule");
    m_report.settings.what = QStringLiteral("the schedule");
    m_report.pageFooterBand = &m_footerBand;
    m_report.beforeRun = [this](BandedReport &, bool &print) {
        // A run without its schedule fails before it lays out a page.
        print = source().schedule->isValid();
        startRun();
    };
    m_report.needData = [this](BandedReport &, bool &more) { more = fillNextRow(); };
}

// Everything that reads the schedule during a run goes through here, so a run without setSchedule
// ends in a logic_error instead of a null access.
const ScheduleReport::Source &ScheduleReport::source() const
{
    if (!m_source)
        throw std::logic_error("the schedule report was run without its schedule");
    return *m_source;
}

// Resets the counters so that the same report can be run again. The band pointers are handed over
// after the builders, since those destroy the previous run's bands and the report would otherwise
// keep dangling pointers.
void ScheduleReport::startRun()
{
    m_nextRow = 0;
    m_page = 0;
    buildTitle();
    buildColumns();
    m_report.titleBand = m_titleBand.get();
    m_report.pageHeaderBand = m_headerBand.get();
    m_report.detailBand = m_detailBand.get();
}

// Stacks the title, the two columns of pairs, the notes and the chart from top to bottom. The
// variable height is the running lower edge, so the order of the steps decides where each part
// lands.
void ScheduleReport::buildTitle()
{
    const Source &in = source();
    const Schedule &s = *in.schedule;
    auto left = termLines(s, *in.regional);
    const auto extras = extraLines(s, *in.regional);
    left.insert(left.end(), extras.begin(), extras.end());
    auto right = summaryLines(s, *in.regional);
    const auto savings = savingsLines(s, *in.regional);
    right.insert(right.end(), savings.begin(), savings.end());

    // Replacing the band first drops the old one before the elements added to it are remade below.
    // Its height is 0 for now and is set at the end, when the content is known.
    m_titleBand = std::make_unique<ReportBand>(QStringLiteral("Title"), BandKind::Title, 0);
    m_titleBand->add(m_title);
    m_titleBand->add(m_titleRule);
    // Adds just the pairs that carry text, so leftovers from an earlier run with more lines do not
    // appear in the new band.
    const auto place = [this](const std::vector<std::pair<QString, QString>> &lines, int first) {
        for (size_t i = 0; i < lines.size() && i < size_t(kMaxTitleLines); ++i) {
            m_captions[size_t(first) + i]->setText(lines[i].first);
            m_values[size_t(first) + i]->setText(lines[i].second);
            m_titleBand->add(*m_captions[size_t(first) + i]);
            m_titleBand->add(*m_values[size_t(first) + i]);
        }
    };
    const int summaryRight = savings.empty() ? kSummaryCaptionRight : kSavingsCaptionRight;
    // The right-hand group is made anew on every run because its edge can change between 590 and
    // 560. This must come before place(), which hands these very objects to the band.
    for (int i = kMaxTitleLines; i < 2 * kMaxTitleLines; ++i) {
        const int top = kTermsTop + (i % kMaxTitleLines) * kLineHeight;
        m_captions[size_t(i)] = std::make_unique<ReportText>(QStringLiteral("lblCaption%1").arg(i + 1), summaryRight,
                                                             top, 0, 16, R, true, 13, false);
        m_values[size_t(i)] = std::make_unique<ReportText>(QStringLiteral("lblValue%1").arg(i + 1), summaryRight + 6,
                                                           top, 0, 16, L, true, 13, true);
    }
    place(left, 0);
    place(right, kMaxTitleLines);
    const int rows = std::min(kMaxTitleLines, int(std::max({left.size(), right.size(), size_t(kTitleLines)})));
    // With four lines a side this gives 52 + 4 * 18 + 12 = 136; with nine it gives 226.
    int height = kTermsTop + rows * kLineHeight + 12;

    const QStringList notes = noteLines(s);
    m_notes.clear();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Starting from a height of 136, the first note is at 132 and the second at 147; the two
        // then raise the height to 170.
        m_notes.push_back(std::make_unique<ReportText>(QStringLiteral("lblNote%1").arg(i + 1), 30,
                                                       height - 4 + int(i) * kNoteLineHeight, 0, 14, L, true, 11,
                                                       false, notes[i]));
        m_titleBand->add(*m_notes.back());
    }
    if (!notes.isEmpty())
        height += int(notes.size()) * kNoteLineHeight + 4;
    // The chart where there is more to see than the falling balance of the
    // plain schedule: extras to compare with, or dates to place it in time.
    if (!s.extras.isEmpty() || s.hasDates()) {
        // The height reached so far becomes the chart's offset within the band. From 136 the chart
        // covers 136 to 436, and the band grows to 448.
        m_chart.setSource(&s, in.regional, height);
        m_titleBand->add(m_chart);
        height += kChartHeight + 12;
    } else {
        // Clears the pointers of an earlier run, whose schedule may no longer exist.
        m_chart.setSource(nullptr, nullptr, 0);
    }
    m_titleBand->setHeight(height);
}

// Works out one right edge per column, then builds the heading and detail bands from them. Index c
// means the same column in m_columns, rights, m_headings and m_cells, and fillNextRow relies on
// that.
void ScheduleReport::buildColumns()
{
    const Source &in = source();
    m_columns = scheduleColumns(*in.schedule, in.view);
    std::vector<int> rights;
    // The fixed edges are chosen purely by the number of columns, whichever columns they are.
    if (m_columns.size() == kColumnRights.size()) {
        rights.assign(kColumnRights.begin(), kColumnRights.end());
    } else {
        int from = kNumberRight;
        rights.push_back(from);
        size_t amounts = m_columns.size() - 1;
        if (m_columns.size() > 1 && m_columns[1] == ScheduleColumn::Date) {
            // Assigns and adds in one step: the amounts now spread from the date's edge, and there
            // is one fewer of them.
            rights.push_back(from = kDateRight);
            --amounts;
        }
        // Six columns without a date put five amounts at 208, 346, 484, 622 and 760; with a date
        // and five amounts they fall at 288, 406, 524, 642 and 760. Multiplying before dividing
        // makes the last edge exactly 760.
        for (size_t i = 1; i <= amounts; ++i)
            rights.push_back(from + int((kTableRight - from) * i / amounts));
    }
    // Both old bands go before the headings and cells they were given are cleared.
    m_headerBand = std::make_unique<ReportBand>(QStringLiteral("PageHeader"), BandKind::PageHeader, 28);
    m_detailBand = std::make_unique<ReportBand>(QStringLiteral("Detail"), BandKind::Detail, 17);
    m_headings.clear();
    m_cells.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        m_headings.push_back(std::make_unique<ReportText>(QStringLiteral("lblHeading%1").arg(c + 1), rights[c], 4, 0,
                                                          15, R, true, 12, true, scheduleHeading(m_columns[c])));
        m_headerBand->add(*m_headings.back());
        m_cells.push_back(std::make_unique<ReportText>(QStringLiteral("lblCell%1").arg(c + 1), rights[c], 1, 0, 15,
                                                       R, true, 12, false));
        m_detailBand->add(*m_cells.back());
    }
    m_headerBand->add(m_headingRule);
}

// Overwrites the same cells for every row, so a row's texts must have been used before the next
// request. Returning false ends the detail lines and leaves the last texts in place.
bool ScheduleReport::fillNextRow()
{
    const Source &in = source();
    const std::vector<ScheduleRow> &rows = scheduleRows(*in.schedule, in.view);
    if (m_nextRow >= rows.size())
        return false;
    const ScheduleRow &row = rows[m_nextRow++];
    for (size_t c = 0; c < m_cells.size(); ++c)
        m_cells[c]->setText(scheduleCellText(row, m_columns[c], *in.regional));
    return true;
}

// The order is fixed: the source is set, prepare lays out the pages, and then they are turned into
// a document and saved. The report is local, so its pointers to the arguments end with the call.
void writeSchedulePdf(const QString &path, const Schedule &schedule, const RegionalSettings &rs,
                      const QPageSize &paper, const QLocale &locale, ScheduleView view)
{
    ScheduleReport report;
    report.setLocale(locale);
    report.setSchedule(schedule, rs, view);
    // The same layout, with no margins, serves both the page geometry and the PDF sheet, so
    // positions agree between them.
    const QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    report.report().prepare(PageGeometry::ofLayout(layout, kPdfDpi, kPdfDpi));
    saveDocument(path, pdfDocument(report.report().pages(), layout, report.report().settings.title),
                 report.report().settings.what);
}

} // namespace tessaly
