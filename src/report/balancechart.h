#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPalette;

namespace tessaly {

// The colours of the balance chart: black and greys on paper, the window's
// palette on the screen, so that a dark palette keeps it readable.
struct BalanceChartColours {
    QColor background = Qt::white;
    QColor text = Qt::black;
    QColor axis = Qt::black;
    QColor withExtras = Qt::black;
    QColor withoutExtras = QColor(0x70, 0x70, 0x70);
    QColor interest = QColor(0x50, 0x50, 0x50);
    QColor principal = QColor(0xb8, 0xb8, 0xb8);

    static BalanceChartColours ofPalette(const QPalette &palette);
};

// The contrast of two colours, 1 to 21, as readability is measured.
double chartContrast(const QColor &a, const QColor &b);

// What the chart shows of a schedule, in the painter's coordinates of an
// area: the balance over time with the extras (one point a month from the
// loan at month 0 to the last payment) and without them, and each year's
// interest and principal (the extras with it) as a stacked bar. The balance
// panel takes the upper part, the yearly bars the lower; both run over the
// months of the longer schedule.
class BalanceChart {
public:
    BalanceChart(const Schedule &schedule, const RegionalSettings &rs);

    // Draws the chart into area; texts in font (its height sets the layout's
    // margins).
    void draw(QPainter &painter, const QRectF &area, const QFont &font, const BalanceChartColours &colours) const;

    // What the chart shows in words, for the accessibility tree: the payoff
    // dates (or payment counts) and the interest with and without extras.
    QString description() const;

    // The balance with the extras at the start (the loan) and after each
    // payment; the same without them.
    const std::vector<qint64> &balances() const { return m_balances; }
    const std::vector<qint64> &balancesWithoutExtras() const { return m_plainBalances; }

private:
    const Schedule &m_schedule;
    const RegionalSettings &m_regional;
    std::vector<qint64> m_balances, m_plainBalances;
};

} // namespace tessaly
