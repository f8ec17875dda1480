#include "schedulereport.h"

#include "grid/numberformat.h"
#include "pdfdocument.h"

#include <QPageLayout>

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
// Right edges of the five columns; right-aligned auto-sized texts take the
// edge as their left and no width.
constexpr std::array<int, 5> kColumnRights{120, 290, 440, 590, 760};
constexpr int kTermCaptionRight = 250;
constexpr int kTitleBandHeight = kTermsTop + 4 * kLineHeight + 12;
// Notes below the summary: lines of at most so many characters in an 11-unit
// font fit the width between the margins; two notes take at most four.
constexpr int kNoteLineLength = 110;
constexpr int kNoteLines = 6;
constexpr int kNoteLineHeight = 15;
constexpr int kSummaryCaptionRight = 590;

} // namespace

QString ScheduleReport::rateText(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    if (terms.rateFromCell)
        return formatFixed(terms.annualRate, 5, 3, rs) + QLatin1Char('%');
    return formatGeneral(terms.annualRate, 6, rs) + QLatin1Char('%');
}

QStringList ScheduleReport::noteLines(const Schedule &s)
{
    QStringList lines;
    for (const QString &note : s.notes) {
        QString line;
        for (const QString &word : note.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > kNoteLineLength) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!line.isEmpty())
            lines << line;
    }
    if (lines.size() > kNoteLines)
        lines.resize(kNoteLines);
    return lines;
}

QString ScheduleReport::termText(const ScheduleTerms &terms, const RegionalSettings &rs)
{
    if (terms.termMonths <= 0)
        return QStringLiteral("until repaid");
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
    return {{QStringLiteral("Loan Amount:"), currencyAmount(s.terms.loan, rs)},
            {QStringLiteral("Annual Rate:"), rateText(s.terms, rs)},
            {QStringLiteral("Term:"), termText(s.terms, rs)},
            {QStringLiteral("Monthly Payment:"), currencyAmount(s.terms.payment, rs)}};
}

std::vector<std::pair<QString, QString>> ScheduleReport::summaryLines(const Schedule &s, const RegionalSettings &rs)
{
    return {{QStringLiteral("Number of Payments:"), QString::number(s.paymentCount())},
            {QStringLiteral("Total Paid:"), currencyAmount(s.totalPaid, rs)},
            {QStringLiteral("Total Interest:"), currencyAmount(s.totalInterest, rs)},
            {QStringLiteral("Last Payment:"), currencyAmount(s.lastPayment(), rs)}};
}

