/*
 * Lays out the payment chart as bands of texts and shapes at fixed positions, and fills them from
 * the loan inputs and the grid while the report runs. The constructor puts the elements into their
 * bands and connects the handlers to Rep. The title and header handlers set their texts just
 * before their band prints, and the data handler copies one grid row per request until the rows
 * run out. These handlers reach their data through source(), so setInputs must come before a run.
 * ReportRow carries the place in the grid from one request to the next.
 */
#include "qrchart.h"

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
        // The quotes are copied too, so quoted words stay literal when the format is used. A
        // doubled quote flips the flag twice and leaves it as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Outside quotes a t stands for the time zone; inside them it is an ordinary letter and
        // must stay.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Dropping the zone leaves its separating space behind: "HH:mm:ss t" has become "HH:mm:ss "
    // here.
    return out.trimmed();
}

} // namespace

// The column boxes stand one unit apart: the first starts at 50 and is 90 wide, so it ends at 140
// and the next starts at 141. Moving or widening one means shifting its neighbours and the text
// inside it as well.
TQRPaymentChart::TQRPaymentChart()
    : lblTitle("lblTitle", 136, 68, 520, 32, C, false, 27, true, QStringLiteral("Chart of Monthly Payments")),
      QRShape3("QRShape3", ReportShape::HorizontalLine, 30, 3, 735, 1),
      lbl1("lbl1", 177, 17, 0, 16, R, true, 13, false), lblOne("lblOne", 182, 17, 0, 16, L, true, 13, true),
      lbl2("lbl2", 425, 17, 0, 16, R, true, 13, false), lblTwo("lblTwo", 431, 17, 0, 16, L, true, 13, true),
      lbl3("lbl3", 620, 17, 0, 16, R, true, 13, false), lblThree("lblThree", 626, 17, 0, 16, L, true, 13, true),
      QRShape4("QRShape4", ReportShape::HorizontalLine, 30, 46, 735, 1),
      QRShape1("QRShape1", ReportShape::Rectangle, 50, 0, 90, 22),
      QRShape5("QRShape5", ReportShape::Rectangle, 141, 0, 85, 22),
      QRShape6("QRShape6", ReportShape::Rectangle, 227, 0, 85, 22),
      QRShape7("QRShape7", ReportShape::Rectangle, 313, 0, 85, 22),
      QRShape10("QRShape10", ReportShape::Rectangle, 399, 0, 85, 22),
      QRShape11("QRShape11", ReportShape::Rectangle, 485, 0, 85, 22),
      QRShape8("QRShape8", ReportShape::Rectangle, 571, 0, 85, 22),
      QRShape9("QRShape9", ReportShape::Rectangle, 657, 0, 86, 22),
      lblColumn1("lblColumn1", 54, 3, 82, 15, C, false, 12, false),
      lblColumn2("lblColumn2", 142, 3, 82, 15, C, false, 12, false),
      lblColumn3("lblColumn3", 228, 3, 82, 15, C, false, 12, false),
      lblColumn4("lblColumn4", 314, 3, 82, 15, C, false, 12, false),
      lblColumn5("lblColumn5", 401, 3, 82, 15, C, false, 12, false),
      lblColumn6("lblColumn6", 487, 3, 82, 15, C, false, 12, false),
      lblColumn7("lblColumn7", 573, 3, 82, 15, C, false, 12, false),
      lblColumn8("lblColumn8", 659, 3, 82, 15, C, false, 12, false),
      QRShape2("QRShape2", ReportShape::HorizontalLine, 30, 2, 735, 1),
      QRLabel34("QRLabel34", 86, 9, 0, 14, L, true, 11, false,
                QStringLiteral("NOTE:  The calculations performed by Tessaly are approximate and provided solely for "
                               "your interactive")),
      QRLabel41("QRLabel41", 86, 24, 0, 14, L, true, 11, false,
                QStringLiteral("entertainment.  While effort was made to ensure the accuracy of these calculations, "
                               "there is NO WARRANTY, expressed or implied,")),
      QRLabel36("QRLabel36", 86, 38, 0, 14, L, true, 11, false,
                QStringLiteral("for the accuracy or applicability of this information to your particular financial "
                               "question.  Please check with your own financial")),
      QRLabel40("QRLabel40", 86, 53, 0, 14, L, true, 11, false,
                QStringLiteral("advisor before making any loan decision.")),
      QRDateTime("QRDateTime", 318, 79, 0, 14, L, true, 11, false, QStringLiteral("Printed at ")),
      Title("Title", BandKind::Title, 120), PageHeader("PageHeader", BandKind::PageHeader, 75),
      Detail("Detail", BandKind::Detail, 24), PageFooter("PageFooter", BandKind::PageFooter, 109)
{
    Title.add(lblTitle);
    for (ReportElement *e : std::initializer_list<ReportElement *>{&QRShape3, &lbl1, &lblOne, &lbl2, &lblTwo, &lbl3,
                                                                    &lblThree, &QRShape4})
        PageHeader.add(*e);
    // In order from left to right, which is not the order of the numbers: 10 and 11 come before 8
    // and 9. The index is the grid column, so it has to agree with column().
    const std::array<ReportShape *, 8> boxes{&QRShape1, &QRShape5, &QRShape6, &QRShape7,
                                             &QRShape10, &QRShape11, &QRShape8, &QRShape9};
    // Both lists hold eight entries and this one is indexed unchecked, so kColumns must not go
    // above 8.
    for (int c = 0; c < GridModel::kColumns; ++c) {
        Detail.add(*boxes[c]);
        Detail.add(*column(c));
    }
    for (ReportElement *e :
         std::initializer_list<ReportElement *>{&QRShape2, &QRLabel34, &QRLabel41, &QRLabel36, &QRLabel40, &QRDateTime})
        PageFooter.add(*e);
    // printedAt returns the whole sentence, while this element already has "Printed at " as its
    // own text; cutting those 11 characters leaves just the date and time. Both copies of the
    // prefix must therefore stay the same. The clock is read when the value is asked for, so a
    // later setClock still takes effect.
    QRDateTime.setValue([this] {
        const QString text = printedAt(m_clock());
        return text.mid(QRDateTime.text().size());
    });

    // The handlers capture this, and Rep below points at bands inside the same object, so the
    // chart must stay where it was built.
    Title.BeforePrint = [this](ReportBand &band, bool &print) { TitleBeforePrint(band, print); };
    PageHeader.BeforePrint = [this](ReportBand &band, bool &print) { PageHeaderBeforePrint(band, print); };

    Rep.titleBand = &Title;
    Rep.pageHeaderBand = &PageHeader;
    Rep.detailBand = &Detail;
    Rep.pageFooterBand = &PageFooter;
    Rep.BeforePrint = [this](BandedReport &report, bool &print) { RepBeforePrint(report, print); };
    Rep.OnNeedData = [this](BandedReport &report, bool &more) { RepNeedData(report, more); };
}

