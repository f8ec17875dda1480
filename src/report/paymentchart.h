#pragma once

#include "bandedreport.h"

#include "grid/gridmodel.h"
#include "grid/loaninputs.h"
#include "grid/regional.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace tessaly {

// The Payment Chart: a one-page report of the loan grid under a title and the
// three input values of the mode, above a disclaimer and the time it was
// produced. Created once, never shown; its report is run by the print
// command and keeps its pages until the preview closes.
//
// Each element keeps the name it has always had in the layout ("lblTitle",
// "QRShape3" and so on); the members say what they are.
class PaymentChart {
public:
    PaymentChart();
    PaymentChart(const PaymentChart &) = delete;
    PaymentChart &operator=(const PaymentChart &) = delete;

    // What the handlers read during a run, all of which must outlive it: the
    // grid, whose cells are copied as they stand; the inputs, whose field
    // texts the header parses for the quantities its mode shows; the settings
    // the texts are written in.
    void setInputs(const GridModel &grid, const LoanInputs &inputs, const RegionalSettings &regional)
    {
        m_source = Source{&grid, &inputs, &regional};
    }
    void clearInputs() { m_source.reset(); }
    // The date and time formats of the footer (the system's by default).
    void setLocale(const QLocale &locale) { m_locale = locale; }
    // Where the footer takes the time from (the clock by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The footer's text for a moment: "Printed at ", the short date and, unless
    // the time is exactly midnight, a space and the long time.
    QString printedAt(const QDateTime &moment) const;
    // The title of a mode.
    static QString titleFor(CalcMode mode);

    // Copies grid row nextRow into the detail texts and moves on; false, the
    // texts left as they are, once the grid has no more rows.
    bool fillNextRow();

    // The index of the next grid row that a data request copies.
    int nextRow = 0;

    ReportText chartTitle;
    // The page header, between two rules: three captions, each with its value
    // ("lbl1" and "lblOne" to "lbl3" and "lblThree" in the layout).
    ReportShape headerTopRule;
    ReportText firstCaption, firstValue, secondCaption, secondValue, thirdCaption, thirdValue;
    ReportShape headerBottomRule;
    // One outlined cell per grid column, its text centred inside.
    std::array<ReportShape, GridModel::kColumns> cellBoxes;
    std::array<ReportText, GridModel::kColumns> cellTexts;
    // The footer: a rule, the disclaimer's four lines, the time of printing.
    ReportShape footerRule;
    std::array<ReportText, 4> disclaimerLines;
    ReportValueText printTime;

    ReportBand titleBand;
    ReportBand pageHeaderBand;
    ReportBand detailBand;
    ReportBand pageFooterBand;
    BandedReport report;

private:
    struct Source {
        const GridModel *grid;
        const LoanInputs *inputs;
        const RegionalSettings *regional;
    };
    const Source &source() const;
    // The handlers: a run starts at row 0; title and header follow the mode.
    void startRun();
    void fillTitle();
    void fillPageHeader();

    std::optional<Source> m_source;
    QLocale m_locale = QLocale::system();
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace tessaly
