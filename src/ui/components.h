#pragma once

// The parts the windows open on first use: the update component and the
// print path. The program makes them from its modules (app/modulelinks.cpp);
// the tests link them directly (directcomponents.cpp, in tessaly_ui).

#include "print/printcomponent.h"
#include "update/updatecomponent.h"

#include <functional>
#include <memory>

class QObject;

namespace tessaly {

std::unique_ptr<UpdateComponent> openUpdateComponent(QObject *owner, std::function<void()> endApplication);
std::unique_ptr<PrintComponent> openPrintComponent();

// The print path, opened on the first call that needs it; until then
// nothing of it is made or mapped. A path that cannot be opened throws from
// that call (and is tried again on the next one).
class LazyPrintComponent : public PrintComponent {
public:
    void print(QWidget *window, const GridModel &grid, const LoanInputs &inputs,
               const RegionalSettings &regional) override;
    void printReport(QWidget *window, BandedReport &report) override;
    void printerSetup(QWidget *window) override;
    void preparePreview(const GridModel &grid, const LoanInputs &inputs,
                        const RegionalSettings &regional) override;

    PrintComponent &get();

private:
    std::unique_ptr<PrintComponent> m_made;
};

} // namespace tessaly
