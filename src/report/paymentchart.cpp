/*
 * Builds the fixed layout of a printed payment table and fills it while a BandedReport lays it
 * out. The constructor places the elements in four bands and connects the handlers; during a run
 * these read the inputs, regional settings and grid through source(), which must be set by then.
 * startRun rewinds the rows, fillTitle and fillPageHeader set their texts just before those bands
 * are drawn, and fillNextRow loads one grid row into the single set of cell texts, which is reused
 * for each detail band.
 */
#include "paymentchart.h"

#include "grid/numberformat.h"

#include <QRegularExpression>

#include <array>
#include <stdexcept>

namespace tessaly {

namespace {

constexpr auto L = TextAlignment::Left;
constexpr auto R = TextAlignment::Right;
constexpr auto C = TextAlignment::Centre;

// The long time format without its time zone: the footer shows the clock of
// the desk it is printed at, as the system's long time shows it.
QString longTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Letters between quotes are literal text, so only a t outside them is a time zone mark.
        // The quotes themselves are copied, or the literal text would be read as format letters.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Dropping the zone can leave its separating space behind: "HH:mm:ss t" becomes "HH:mm:ss "
    // and then "HH:mm:ss".
    return out.trimmed();
}

} // namespace

// Positions are in design units within the band. A header caption is right-aligned with width 0,
// so it ends at its left value: the first ends at 177 and its value starts at 182. Each cell box
// starts one unit after the right edge of the one before, as 50 + 90 = 140 is followed by 141.
PaymentChart::PaymentChart()
    : chartTitle("lblTitle", 136, 68, 520, 32, C, false, 27, true, QStringLiteral("Chart of Monthly Payments")),
      headerTopRule("QRShape3", ReportShape::HorizontalLine, 30, 3, 735, 1),
      firstCaption("lbl1", 177, 17, 0, 16, R, true, 13, false),
      firstValue("lblOne", 182, 17, 0, 16, L, true, 13, true),
      secondCaption("lbl2", 425, 17, 0, 16, R, true, 13, false),
      secondValue("lblTwo", 431, 17, 0, 16, L, true, 13, true),
      thirdCaption("lbl3", 620, 17, 0, 16, R, true, 13, false),
      thirdValue("lblThree", 626, 17, 0, 16, L, true, 13, true),
      headerBottomRule("QRShape4", ReportShape::HorizontalLine, 30, 46, 735, 1),
      cellBoxes{{{"QRShape1", ReportShape::Rectangle, 50, 0, 90, 22},
                 {"QRShape5", ReportShape::Rectangle, 141, 0, 85, 22},
                 {"QRShape6", ReportShape::Rectangle, 227, 0, 85, 22},
                 {"QRShape7", ReportShape::Rectangle, 313, 0, 85, 22},
                 {"QRShape10", ReportShape::Rectangle, 399, 0, 85, 22},
                 {"QRShape11", ReportShape::Rectangle, 485, 0, 85, 22},
                 {"QRShape8", ReportShape::Rectangle, 571, 0, 85, 22},
                 {"QRShape9", ReportShape::Rectangle, 657, 0, 86, 22}}},
      cellTexts{{{"lblColumn1", 54, 3, 82, 15, C, false, 12, false},
                 {"lblColumn2", 142, 3, 82, 15, C, false, 12, false},
                 {"lblColumn3", 228, 3, 82, 15, C, false, 12, false},
                 {"lblColumn4", 314, 3, 82, 15, C, false, 12, false},
                 {"lblColumn5", 401, 3, 82, 15, C, false, 12, false},
                 {"lblColumn6", 487, 3, 82, 15, C, false, 12, false},
                 {"lblColumn7", 573, 3, 82, 15, C, false, 12, false},
                 {"lblColumn8", 659, 3, 82, 15, C, false, 12, false}}},
      footerRule("QRShape2", ReportShape::HorizontalLine, 30, 2, 735, 1),
      disclaimerLines{{
          {"QRLabel34", 86, 9, 0, 14, L, true, 11, false,
                QStringLiteral("NOTE:  The calculations performed by Tessaly are approximate and provided solely for "
                               "your interactive")},
          {"QRLabel41", 86, 24, 0, 14, L, true, 11, false,
                QStringLiteral("entertainment.  While effort was made to ensure the accuracy of these calculations, "
                               "there is NO WARRANTY, expressed or implied,")},
          {"QRLabel36", 86, 38, 0, 14, L, true, 11, false,
                QStringLiteral("for the accuracy or applicability of this information to your particular financial "
                               "question.  Please check with your own financial")},
          {"QRLabel40", 86, 53, 0, 14, L, true, 11, false, QStringLiteral("advisor before making any loan decision.")},
      }},
      printTime("QRDateTime", 318, 79, 0, 14, L, true, 11, false, QStringLiteral("Printed at ")),
      titleBand("Title", BandKind::Title, 120), pageHeaderBand("PageHeader", BandKind::PageHeader, 75),
      detailBand("Detail", BandKind::Detail, 24), pageFooterBand("PageFooter", BandKind::PageFooter, 109)
{
    titleBand.add(chartTitle);
    for (ReportElement *e : std::initializer_list<ReportElement *>{&headerTopRule, &firstCaption, &firstValue,
                                                                    &secondCaption, &secondValue, &thirdCaption,
                                                                    &thirdValue, &headerBottomRule})
        pageHeaderBand.add(*e);
    // A column's box and text share one index, which fillNextRow also uses as the grid's column,
    // so both arrays need an element for each of the kColumns columns.
    for (int c = 0; c < GridModel::kColumns; ++c) {
        detailBand.add(cellBoxes[c]);
        detailBand.add(cellTexts[c]);
    }
    pageFooterBand.add(footerRule);
    for (ReportText &line : disclaimerLines)
        pageFooterBand.add(line);
    pageFooterBand.add(printTime);
    // The element draws its own fixed text before this value, while printedAt returns the whole
    // sentence, so the prefix is cut off by its length. Both copies of "Printed at " must stay the
    // same. The clock is read whenever a footer is drawn, so the pages of one run can show
    // different times.
    printTime.setValue([this] {
        const QString text = printedAt(m_clock());
        return text.mid(printTime.text().size());
    });

    // The handlers capture this, and the report keeps plain pointers to the member bands, so both
    // are valid only as long as this chart lives. The flags passed in are ignored: neither band is
    // ever left out.
    titleBand.beforeLayout = [this](ReportBand &, bool &) { fillTitle(); };
    pageHeaderBand.beforeLayout = [this](ReportBand &, bool &) { fillPageHeader(); };

    report.settings.title = QStringLiteral("Payment Chart"); // the print job's name
    report.titleBand = &titleBand;
    report.pageHeaderBand = &pageHeaderBand;
    report.detailBand = &detailBand;
    report.pageFooterBand = &pageFooterBand;
    report.beforeRun = [this](BandedReport &, bool &) { startRun(); };
    // The row's result becomes moreData, so the first false ends the run.
    report.needData = [this](BandedReport &, bool &moreData) { moreData = fillNextRow(); };
}

