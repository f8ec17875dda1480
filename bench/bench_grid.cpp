// One full grid per mode, from the starting inputs, formatting included.
#include "grid/loangrid.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

class SilentZeroTerm : public ZeroTermHandler {
public:
    void zeroTermReplaced(double, const QString &) override {}
};

void fullGrid(benchmark::State &state)
{
    GridInputs inputs;
    inputs.mode = static_cast<CalcMode>(state.range(0));
    const RegionalSettings rs;
    GridModel grid;
    CalcState calc;
    SilentZeroTerm zeroTerm;
    CleanGrid(grid, inputs.mode);
    for (auto _ : state) {
        CalculatePaymentTable(inputs, rs, grid, calc, zeroTerm);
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
