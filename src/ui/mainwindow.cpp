#include "mainwindow.h"

#include "aboutbox.h"
#include "branding/branding.h"
#include "branding/typeface.h"
#include "disclaimerwindow.h"
#include "errorrecovery.h"
#include "grid/loaninputs.h"
#include "inputpanel.h"
#include "lastvalues.h"
#include "loangridview.h"
#include "numericedit.h"
#include "platform/helpviewer.h"
#include "platform/memory.h"
#include "platform/modules.h"
#include "platform/pictures.h"
#include "platform/platform.h"
#include "platform/windowstyle.h"
#include "radiogroup.h"
#include "schedulewindow.h"
#include "statusline.h"
#include "tooltipdelay.h"
#include "windowcommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLayout>
#include <QTimer>
#include <QWindow>

namespace tessaly {

MainWindow::MainWindow(const QString &appPath, QWidget *parent, const std::function<void()> &betweenParts)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_appPath(appPath), m_regional(RegionalSettings::system()), m_recovery(std::make_unique<ErrorRecovery>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kMainCaption);
    setAccessibleName(kMainCaption);
    setWindowIcon(applicationIcon());
    setFont(programFont());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(612, 417);
    setCentralWidget(client);
    m_commands = new WindowCommands(*this);
    m_commands->buildToolbar(client);
    const auto partMade = [&betweenParts] {
        if (betweenParts)
            betweenParts();
    };
    partMade();
    m_inputPanel = new InputPanel(m_regional, client);
    partMade();

    m_gridView = new LoanGridView(m_grid, client);
    m_gridView->setObjectName(QStringLiteral("grdLS"));
    m_gridView->setAccessibleName(QStringLiteral("Loan grid"));
    m_gridView->setGeometry(0, 129, 612, 257);
    m_gridView->setFont(programFont());
    m_inputPanel->setFocusSuccessor(m_gridView);

    m_statusLine = new StatusLine(client);
    m_statusLine->setObjectName(QStringLiteral("NStatusLine1"));
    m_statusLine->setAccessibleName(QStringLiteral("Status line"));
    m_statusLine->setGeometry(0, 417 - 25, 612, 25);
    new HintTracker(m_statusLine, this); // owned by the status line
    partMade();

    m_commands->buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connectPanel();

    connectGuarded(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) { focusWindowChanged(w); });
    connectGuarded(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            raiseActiveWindow();
    });

    guarded(this, [this] { initialise(); });
}

MainWindow::~MainWindow()
{
    // The schedule window prints through m_print, which the members
    // destroy before ~QWidget deletes the children.
    delete m_scheduleWindow;
    delete m_preparedScheduleWindow;
}

void MainWindow::connectPanel()
{
    // Whatever a handler throws goes to the error chain as coming from the
    // control whose signal started it.
    InputPanel &panel = *m_inputPanel;
    for (const LoanField quantity : {LoanField::Loan, LoanField::Term, LoanField::Interest, LoanField::Payment}) {
        NumericEdit *field = panel.field(quantity);
        connectGuarded(field, &NumericEdit::left, field, [this] { calculateOnLeaving(); });
    }
    NumericEdit *term = panel.field(LoanField::Term);
    connectGuarded(term, &NumericEdit::invalidEntry, term, [this] { reportTermOutOfRange(); });
    for (const IncrementGroup group : {IncrementGroup::Loan, IncrementGroup::Rate, IncrementGroup::Payment}) {
        RadioGroup *steps = panel.incrementGroup(group);
        connectGuarded(steps, &RadioGroup::itemChosen, steps, [this] { calculate(); });
    }
    connectGuarded(panel.modeGroup(), &RadioGroup::itemChosen, panel.modeGroup(), [this] { chooseMode(); });
    connectGuarded(m_gridView, &LoanGridView::gridClicked, m_gridView, [this] { calculate(); });
    connectGuarded(m_gridView, &LoanGridView::gridMouseMoved, m_gridView, [this] { showGridHint(); });
    connectGuarded(m_gridView, &LoanGridView::gridDoubleClicked, m_gridView,
                   [this](int column, int row) { showSchedule(column, row); });
}


QList<QWidget *> MainWindow::focusOrder() const { return m_inputPanel->focusOrder(); }

void MainWindow::initialise()
{
    // A folder named by the caller holds the file; the program's own
    // folder holds it where that folder can be written.
    SettingsPlace place;
    if (m_appPath.isEmpty()) {
        m_appPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        place = settingsPlaceOfProgram();
    } else {
        place.path = m_appPath + kSettingsFileName;
    }
    m_state = CalcState{};
    m_lastValues = std::make_unique<LastValuesFile>(std::move(place), m_regional,
                                                    [this](const QString &text) { showInformation(text); });
    if (m_lastValues->read(m_state)) {
        for (const auto &[field, value] : {std::pair{LoanField::Loan, m_state.lastLoan},
                                           {LoanField::Interest, m_state.lastInterest},
                                           {LoanField::Term, m_state.lastTerm},
                                           {LoanField::Payment, m_state.lastPayment}})
            m_inputPanel->field(field)->setValue(value);
    }
    setPrintingAllowed(false);
    m_grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    m_grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    m_grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);
    ErrorChain::install(m_recovery.get());
    m_helpFile = m_appPath + kHelpFileName;
    setToolTipDelay500();
    // From here every error reaches the recovery, so the first grid runs as
    // a click on the grid would.
    guarded(m_gridView, [this] {
        cleanGrid();
        calculate();
    });
}

