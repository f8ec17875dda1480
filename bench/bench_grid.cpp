// One full grid per mode, from the starting inputs, formatting included.
#include "grid/loangrid.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

void fullGrid(benchmark::State &state)
{
    LoanInputs inputs;
    inputs.mode = static_cast<CalcMode>(state.range(0));
    const RegionalSettings rs;
    GridModel grid;
    CalcState calc;
    cleanGrid(grid, inputs.mode);
    for (auto _ : state) {
        calculatePaymentTable(inputs, rs, grid, calc);
        benchmark::DoNotOptimize(grid.cell(4, 6).constData());
        // Make the next run write every cell again, as the window's
        // recalculations after an input change do.
        inputs.loan = (state.iterations() & 1) ? QStringLiteral("100000.00") : QStringLiteral("100001.00");
    }
}

} // namespace

BENCHMARK(fullGrid)->Arg(int(CalcMode::Payment))->Name("grid/payment")->Unit(benchmark::kMicrosecond);
BENCHMARK(fullGrid)->Arg(int(CalcMode::Loan))->Name("grid/loan")->Unit(benchmark::kMicrosecond);
BENCHMARK(fullGrid)->Arg(int(CalcMode::Rate))->Name("grid/rate")->Unit(benchmark::kMicrosecond);
BENCHMARK(fullGrid)->Arg(int(CalcMode::Term))->Name("grid/term")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
