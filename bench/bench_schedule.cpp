// The amortization schedule of a grid cell: a 360-month schedule computed,
// and computed and filled into its window (fields, table and a repaint of
// what shows), as a double click on the grid does. Goal: well within one
// frame, 16 ms.
#include "grid/amortization.h"
#include "ui/schedulewindow.h"

#include <QApplication>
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

} // namespace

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
