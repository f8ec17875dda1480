#pragma once

#include "grid/gridmodel.h"
#include "grid/loangrid.h"
#include "grid/regional.h"
#include "platform/errorhook.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QWindow;

namespace tessaly {

class ChartPrinter;
class ScheduleWindow;
class TFnpNumericEdit;
class TNStatusLine;
class TUrlLabel;
class UpdateChecker;
enum class HelpCommand;
class TRadioGroup;
class TStringAlignGrid;

// The main window: the toolbar strip, the input panel, the loan grid and the
// status line. It lives for the whole run; closing it ends the program.
class TfrmMain : public QMainWindow, public ErrorHook {
    Q_OBJECT
public:
    // appPath is the folder of the settings file, with a trailing separator;
    // empty means the folder of the program file. Creating the window runs
    // FormCreate: it reads the settings file and computes the first grid.
    explicit TfrmMain(const QString &appPath = QString(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    const QString &AppPath() const { return m_appPath; }
    QString settingsFilePath() const;
    const CalcState &state() const { return m_state; }
    const GridModel &grid() const { return m_grid; }
    const RegionalSettings &regional() const { return m_regional; }

    // The grid calculation and the default grid, as every event runs them.
    void CalculatePaymentTable(QObject *sender);
    void CleanGrid(QObject *sender);
    void rgCalculateClick(QObject *sender);
    void fieldLeft(QObject *sender); // leaving an entry field: the grid calculation
    void grdLSMouseMove(QObject *sender);
    void AllowPrinting(QObject *sender);
    void DisallowPrinting(QObject *sender);
    void AppOnException(QObject *sender, std::exception_ptr error);
    void SaveValuesAtExit();
    void FormActivate(QObject *sender);
    void ApplicationActivate(QObject *sender);
    void mnuFileExitClick(QObject *sender);
    void mnuFilePrintClick(QObject *sender);
    void mnuFilePrinterSetupClick(QObject *sender);
    void edtTermInvalidEntry(QObject *sender);
    void mnuInternetWebHomeClick(QObject *sender);
    void mnuInternetWebApplicationClick(QObject *sender);
    void mnuInternetWebSuggestClick(QObject *sender);
    void mnuInternetEmailSupportClick(QObject *sender);
    void mnuInternetEmailSuggestClick(QObject *sender);
    void mnuHelpContentsClick(QObject *sender);
    void mnuHelpSearchClick(QObject *sender);
    void mnuHelpHowClick(QObject *sender);
    void ShowAbout(QObject *sender);
    void ShowDisclaim(QObject *sender);
    void ShowUpdate(QObject *sender);
    // A double click on a grid cell: its amortization schedule in the
    // schedule window, or why there is none in the status line.
    void showSchedule(int column, int row);
    ScheduleWindow *scheduleWindow() const;

    // The application's help file (the Qt Help collection beside the program).
    const QString &helpFile() const { return m_helpFile; }
    ChartPrinter &chartPrinter() const { return *m_chartPrinter; }
    UpdateChecker &updateChecker() const { return *m_updateChecker; }

    // Ends the program without the close handler: nothing is saved. For a
    // downloaded installer that must replace the running program.
    void quitWithoutSaving();

    // The hover text the grid shows in the status line, by mode.
    static QString hoverText(CalcMode calcMode);

    void handleError(QObject *sender, std::exception_ptr error) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FormCreate();
    void buildToolbar(QWidget *client);
    void buildPanel(QWidget *client);
    void buildMenus();
    void setFocusPosition(QWidget *control, int position);
    void applyFocusOrder();
    void readLastValues();
    double parseStoredNumber(const QString &text) const;
    void showInformation(const QString &text);
    void focusWindowChanged(QWindow *window);
    TFnpNumericEdit *field(LoanField which) const;
    TRadioGroup *incrementGroup(IncrementGroup which) const;
    CalcMode chosenMode() const;
    LoanInputs panelInputs() const;
    void helpCommand(HelpCommand command);
    template <typename Dialog>
    void showDialog(Dialog *dialog);
    template <typename Signal, typename Object>
    void onEvent(Object *sender, Signal signal, void (TfrmMain::*handler)(QObject *));

    QString m_appPath;
    QString m_helpFile;
    RegionalSettings m_regional;
    GridModel m_grid;
    CalcState m_state;
    bool m_inErrorHandler = false;
    bool m_settlingAfterError = false;
    bool m_firstActivation = true;
    bool m_quitting = false;
    bool m_settingsUnreadable = false; // reported at start; not reported again at close
    struct PreviousFocus {
        bool known = false;
        bool modal = false;
        bool main = false;
    } m_previousFocus;

public:
    // Controls, under the names they carry as objectName.
    QWidget *Panel1 = nullptr;      // toolbar strip
    QWidget *pnlInput = nullptr;    // input panel
    QToolButton *btnPrint = nullptr;
    QToolButton *btnDisclaim = nullptr;
    QToolButton *btnHelp = nullptr;
    QToolButton *btnExit = nullptr;
    // Link holders, never visible: their targets are the web and mail addresses.
    TUrlLabel *UrlOrvanta = nullptr, *UrlApplication = nullptr, *UrlSuggest = nullptr;
    TUrlLabel *UrlEmailSupport = nullptr, *UrlEmailSuggest = nullptr;
    QLabel *lbl1 = nullptr, *lbl2 = nullptr, *lbl3 = nullptr, *Label7 = nullptr;
    QLabel *lblLeft = nullptr, *lblRight = nullptr;
    TFnpNumericEdit *edtLoan = nullptr, *edtTerm = nullptr, *edtInterest = nullptr, *edtPayment = nullptr;
    TRadioGroup *rgCalculate = nullptr, *rgLoan = nullptr, *rgInterest = nullptr, *rgPayments = nullptr;
    TStringAlignGrid *grdLS = nullptr;
    TNStatusLine *NStatusLine1 = nullptr;
    QMenu *File1 = nullptr, *Internet1 = nullptr, *Help1 = nullptr;
    QAction *mnuFilePrintSetup = nullptr, *mnuFilePrint = nullptr, *mnuFileExit = nullptr;
    QMenu *mnuPop = nullptr;
    QAction *mnuPopPrint = nullptr, *mnuPopAbout = nullptr, *mnuPopExit = nullptr;
    QAction *mnuHelpUpdate = nullptr;
    UpdateChecker *m_updateChecker = nullptr;

    // The panel's focus order, fields and groups, first to last.
    QList<QWidget *> focusOrder() const { return m_focusOrder; }

private:
    QList<QWidget *> m_focusOrder;
    std::unique_ptr<ChartPrinter> m_chartPrinter;
    QPointer<ScheduleWindow> m_scheduleWindow;
};

} // namespace tessaly
