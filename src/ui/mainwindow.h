#pragma once

#include "components.h"
#include "grid/gridmodel.h"
#include "grid/loangrid.h"
#include "grid/regional.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QWindow;

namespace tessaly {

class ChartPrinter;
class ErrorRecovery;
class InputPanel;
class LastValuesFile;
class LoanGridView;
class ScheduleWindow;
class StatusLine;
class UpdateChecker;
class WindowCommands;
enum class HelpCommand;

// The main window: the toolbar strip, the input panel, the loan grid and the
// status line. It owns its parts and connects them: the panel's controls
// start the calculations, the commands open the other windows, the error
// recovery sits at the bottom of the error chain and the last values are
// read at the start and written at the end. It lives for the whole run;
// closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // appPath is the folder of the settings file, with a trailing separator;
    // empty means the folder of the program file, where the settings file
    // lives when that folder can be written (else in the user's
    // configuration folder). Creating the window reads the settings file and
    // computes the first grid.
    // betweenParts, where given, runs between the parts of the window as they
    // are made (start-up paints its splash there once it is exposed).
    explicit MainWindow(const QString &appPath = QString(), QWidget *parent = nullptr,
                        const std::function<void()> &betweenParts = {});
    ~MainWindow() override;

    const QString &appPath() const { return m_appPath; }
    const CalcState &state() const { return m_state; }
    const GridModel &grid() const { return m_grid; }
    const RegionalSettings &regional() const { return m_regional; }
    // The panel's focus order, fields and groups, first to last.
    QList<QWidget *> focusOrder() const;

    // The grid calculation from what the panel holds, and the grid of
    // placeholders the chosen mode starts from.
    void calculate();
    void cleanGrid();
    // The print commands are usable only over a grid that was calculated.
    void setPrintingAllowed(bool allowed);
    void showInformation(const QString &text);

    // What the commands do.
    void printChart();    // the Print Preview of the Payment Chart
    void choosePrinter(); // Print Setup
    void openHelp(HelpCommand command);
    void showAbout();
    void showDisclaimer();
    void showUpdateCenter();
    // A double click on a grid cell: its amortization schedule in the
    // schedule window, or why there is none in the status line.
    void showSchedule(int column, int row);
    ScheduleWindow *scheduleWindow() const;

    // The application's help file (the Qt Help collection beside the program).
    const QString &helpFile() const { return m_helpFile; }
    // The print path, opened on its first use; the schedule window prints
    // through it too.
    PrintComponent &printComponent() { return m_print; }
    // The program's one update component, opened on the first use; the
    // program gives it its own values (version, page, key) as it opens it.
    UpdateComponent &updateComponent();
    // The same as linked directly into the tests (directcomponents.cpp).
    ChartPrinter &chartPrinter();
    UpdateChecker &updateChecker();

    // Ends the program without the close handler: nothing is saved. For a
    // downloaded installer that must replace the running program.
    void quitWithoutSaving();
    // What closing does to the settings file: the last values written, a
    // failure said. For the close button and for whatever else ends the
    // session (a signal, the session manager).
    void saveLastValues();
    // Ends the program as its close button does, from any state (a modal
    // window open included): for the end of the session.
    void endSession();
    // Writes the last values as closing does, without any message: for the
    // end of the display connection, when nothing can be shown.
    void saveLastValuesSilently();

    // The window's parts.
    InputPanel *inputPanel() const { return m_inputPanel; }
    LoanGridView *gridView() const { return m_gridView; }
    StatusLine *statusLine() const { return m_statusLine; }
    WindowCommands *commands() const { return m_commands; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void initialise();
    void connectPanel();
    void chooseMode();
    void calculateOnLeaving();
    void showGridHint();
    void reportTermOutOfRange();
    void focusModeField();
    void raiseActiveWindow();
    ScheduleWindow *makeScheduleWindow();
    void prepareFirstOpens();
    void focusWindowChanged(QWindow *window);

    // The window's parts; the objectNames (in brackets) are the ones they
    // have always carried.
    InputPanel *m_inputPanel = nullptr;   // (inputPanel)
    LoanGridView *m_gridView = nullptr;   // (grdLS)
    StatusLine *m_statusLine = nullptr;   // (NStatusLine1)
    WindowCommands *m_commands = nullptr; // the toolbar strip (Panel1) and the menus
    QString m_appPath;
    QString m_helpFile;
    RegionalSettings m_regional;
    GridModel m_grid;
    CalcState m_state;
    LoanInputs m_gridInputs; // what the grid was last computed from
    bool m_firstActivation = true;
    bool m_quitting = false;
    struct PreviousFocus {
        bool known = false;
        bool modal = false;
        bool main = false;
    } m_previousFocus;
    std::unique_ptr<LastValuesFile> m_lastValues;
    LazyPrintComponent m_print;
    std::unique_ptr<UpdateComponent> m_update;
    // Last, so that it leaves the error chain before anything else of the
    // window goes.
    std::unique_ptr<ErrorRecovery> m_recovery;
    QPointer<ScheduleWindow> m_scheduleWindow;
    // Built and painted out of sight once the window was first painted, so
    // that the first double click opens it as fast as a later one; handed
    // over to m_scheduleWindow then.
    QPointer<ScheduleWindow> m_preparedScheduleWindow;
    bool m_firstOpensPlanned = false;
};

} // namespace tessaly
