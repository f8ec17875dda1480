#pragma once

#include "bandedreport.h"

#include "grid/gridmodel.h"
#include "grid/loaninputs.h"
#include "grid/regional.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

// The Payment Chart: a one-page report of the loan grid under a title and the
// three input values of the mode, above a disclaimer and the time it was
// produced. Created once, never shown; its report `Rep` is run by the print
// command and keeps its pages until the preview closes.
class TQRPaymentChart {
public:
    TQRPaymentChart();
    TQRPaymentChart(const TQRPaymentChart &) = delete;
    TQRPaymentChart &operator=(const TQRPaymentChart &) = delete;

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

    void RepBeforePrint(BandedReport &report, bool &PrintReport);
    void TitleBeforePrint(ReportBand &band, bool &PrintBand);
    void PageHeaderBeforePrint(ReportBand &band, bool &PrintBand);
    void RepNeedData(BandedReport &report, bool &MoreData);

    // The index of the next grid row that a data request copies.
    int ReportRow = 0;

    ReportText lblTitle;
    ReportShape QRShape3;
    ReportText lbl1, lblOne, lbl2, lblTwo, lbl3, lblThree;
    ReportShape QRShape4;
    ReportShape QRShape1, QRShape5, QRShape6, QRShape7, QRShape10, QRShape11, QRShape8, QRShape9;
    ReportText lblColumn1, lblColumn2, lblColumn3, lblColumn4, lblColumn5, lblColumn6, lblColumn7, lblColumn8;
    ReportShape QRShape2;
    ReportText QRLabel34, QRLabel41, QRLabel36, QRLabel40;
    ReportSysData QRDateTime;

    ReportBand Title;
    ReportBand PageHeader;
    ReportBand Detail;
    ReportBand PageFooter;
    BandedReport Rep;

    // The detail texts, lblColumn1 to lblColumn8, for grid columns 0 to 7.
    ReportText *column(int gridColumn);

private:
    struct Source {
        const GridModel *grid;
        const LoanInputs *inputs;
        const RegionalSettings *regional;
    };
    const Source &source() const;

    std::optional<Source> m_source;
    QLocale m_locale = QLocale::system();
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace tessaly
