// The amortization schedule of a grid cell: a 360-month schedule computed,
// and computed and filled into its window (fields, table and a repaint of
// what shows), as a double click on the grid does. Goal: well within one
// frame, 16 ms.
#include "grid/amortization.h"
#include "report/balancechart.h"
#include "report/reportfont.h"
#include "ui/schedulewindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

void computeSchedule(benchmark::State &state)
{
    const LoanInputs inputs; // the starting values: 360 months
    const RegionalSettings rs;
    for (auto _ : state) {
        Schedule s = scheduleForCell(inputs, rs, 4, 6);
        benchmark::DoNotOptimize(s.rows.data());
        if (s.paymentCount() != 360)
            state.SkipWithError("not a 360-month schedule");
    }
}

void computeAndFillWindow(benchmark::State &state)
{
    const LoanInputs inputs;
    const RegionalSettings rs;
    ScheduleWindow window(nullptr); // made once, as the program makes it
    window.show();
    QCoreApplication::processEvents();
    int column = 1;
    for (auto _ : state) {
        // Another cell each time, so nothing is left over from the last fill.
        column = column % 7 + 1;
        window.setSchedule(scheduleForCell(inputs, rs, column, 6), rs);
        window.repaint();
    }
}

// Extras on the same 360-month schedule: computed with their yearly totals
// and the plain schedule to compare with, and the balance chart painted at
// the window's size. Goal: the two together within one frame, 16 ms.
ExtraPayments benchExtras()
{
    ExtraPayments e;
    e.monthly = 10000;
    e.yearly = 100000;
    e.yearlyMonth = 12;
    e.oneTime = {{24, 500000}, {120, 1000000}};
    return e;
}

void planWithExtras(benchmark::State &state)
{
    const Schedule plain = scheduleForCell(LoanInputs(), RegionalSettings(), 4, 6);
    const ExtraPayments extras = benchExtras();
    for (auto _ : state) {
        Schedule s = planSchedule(plain, extras, QDate(2027, 1, 1));
        benchmark::DoNotOptimize(s.years.data());
        if (s.years.empty() || s.totalExtra == 0)
            state.SkipWithError("no extras paid");
    }
}

void planAndPaintChart(benchmark::State &state)
{
    const RegionalSettings rs;
    const Schedule plain = scheduleForCell(LoanInputs(), rs, 4, 6);
    const ExtraPayments extras = benchExtras();
    QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
    const QFont font = reportFont(13, false, 96);
    for (auto _ : state) {
        const Schedule s = planSchedule(plain, extras, QDate(2027, 1, 1));
        QPainter painter(&image);
        BalanceChart(s, rs).draw(painter, QRectF(image.rect()), font, {});
    }
}

} // namespace

BENCHMARK(planWithExtras)->Name("schedule/extras, dates, yearly totals")->Unit(benchmark::kMicrosecond);
BENCHMARK(planAndPaintChart)->Name("schedule/extras + balance chart painted")->Unit(benchmark::kMillisecond);
BENCHMARK(computeSchedule)->Name("schedule/compute 360 months")->Unit(benchmark::kMicrosecond);
BENCHMARK(computeAndFillWindow)->Name("schedule/compute+fill window")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
