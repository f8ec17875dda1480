/*
 * Defers making the print component: every forwarded call goes through get(), which creates it
 * once and then returns the same object.
 */
#include "components.h"

namespace tessaly {

PrintComponent &LazyPrintComponent::get()
{
    // m_made is set only after openPrintComponent() returns, so an exception leaves it empty for
    // the next attempt.
    if (!m_made)
        m_made = openPrintComponent();
    return *m_made;
}

void LazyPrintComponent::print(QWidget *window, const GridModel &grid, const LoanInputs &inputs,
                               const RegionalSettings &regional)
{
    get().print(window, grid, inputs, regional);
}

void LazyPrintComponent::printReport(QWidget *window, BandedReport &report) { get().printReport(window, report); }

void LazyPrintComponent::printerSetup(QWidget *window) { get().printerSetup(window); }

void LazyPrintComponent::preparePreview(const GridModel &grid, const LoanInputs &inputs,
                                        const RegionalSettings &regional)
{
    get().preparePreview(grid, inputs, regional);
}

} // namespace tessaly
