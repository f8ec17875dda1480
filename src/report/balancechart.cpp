/*
 * Paints a loan schedule as a picture: a legend, the balance curves with and without extra
 * payments, and below them a bar for each year split into interest and principal. The constructor
 * prepares the two lists of balances; draw then derives the layout from the area and the font's
 * height, and both panels share one scale of months. description() puts the outcome into words
 * instead. ofPalette supplies colours for draw, shifting those that stand out too little from the
 * background.
 */
#include "balancechart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// A schedule of n rows gives n + 1 points: index 0 is the loan itself and index m the balance
// after row m. A schedule without rows gives a single point, which draw does not plot.
std::vector<qint64> balancesOf(const Schedule &s)
{
    std::vector<qint64> balances;
    balances.reserve(s.rows.size() + 1);
    balances.push_back(s.terms.loan);
    for (const ScheduleRow &row : s.rows)
        balances.push_back(row.balance);
    return balances;
}

// How many of the rows each year of the yearly totals holds, in order.
std::vector<int> monthsOfYears(const Schedule &s)
{
    std::vector<int> months;
    int key = 0;
    for (const ScheduleRow &row : s.rows) {
        const int year = scheduleYear(row);
        // The test for an empty list opens the first count even if the first year happens to equal
        // the initial key of 0. Rows of the years 2024, 2024 and 2025 give the counts 2 and 1.
        if (months.empty() || year != key)
            months.push_back(0);
        key = year;
        ++months.back();
    }
    return months;
}

// A share of 0 gives a and a share of 1 gives b. The result is opaque, whatever the alpha of the
// two colours.
QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// The relative luminance of an sRGB colour: each channel is made linear before weighting. The
// weights add up to 1, so black gives 0 and white 1.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A series' colour that stands out from the background as a drawn shape
// must (3:1): moved towards the text's colour as far as it takes.
QColor standingOut(QColor colour, const QColor &text, const QColor &background)
{
    // The steps compound, since each mixes the colour already mixed: after shares of 0.1 and 0.2,
    // 0.9 * 0.8 = 0.72 of the original is left. The limit on the share ends the loop at about the
    // text's own colour when 3:1 is not reached earlier.
    for (double share = 0.1; chartContrast(colour, background) < 3 && share <= 1.0; share += 0.1)
        colour = mixed(colour, text, share);
    return colour;
}

// When the loan ends: its date where there are dates, else its payments.
QString endText(const Schedule &s)
{
    const QString payments = QStringLiteral("%L1 payments").arg(s.paymentCount());
    if (!s.hasDates())
        return QStringLiteral("after ") + payments;
    // Both values go in with one call, giving for example "on 2040-05-01 after 180 payments".
    return QStringLiteral("on %1 after %2").arg(s.payoffDate().toString(Qt::ISODate), payments);
}

} // namespace

// The order of the arguments does not matter, as the lighter colour is always divided by the
// darker. Equal colours give 1, and black on white gives 1.05 / 0.05 = 21; the 0.05 also keeps the
// divisor above zero.
double chartContrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

BalanceChartColours BalanceChartColours::ofPalette(const QPalette &palette)
{
    BalanceChartColours c;
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.axis = palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::Highlight);
    c.withExtras = standingOut(highlight, c.text, c.background);
    c.withoutExtras = standingOut(mixed(c.text, c.background, 0.45), c.text, c.background);
    c.principal = standingOut(highlight, c.text, c.background);
    // The interest below the principal, near the text's colour: apart from
    // the highlight's shades in any palette.
    c.interest = standingOut(mixed(c.text, c.background, 0.25), c.text, c.background);
    // Where the highlight is too close to the interest's shade, the principal gives it up for a
    // mix 60 % of the way from text to background, against the interest's 25 %. The curve with
    // extras keeps the highlight.
    if (chartContrast(c.interest, c.principal) < 1.5)
        c.principal = standingOut(mixed(c.text, c.background, 0.6), c.text, c.background);
    return c;
}

// Without a separate plan both curves use the same balances. That fallback copies m_balances, so
// m_balances must be declared before m_plainBalances in the class.
BalanceChart::BalanceChart(const Schedule &schedule, const RegionalSettings &rs)
    : m_schedule(schedule), m_regional(rs), m_balances(balancesOf(schedule)),
      m_plainBalances(schedule.withoutExtras ? balancesOf(*schedule.withoutExtras) : m_balances)
{
}