ScheduleReport::ScheduleReport()
    : m_title("lblTitle", 136, 0, 520, 32, C, false, 24, true, QStringLiteral("Amortization Schedule")),
      m_titleRule("shpTitle", ReportShape::HorizontalLine, 30, 40, 735, 1),
      m_headingRule("shpHeadings", ReportShape::HorizontalLine, 30, 22, 735, 1),
      m_footerRule("shpFooter", ReportShape::HorizontalLine, 30, 8, 735, 1),
      m_printedAt("lblPrintedAt", 30, 14, 0, 14, L, true, 11, false, QStringLiteral("Printed at ")),
      m_pageNumber("lblPage", 765, 14, 0, 14, R, true, 11, false, QStringLiteral("Page ")),
      m_titleBand("Title", BandKind::Title, kTitleBandHeight),
      m_headerBand("PageHeader", BandKind::PageHeader, 28), m_detailBand("Detail", BandKind::Detail, 17),
      m_footerBand("PageFooter", BandKind::PageFooter, 36)
{
    m_titleBand.add(m_title);
    m_titleBand.add(m_titleRule);
    for (int i = 0; i < 8; ++i) {
        const int right = i < 4 ? kTermCaptionRight : kSummaryCaptionRight;
        const int top = kTermsTop + (i % 4) * kLineHeight;
        m_captions.push_back(std::make_unique<ReportText>(QStringLiteral("lblCaption%1").arg(i + 1), right, top, 0,
                                                          16, R, true, 13, false));
        m_values.push_back(std::make_unique<ReportText>(QStringLiteral("lblValue%1").arg(i + 1), right + 6, top, 0,
                                                        16, L, true, 13, true));
        m_titleBand.add(*m_captions.back());
        m_titleBand.add(*m_values.back());
    }
    for (int i = 0; i < kNoteLines; ++i) {
        m_notes.push_back(std::make_unique<ReportText>(QStringLiteral("lblNote%1").arg(i + 1), 30,
                                                       kTitleBandHeight - 4 + i * kNoteLineHeight, 0, 14, L, true,
                                                       11, false));
        m_titleBand.add(*m_notes.back());
    }
    for (int c = 0; c < 5; ++c) {
        m_headings.push_back(std::make_unique<ReportText>(QStringLiteral("lblHeading%1").arg(c + 1), kColumnRights[c],
                                                          4, 0, 15, R, true, 12, true, scheduleColumnHeadings()[c]));
        m_headerBand.add(*m_headings.back());
        m_cells.push_back(std::make_unique<ReportText>(QStringLiteral("lblCell%1").arg(c + 1), kColumnRights[c], 1,
                                                       0, 15, R, true, 12, false));
        m_detailBand.add(*m_cells.back());
    }
    m_headerBand.add(m_headingRule);
    m_footerBand.add(m_footerRule);
    m_footerBand.add(m_printedAt);
    m_footerBand.add(m_pageNumber);
    m_printedAt.setValue([this] {
        const QDateTime moment = m_clock();
        return m_locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + m_locale.toString(moment.time(), QLocale::ShortFormat);
    });
    m_pageNumber.setValue([this] { return QString::number(m_page); });

    m_titleBand.beforeLayout = [this](ReportBand &, bool &) { fillTitle(); };
    m_footerBand.beforeLayout = [this](ReportBand &, bool &) { ++m_page; };

    m_report.settings.title = QStringLiteral("Amortization Schedule");
    m_report.settings.what = QStringLiteral("the schedule");
    m_report.titleBand = &m_titleBand;
    m_report.pageHeaderBand = &m_headerBand;
    m_report.detailBand = &m_detailBand;
    m_report.pageFooterBand = &m_footerBand;
    m_report.beforeRun = [this](BandedReport &, bool &print) {
        // A run without its schedule fails before it lays out a page.
        print = source().schedule->isValid();
        startRun();
    };
    m_report.needData = [this](BandedReport &, bool &more) { more = fillNextRow(); };
}

const ScheduleReport::Source &ScheduleReport::source() const
{
    if (!m_source)
        throw std::logic_error("the schedule report was run without its schedule");
    return *m_source;
}

void ScheduleReport::startRun()
{
    m_nextRow = 0;
    m_page = 0;
}

void ScheduleReport::fillTitle()
{
    const Source &in = source();
    auto lines = termLines(*in.schedule, *in.regional);
    const auto summary = summaryLines(*in.schedule, *in.regional);
    lines.insert(lines.end(), summary.begin(), summary.end());
    for (size_t i = 0; i < lines.size(); ++i) {
        m_captions[i]->setText(lines[i].first);
        m_values[i]->setText(lines[i].second);
    }
    const QStringList notes = noteLines(*in.schedule);
    for (size_t i = 0; i < m_notes.size(); ++i)
        m_notes[i]->setText(i < size_t(notes.size()) ? notes[qsizetype(i)] : QString());
    m_titleBand.setHeight(kTitleBandHeight + (notes.isEmpty() ? 0 : int(notes.size()) * kNoteLineHeight + 4));
}

bool ScheduleReport::fillNextRow()
{
    const Source &in = source();
    if (m_nextRow >= in.schedule->rows.size())
        return false;
    const ScheduleRow &row = in.schedule->rows[m_nextRow++];
    const RegionalSettings &rs = *in.regional;
    for (size_t c = 0; c < m_cells.size(); ++c)
        m_cells[c]->setText(scheduleCellText(row, int(c), rs));
    return true;
}

void writeSchedulePdf(const QString &path, const Schedule &schedule, const RegionalSettings &rs,
                      const QPageSize &paper, const QLocale &locale)
{
    ScheduleReport report;
    report.setLocale(locale);
    report.setSchedule(schedule, rs);
    const QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    report.report().prepare(PageGeometry::ofLayout(layout, kPdfDpi, kPdfDpi));
    saveDocument(path, pdfDocument(report.report().pages(), layout, report.report().settings.title),
                 report.report().settings.what);
}

} // namespace tessaly
