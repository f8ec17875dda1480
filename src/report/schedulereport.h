#pragma once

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
// the loan's terms and the summary; on every page the column headings; one
// line a payment, with as many pages as the schedule needs, each numbered.
// Amounts are in the regional currency format of the grid.
class ScheduleReport {
public:
    ScheduleReport();
    ScheduleReport(const ScheduleReport &) = delete;
    ScheduleReport &operator=(const ScheduleReport &) = delete;

    // What a run prints, in the settings its amounts are written in; both
    // must outlive the run.
    void setSchedule(const Schedule &schedule, const RegionalSettings &regional)
    {
        m_source = Source{&schedule, &regional};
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
    };
    const Source &source() const;
    // The handlers: a run starts at the first row and page; the title holds
    // the terms and the summary; each data request copies the next row.
    void startRun();
    void fillTitle();
    bool fillNextRow();

    std::optional<Source> m_source;
    QLocale m_locale = QLocale::system();
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    size_t m_nextRow = 0;
    int m_page = 0;

    ReportText m_title;
    ReportShape m_titleRule;
    std::vector<std::unique_ptr<ReportText>> m_captions; // terms, then summary
    std::vector<std::unique_ptr<ReportText>> m_values;
    std::vector<std::unique_ptr<ReportText>> m_notes;
    std::vector<std::unique_ptr<ReportText>> m_headings;
    ReportShape m_headingRule;
    std::vector<std::unique_ptr<ReportText>> m_cells;
    ReportShape m_footerRule;
    ReportValueText m_printedAt;
    ReportValueText m_pageNumber;

    ReportBand m_titleBand;
    ReportBand m_headerBand;
    ReportBand m_detailBand;
    ReportBand m_footerBand;
    BandedReport m_report;
};

// Writes the schedule's report to a PDF file on the given paper, the whole
// sheet printable. Throws PrintError when the file cannot be written.
void writeSchedulePdf(const QString &path, const Schedule &schedule, const RegionalSettings &rs,
                      const QPageSize &paper, const QLocale &locale = QLocale::system());

} // namespace tessaly
