/*
 * Draws the balance chart from two borrowed pointers: setSchedule() stores them and asks for a
 * repaint, and paintEvent() builds a fresh BalanceChart from them each time.
 */
#pragma once

#include "grid/amortization.h"
#include "grid/regional.h"
#include "report/balancechart.h"

#include <QPainter>
#include <QWidget>

namespace tessaly {

// The balance chart in the window, in the window's palette; its
// accessible description says what it shows.
class BalanceChartView : public QWidget {
public:
    explicit BalanceChartView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("balanceChart"));
        setAccessibleName(QStringLiteral("Balance chart"));
        setMinimumSize(260, 170);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Neither object is copied, so both must live until they are replaced here or the view is
    // gone. A null schedule clears the chart; with a schedule, regional must not be null, as it is
    // dereferenced at once.
    void setSchedule(const Schedule *schedule, const RegionalSettings *regional)
    {
        m_schedule = schedule;
        m_regional = regional;
        setAccessibleDescription(schedule ? BalanceChart(*schedule, *regional).description() : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!m_schedule) {
            painter.fillRect(rect(), palette().color(QPalette::Base));
            return;
        }
        BalanceChart(*m_schedule, *m_regional)
            .draw(painter, QRectF(rect()), font(), BalanceChartColours::ofPalette(palette()));
    }

private:
    const Schedule *m_schedule = nullptr;
    const RegionalSettings *m_regional = nullptr;
};

} // namespace tessaly
