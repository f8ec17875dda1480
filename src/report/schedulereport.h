#pragma once

#include "balancechart.h"
#include "bandedreport.h"

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QDateTime>
#include <QLocale>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaly {

// The amortization schedule as a printed report: on the first page a title,
// the loan's terms, its extra payments, the summary, what the extras save
// and, where the schedule has extras or dates, the balance chart; on every
// page the column headings; one line a payment (or a year), with as many
// pages as the schedule needs, each numbered. Amounts are in the regional
// currency format of the grid.
class ScheduleReport {
public:
    ScheduleReport();
    ScheduleReport(const ScheduleReport &) = delete;
    ScheduleReport &operator=(const ScheduleReport &) = delete;

    // What a run prints, in the settings its amounts are written in; both
    // must outlive the run.
    void setSchedule(const Schedule &schedule, const RegionalSettings &regional,
                     ScheduleView view = ScheduleView::Monthly)
    {
        m_source = Source{&schedule, &regional, view};
    }
    void clearSchedule() { m_source.reset(); }
    // The date and time formats of the footer (the system's by default).
    void setLocale(const QLocale &locale) { m_locale = locale; }
    // Where the footer takes the time from (the clock by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    BandedReport &report() { return m_report; }

    // The terms and the summary as caption and value pairs, in the order the
    // window and the report show them.
    static std::vector<std::pair<QString, QString>> termLines(const Schedule &schedule, const RegionalSettings &rs);
    static std::vector<std::pair<QString, QString>> summaryLines(const Schedule &schedule,
                                                                 const RegionalSettings &rs);
    // The extras as they were asked for (none without extras), and what they
    // save against the same loan without them (none without extras).
    static std::vector<std::pair<QString, QString>> extraLines(const Schedule &schedule, const RegionalSettings &rs);
    static std::vector<std::pair<QString, QString>> savingsLines(const Schedule &schedule,
                                                                 const RegionalSettings &rs);
    // "2048-06-01 (was 2057-01-01)", or "payment 258 (was 360)" without dates.
    static QString newPayoffText(const Schedule &schedule);
    // A month's name, "June".
    static QString monthName(int month);
    // The annual rate as the grid writes a rate, "8.75%"; a rate cell's as
    // the cell shows it, "12.470%".
    static QString rateText(const ScheduleTerms &terms, const RegionalSettings &rs);
    // The schedule's notes broken into lines that fit the printed page.
    static QStringList noteLines(const Schedule &schedule);
    // The term: "360 months (30 years)", "292.44 months", or "until repaid"
    // when only the payment was given.
    static QString termText(const ScheduleTerms &terms, const RegionalSettings &rs);

private:
    struct Source {
        const Schedule *schedule;
        const RegionalSettings *regional;
        ScheduleView view;
    };
    // The balance chart of the first page, drawn in its box.
    class Chart : public ReportElement {
    public:
        Chart();
        void setSource(const Schedule *schedule, const RegionalSettings *regional, int top);
        void draw(QPainter &painter, const PageGeometry &page, double bandTop) const override;

    private:
        const Schedule *m_schedule = nullptr;
        const RegionalSettings *m_regional = nullptr;
        int m_offset = 0;
    };
    const Source &source() const;
    // The handlers: a run lays out the first page's lines and the columns of
    // its schedule and starts at the first row and page; each data request
    // copies the next row.
    void startRun();
    void buildTitle();
    void buildColumns();
    bool fillNextRow();

    std::optional<Source> m_source;
    QLocale m_locale = QLocale::system();
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    size_t m_nextRow = 0;
    int m_page = 0;

    ReportText m_title;
    ReportShape m_titleRule;
    std::vector<std::unique_ptr<ReportText>> m_captions; // terms and extras, then summary and savings
    std::vector<std::unique_ptr<ReportText>> m_values;
    std::vector<std::unique_ptr<ReportText>> m_notes;
    std::vector<std::unique_ptr<ReportText>> m_headings;
    ReportShape m_headingRule;
    std::vector<std::unique_ptr<ReportText>> m_cells;
    std::vector<ScheduleColumn> m_columns;
    Chart m_chart;
    ReportShape m_footerRule;
    ReportValueText m_printedAt;
    ReportValueText m_pageNumber;

    // Made again for each run: their lines and columns follow the schedule.
    std::unique_ptr<ReportBand> m_titleBand;
    std::unique_ptr<ReportBand> m_headerBand;
    std::unique_ptr<ReportBand> m_detailBand;
    ReportBand m_footerBand;
    BandedReport m_report;
};

// Writes the schedule's report to a PDF file on the given paper, the whole
// sheet printable. Throws PrintError when the file cannot be written.
void writeSchedulePdf(const QString &path, const Schedule &schedule, const RegionalSettings &rs,
                      const QPageSize &paper, const QLocale &locale = QLocale::system(),
                      ScheduleView view = ScheduleView::Monthly);

} // namespace tessaly