void MainWindow::cleanGrid() { tessaly::cleanGrid(m_grid, m_state.calcMode); }

void MainWindow::calculate()
{
    if (m_quitting)
        return;
    const LoanInputs inputs = m_inputPanel->inputs();
    if (replacesZeroTerm(inputs, m_regional)) {
        m_inputPanel->field(LoanField::Term)->setValue(defaultValue(LoanField::Term));
        showInformation(kZeroTermMessage);
    }
    m_gridInputs = calculatePaymentTable(inputs, m_regional, m_grid, m_state).used;
    setPrintingAllowed(true);
}

ScheduleWindow *MainWindow::scheduleWindow() const
{
    return m_scheduleWindow;
}

void MainWindow::showSchedule(int column, int row)
{
    if (m_quitting)
        return;
    Schedule schedule = scheduleForCell(m_inputPanel->inputs(), m_regional, column, row);
    if (!schedule.isValid()) {
        m_statusLine->showMessage(schedule.reason);
        return;
    }
    if (!m_scheduleWindow)
        m_scheduleWindow = m_preparedScheduleWindow ? m_preparedScheduleWindow.data() : makeScheduleWindow();
    m_preparedScheduleWindow = nullptr;
    m_scheduleWindow->setSchedule(std::move(schedule), m_regional);
    m_scheduleWindow->show();
    m_scheduleWindow->raise();
    m_scheduleWindow->activateWindow();
}

ScheduleWindow *MainWindow::makeScheduleWindow()
{
    auto *window = new ScheduleWindow(&m_print, this);
    releaseBackingStoreWhenClosed(window);
    connectGuarded(window, &ScheduleWindow::helpRequested, window, [this] { openHelp(HelpCommand::Schedule); });
    return window;
}

void MainWindow::prepareFirstOpens()
{
    if (m_quitting || m_scheduleWindow || m_preparedScheduleWindow)
        return;
    // The schedule of the centre cell as the grid was last computed, painted
    // once into a picture nobody sees: the window's widgets, styles and
    // glyphs are ready for the first one shown. Nothing of this is the
    // user's doing, so nothing of it is reported: a first open that cannot
    // be prepared is made as it always was.
    ScheduleWindow *window = makeScheduleWindow();
    m_preparedScheduleWindow = window;
    try {
        Schedule schedule = scheduleForCell(m_gridInputs, m_regional, GridModel::kCentreColumn,
                                            GridModel::kCentreRow);
        if (schedule.isValid())
            window->setSchedule(std::move(schedule), m_regional);
    } catch (const std::exception &) {
        // Shown empty until the first open fills it.
    }
    window->grab();
    prepareNativeWindow(window);
    // The preview window, its printer asked for on a thread of its own and
    // the chart of these inputs painted once in it when that has answered;
    // the help window with its contents page. A module that cannot be
    // opened is said when a command needs it.
    try {
        m_print.preparePreview(m_grid, m_gridInputs, m_regional);
    } catch (const ModuleError &) {
    }
    if (!m_helpFile.isEmpty()) {
        try {
            Platform::helpViewer().prepare(m_helpFile);
        } catch (const ModuleError &) {
        }
    }
    releaseFreedHeap();
}

void MainWindow::calculateOnLeaving()
{
    if (m_recovery->isRecovering())
        return;
    calculate();
}

void MainWindow::chooseMode()
{
    m_state.calcMode = m_inputPanel->chosenMode();
    m_inputPanel->layOut(m_state.calcMode);
    // Queued: a radio item chosen with the arrow keys takes the focus
    // itself once its click is handled.
    NumericEdit *first = m_inputPanel->field(modeInfo(m_state.calcMode).focusField());
    first->setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(
        this, [first] { guarded(first, [first] { first->setFocus(Qt::OtherFocusReason); }); },
        Qt::QueuedConnection);
    cleanGrid();
    calculate();
}

void MainWindow::showGridHint() { m_gridView->setStatusTip(QString::fromLatin1(modeInfo(m_state.calcMode).hoverText)); }

void MainWindow::setPrintingAllowed(bool allowed) { m_commands->setPrintingAllowed(allowed); }

void MainWindow::showInformation(const QString &text)
{
    Platform::messages().show(this, QStringLiteral("Information"), text, MessageIcon::Information,
                              MessageButtons::Ok);
}