const PaymentChart::Source &PaymentChart::source() const
{
    // Thrown from inside a handler, this passes through BandedReport::prepare, which drops the
    // pages of the run.
    if (!m_source)
        throw std::logic_error("the Payment Chart was run without its inputs");
    return *m_source;
}

QString PaymentChart::titleFor(CalcMode mode)
{
    // The table's titles are read as Latin-1, so a title stored as UTF-8 would show wrong
    // characters beyond ASCII.
    return QString::fromLatin1(modeInfo(mode).chartTitle);
}

QString PaymentChart::printedAt(const QDateTime &moment) const
{
    QString text = QStringLiteral("Printed at ") + m_locale.toString(moment.date(), QLocale::ShortFormat);
    // A moment at exactly midnight is printed as a date alone.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + m_locale.toString(moment.time(), longTimeFormat(m_locale));
    return text;
}

void PaymentChart::startRun()
{
    // Without this a second run of the same chart would start past the last row and print no rows.
    nextRow = 0;
}

void PaymentChart::fillTitle()
{
    chartTitle.setText(titleFor(source().inputs->mode));
}

// Fills the three caption and value pairs from the fields the mode lists. A value is parsed and
// formatted again rather than copied, so it appears in the regional number format whatever way it
// was typed.
void PaymentChart::fillPageHeader()
{
    const LoanInputs &in = *source().inputs;
    const RegionalSettings &rs = *source().regional;
    // Each value is read only when the mode shows it, so a field the mode
    // hides may hold anything.
    const auto g = [&rs](const QString &field) { return formatGeneral(parseFloat(field, rs), 15, rs); };
    const auto caption = [](LoanField field) {
        switch (field) {
        case LoanField::Loan: return QStringLiteral("Loan Amount:");
        case LoanField::Interest: return QStringLiteral("Interest Rate:");
        case LoanField::Term: return QStringLiteral("Term:");
        case LoanField::Payment: return QStringLiteral("Payment:");
        }
        // Reached only by a value outside the enumeration, which leaves the caption empty.
        return QString();
    };
    const auto value = [&](LoanField field) {
        switch (field) {
        case LoanField::Loan: return QStringLiteral("$") + g(in.loan);
        case LoanField::Interest: return g(in.interest) + QStringLiteral("%");
        case LoanField::Term: return g(in.term) + QStringLiteral(" years");
        case LoanField::Payment: return QStringLiteral("$") + g(in.payment);
        }
        return QString();
    };
    const std::array<std::pair<ReportText *, ReportText *>, 3> lines{
        {{&firstCaption, &firstValue}, {&secondCaption, &secondValue}, {&thirdCaption, &thirdValue}}};
    const CalcModeInfo &mode = modeInfo(in.mode);
    // The order in headerFields decides the place: a mode listing Term first shows "Term:" and its
    // years in the left pair. The list needs at least three entries.
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].first->setText(caption(mode.headerFields[i]));
        lines[i].second->setText(value(mode.headerFields[i]));
    }
}

// Loads the next row and reports whether there was one. For a grid of two rows the calls return
// true, true and false; an empty grid returns false at once.
bool PaymentChart::fillNextRow()
{
    const GridModel &grid = *source().grid;
    if (nextRow >= grid.rowCount())
        return false;
    for (int c = 0; c < GridModel::kColumns; ++c)
        cellTexts[c].setText(grid.cell(c, nextRow));
    ++nextRow;
    return true;
}

} // namespace tessaly