QString BalanceChart::description() const
{
    const Schedule &s = m_schedule;
    if (!s.isValid())
        return QStringLiteral("No schedule to chart.");
    QString text = QStringLiteral("Balance over time, and the interest and principal of each year. ");
    const auto interest = [this](qint64 cents) { return currencyAmount(cents, m_regional); };
    // The comparison needs a plan without extras and extras actually paid; otherwise a single
    // outcome is told. The plan is dereferenced only after this test.
    if (!s.withoutExtras || s.totalExtra == 0)
        return text
            + QStringLiteral("Without extra payments the loan is paid off %1, with %2 of interest.")
                  .arg(endText(s), interest(s.totalInterest));
    return text
        + QStringLiteral("With extra payments the loan is paid off %1, with %2 of interest; without them %3, "
                         "with %4 of interest.")
              .arg(endText(s), interest(s.totalInterest), endText(*s.withoutExtras),
                   interest(s.withoutExtras->totalInterest));
}

// The legend goes first because the number of lines it wraps to decides where the plot begins. The
// painter's state is saved here, so every return has to restore it.
void BalanceChart::draw(QPainter &painter, const QRectF &area, const QFont &font,
                        const BalanceChartColours &colours) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    painter.fillRect(area, colours.background);
    const QFontMetricsF metrics(font);
    const qreal line = metrics.height();
    const qreal pad = line / 2;
    const Schedule &s = m_schedule;
    // Two points are the least that make a curve. With fewer, the month count below could be 0 and
    // xOf would divide by it.
    if (!s.isValid() || m_balances.size() < 2) {
        painter.restore();
        return;
    }
    const auto pen = [&](const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine) {
        return QPen(colour, width, style, Qt::FlatCap, Qt::RoundJoin);
    };
    // A line height of 28 gives strokes of 2; below 14 they stay at 1.
    const qreal thin = std::max<qreal>(1, line / 14);

    // The legend along the top, on as many lines as the width needs.
    qreal x = area.left() + pad;
    qreal legendMiddle = area.top() + pad + line / 2;
    // Returns the left edge for the next entry and moves x past it. With a line height of 20 and
    // an area from 0 to 200, a 120 wide entry goes at 10 and moves x to 150; another would reach
    // 270, beyond 190, so it wraps to 10 and legendMiddle drops by 20. The first entry on a line
    // never wraps, however wide it is.
    const auto place = [&](const QString &caption, qreal mark) {
        const qreal width = mark + pad / 2 + metrics.horizontalAdvance(caption);
        if (x > area.left() + pad && x + width > area.right() - pad) {
            x = area.left() + pad;
            legendMiddle += line;
        }
        const qreal at = x;
        x += width + line;
        return at;
    };
    const auto caption = [&](const QString &text, qreal at) {
        painter.setPen(colours.text);
        // drawText takes the baseline, which lies one ascent below the top of the text line.
        painter.drawText(QPointF(at, legendMiddle - line / 2 + metrics.ascent()), text);
    };
    const auto legendLine = [&](const QString &text, const QPen &linePen) {
        // place comes before any use of legendMiddle, since it may move the entry to the next
        // line.
        const qreal at = place(text, 2 * line);
        painter.setPen(linePen);
        painter.drawLine(QLineF(at, legendMiddle, at + 2 * line, legendMiddle));
        caption(text, at + 2 * line + pad / 2);
    };
    const auto legendBox = [&](const QString &text, const QColor &fill) {
        const qreal at = place(text, line);
        painter.fillRect(QRectF(at, legendMiddle - line / 3, line, 2 * line / 3), fill);
        caption(text, at + line + pad / 2);
    };
    legendLine(QStringLiteral("With extras"), pen(colours.withExtras, 2 * thin));
    legendLine(QStringLiteral("Without extras"), pen(colours.withoutExtras, thin, Qt::DashLine));
    legendBox(QStringLiteral("Interest"), colours.interest);
    legendBox(QStringLiteral("Principal"), colours.principal);
    const qreal legendBottom = legendMiddle + line / 2;

    // The plot: amounts on the left, years along the bottom.
    const QString loanText = currencyAmount(s.terms.loan, m_regional);
    const qreal labels = metrics.horizontalAdvance(loanText) + pad;
    const QRectF plot(area.left() + pad + labels, legendBottom + 2 * pad, area.width() - 2 * pad - labels - pad,
                      area.bottom() - legendBottom - 2 * pad - (line + pad));
    // At the least height of 4 lines, the balances get 2.4, the gap 1 and the bars 0.6. Under 2.5
    // lines the bars' panel would have a negative height. The legend is already painted and stays.
    if (plot.width() < 4 || plot.height() < 4 * line) {
        painter.restore();
        return;
    }
    const QRectF balancePanel(plot.left(), plot.top(), plot.width(), plot.height() * 0.6);
    const QRectF barPanel(plot.left(), balancePanel.bottom() + line, plot.width(),
                          plot.bottom() - balancePanel.bottom() - line);
    // The longer list sets the scale for both curves. With 361 points without extras and 301 with
    // them there are 360 months, and the curve with extras ends at 300 / 360 of the width.
    const size_t months = std::max(m_balances.size(), m_plainBalances.size()) - 1;
    const auto xOf = [&](size_t month) { return plot.left() + plot.width() * qreal(month) / qreal(months); };
    // At least 1, so that a loan of 0 does not divide by zero. Being a double, it also keeps
    // balance / top from being an integer division.
    const double top = double(std::max<qint64>(1, s.terms.loan));
    const auto yOf = [&](qint64 balance) { return balancePanel.bottom() - balancePanel.height() * (balance / top); };

    painter.setPen(pen(colours.axis, thin));
    painter.drawLine(QLineF(plot.left(), balancePanel.top(), plot.left(), balancePanel.bottom()));
    painter.drawLine(QLineF(plot.left(), balancePanel.bottom(), plot.right(), balancePanel.bottom()));
    painter.drawLine(QLineF(plot.left(), barPanel.top(), plot.left(), barPanel.bottom()));
    painter.drawLine(QLineF(plot.left(), barPanel.bottom(), plot.right(), barPanel.bottom()));
    const auto amountLabel = [&](const QString &text, qreal y) {
        painter.setPen(colours.text);
        painter.drawText(QPointF(plot.left() - pad / 2 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2),
                         text);
    };
    amountLabel(loanText, balancePanel.top());
    amountLabel(currencyAmount(0, m_regional), balancePanel.bottom());

    // The yearly bars: interest below, principal and extras above.
    const std::vector<int> yearMonths = monthsOfYears(s);
    // Starts at 1 so that the scale below has no zero divisor. Negative interest counts as 0, here
    // and in the bars, so that no bar reaches below the axis on its account.
    qint64 tallest = 1;
    for (const ScheduleRow &year : s.years)
        tallest = std::max(tallest, std::max<qint64>(0, year.interest) + year.principal + year.extra);
    size_t start = 0;
    // The yearly totals and the row counts are matched by position, so both must split the rows
    // into years the same way. The loop stops at the shorter list.
    for (size_t i = 0; i < s.years.size() && i < yearMonths.size(); ++i) {
        const ScheduleRow &year = s.years[i];
        // A bar is as wide as the rows its year holds, which keeps it under the same months of the
        // curves: years of 5 and 12 rows span months 0 to 5 and 5 to 17.
        const size_t end = start + size_t(yearMonths[i]);
        const qreal left = xOf(start), right = xOf(end);
        // Capped at a sixth of the width on either side, so a narrow bar keeps at least two thirds
        // of it.
        const qreal gap = std::min<qreal>((right - left) / 6, thin * 2);
        const qreal scale = barPanel.height() / qreal(tallest);
        const qreal interest = std::max<qint64>(0, year.interest) * scale;
        const qreal principal = qreal(year.principal + year.extra) * scale;
        painter.fillRect(QRectF(left + gap, barPanel.bottom() - interest, right - left - 2 * gap, interest),
                         colours.interest);
        painter.fillRect(QRectF(left + gap, barPanel.bottom() - interest - principal, right - left - 2 * gap,
                                principal),
                         colours.principal);
        start = end;
    }
    amountLabel(currencyAmount(tallest, m_regional), barPanel.top());

    // The years along the bottom: the first and the last payment's.
    const auto yearText = [](const Schedule &schedule, bool last) {
        // front() and back() need a row; the check for two balances at the top of draw ensures one
        // in s, and a longer plan has more.
        const ScheduleRow &row = last ? schedule.rows.back() : schedule.rows.front();
        const QString year = QString::number(scheduleYear(row));
        return row.date.isValid() ? year : QStringLiteral("Year %1").arg(year);
    };
    // The plain list can be longer only when it came from withoutExtras, as the fallback copy has
    // the same size, so the pointer is set whenever it is followed.
    const Schedule &longer = m_plainBalances.size() > m_balances.size() ? *s.withoutExtras : s;
    painter.setPen(colours.text);
    const qreal labelBaseline = plot.bottom() + pad / 2 + metrics.ascent();
    painter.drawText(QPointF(plot.left(), labelBaseline), yearText(s, false));
    const QString lastYear = yearText(longer, true);
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(lastYear), labelBaseline), lastYear);

    // The balances last, over the grid and the bars' panel edge.
    const auto polyline = [&](const std::vector<qint64> &balances) {
        QPolygonF points;
        points.reserve(qsizetype(balances.size()));
        for (size_t m = 0; m < balances.size(); ++m)
            points << QPointF(xOf(m), yOf(balances[m]));
        return points;
    };
    // The thin dashed curve goes first and the thicker solid one over it, so where the two
    // balances agree the solid line covers the dashes.
    painter.setPen(pen(colours.withoutExtras, thin, Qt::DashLine));
    painter.drawPolyline(polyline(m_plainBalances));
    painter.setPen(pen(colours.withExtras, 2 * thin));
    painter.drawPolyline(polyline(m_balances));
    painter.restore();
}

} // namespace tessaly