void MainWindow::reportTermOutOfRange()
{
    showInformation(QStringLiteral("The number of years must be between 1 and 999."));
    m_inputPanel->field(LoanField::Term)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    // A viewer not made yet has no window to close; asking for one here
    // would open the help module on the way out.
    if (HelpViewer *viewer = Platform::helpViewerInUse(); viewer && !m_helpFile.isEmpty())
        guarded(this, [this, viewer] { viewer->command(m_helpFile, HelpCommand::Quit); });
    saveLastValues();
    event->accept();
}

void MainWindow::saveLastValues()
{
    guarded(this, [this] {
        if (m_lastValues)
            m_lastValues->write(m_state);
    });
}

void MainWindow::endSession()
{
    if (m_quitting)
        return;
    // As the close button: the help viewer told to close, the last values
    // kept. Then every event loop ends, a modal window's included.
    close();
    m_quitting = true;
    QCoreApplication::exit(0);
}

void MainWindow::quitWithoutSaving()
{
    m_quitting = true;
    QCoreApplication::exit(0);
}

void MainWindow::saveLastValuesSilently()
{
    if (m_lastValues && !m_quitting)
        m_lastValues->writeSilently(m_state);
}

// The chart's header shows the values the grid was computed from, not a
// field's text that has not been left yet.
void MainWindow::printChart() { m_print.print(this, m_grid, m_gridInputs, m_regional); }

void MainWindow::choosePrinter() { m_print.printerSetup(this); }

void MainWindow::openHelp(HelpCommand command)
{
    if (!m_helpFile.isEmpty())
        Platform::helpViewer().command(m_helpFile, command);
}

namespace {
// Each use gets a fresh dialog, destroyed however its modal display ends.
template <typename Dialog, typename... Arguments>
void showModal(Arguments &&...arguments)
{
    Dialog dialog(std::forward<Arguments>(arguments)...);
    dialog.exec();
}
} // namespace

void MainWindow::showAbout()
{
    repaint();
    showModal<AboutBox>();
}

void MainWindow::showDisclaimer()
{
    repaint();
    showModal<DisclaimerWindow>();
}

void MainWindow::showUpdateCenter()
{
    repaint();
    updateComponent().showUpdateCenter();
}

UpdateComponent &MainWindow::updateComponent()
{
    if (!m_update)
        m_update = openUpdateComponent(this, [this] { quitWithoutSaving(); });
    return *m_update;
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // Over a data cell (or, from the keyboard, with the grid's current cell
    // one) the menu offers that cell's schedule.
    int column = -1, row = -1;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // From the event's position in this window, not its screen position:
        // a window manager may have moved the window without telling us, and
        // then mapping from the screen lands on another widget.
        const QPoint at = m_gridView->viewport()->mapFrom(this, event->pos());
        if (m_gridView->viewport()->rect().contains(at)) {
            const QModelIndex cell = m_gridView->indexAt(at);
            column = cell.isValid() ? cell.column() : -1;
            row = cell.isValid() ? cell.row() : -1;
        }
    } else if (m_gridView->hasFocus()) {
        column = m_gridView->currentColumn();
        row = m_gridView->currentRow();
    }
    m_commands->setScheduleCell(column, row);
    m_commands->popUpShortcutMenu(event->globalPos());
    event->accept();
}

void MainWindow::focusWindowChanged(QWindow *window)
{
    if (!window)
        return;
    if (window == windowHandle()) {
        // Activation from no window of ours (the first show) or from one of
        // our non-modal windows puts the focus on the mode's top field; from
        // a modal box or from another application it does not.
        const bool run = m_firstActivation || (m_previousFocus.known && !m_previousFocus.modal && !m_previousFocus.main);
        m_firstActivation = false;
        m_previousFocus = {true, false, true};
        if (run)
            focusModeField();
        return;
    }
    m_previousFocus = {true, window->modality() != Qt::NonModal, false};
}

bool MainWindow::event(QEvent *event)
{
    // Centred on the screen the first time it is shown.
    if (event->type() == QEvent::Show && m_firstActivation)
        centreOnScreen(this);
    const bool result = QMainWindow::event(event);
    // What a first open needs is prepared once the window is on the screen,
    // when the program next waits for input.
    if (event->type() == QEvent::Paint && !m_firstOpensPlanned) {
        m_firstOpensPlanned = true;
        QTimer::singleShot(0, this, &MainWindow::prepareFirstOpens);
    }
    return result;
}

void MainWindow::focusModeField()
{
    NumericEdit *top = m_inputPanel->field(modeInfo(m_state.calcMode).focusField());
    // Moving the focus out of a field is leaving it, whoever moves it: its
    // calculation runs first. A value out of range keeps the focus there.
    if (auto *field = qobject_cast<NumericEdit *>(focusWidget()); field && field != top && field->isVisible()) {
        if (!field->leave() || m_recovery->isSettling())
            return;
    }
    top->setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::raiseActiveWindow()
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (active)
        active->raise();
}

} // namespace tessaly