ReportText *TQRPaymentChart::column(int gridColumn)
{
    const std::array<ReportText *, 8> columns{&lblColumn1, &lblColumn2, &lblColumn3, &lblColumn4,
                                              &lblColumn5, &lblColumn6, &lblColumn7, &lblColumn8};
    // at() throws std::out_of_range for a column outside 0 to 7, a negative one included.
    return columns.at(gridColumn);
}

const TQRPaymentChart::Source &TQRPaymentChart::source() const
{
    // Reached when setInputs was not called, or when clearInputs has emptied the source since.
    if (!m_source)
        throw std::logic_error("the Payment Chart was run without its inputs");
    return *m_source;
}

QString TQRPaymentChart::titleFor(CalcMode mode)
{
    return QString::fromLatin1(modeInfo(mode).chartTitle);
}

QString TQRPaymentChart::printedAt(const QDateTime &moment) const
{
    QString text = QStringLiteral("Printed at ") + m_locale.toString(moment.date(), QLocale::ShortFormat);
    // Just 00:00:00.000 counts as midnight; one second past it, the time is written.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + m_locale.toString(moment.time(), longTimeFormat(m_locale));
    return text;
}

void TQRPaymentChart::RepBeforePrint(BandedReport &, bool &)
{
    // Without this a second run would start with ReportRow still at the row count, and the first
    // data request would end it with no rows.
    ReportRow = 0;
}

void TQRPaymentChart::TitleBeforePrint(ReportBand &, bool &)
{
    // Set at each run rather than in the constructor, because the mode can differ from one run to
    // the next.
    lblTitle.setText(titleFor(source().inputs->mode));
}

void TQRPaymentChart::PageHeaderBeforePrint(ReportBand &, bool &)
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
        // Reached just for a value outside the four cases, which gets an empty caption.
        return QString();
    };
    // The signs and the word "years" are fixed text; the regional settings affect the number
    // alone. The number is parsed and formatted again, so it need not look the way it was typed.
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
        {{&lbl1, &lblOne}, {&lbl2, &lblTwo}, {&lbl3, &lblThree}}};
    const CalcModeInfo &mode = modeInfo(in.mode);
    // The mode's headerFields decide which quantity goes into which of the three places, so it
    // must name at least three.
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].first->setText(caption(mode.headerFields[i]));
        lines[i].second->setText(value(mode.headerFields[i]));
    }
}

void TQRPaymentChart::RepNeedData(BandedReport &, bool &MoreData)
{
    const GridModel &grid = *source().grid;
    // With three rows, the first three requests copy rows 0, 1 and 2 and report more; the fourth
    // finds ReportRow at 3 and ends the data. An empty grid ends it at the first request.
    if (ReportRow < grid.rowCount()) {
        for (int c = 0; c < GridModel::kColumns; ++c)
            column(c)->setText(grid.cell(c, ReportRow));
        ++ReportRow;
        MoreData = true;
    } else {
        MoreData = false;
    }
}

} // namespace tessaly
