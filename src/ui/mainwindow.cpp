#include "mainwindow.h"

#include "about.h"
#include "arith/matherror.h"
#include "disclaim.h"
#include "grid/increments.h"
#include "grid/numberformat.h"
#include "gridview.h"
#include "helpviewer.h"
#include "numericedit.h"
#include "platform/pictures.h"
#include "platform/appinfo.h"
#include "platform/platform.h"
#include "recoverytexts.h"
#include "print/chartprinter.h"
#include "radiogroup.h"
#include "schedulewindow.h"
#include "settingsfile.h"
#include "statusline.h"
#include "tooltipdelay.h"
#include "app/updatesettings.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"
#include "urllabel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QTimer>
#include <QWindow>

namespace tessaly {

namespace {

const QString kLastValues = QStringLiteral("LastValues");

QFont windowFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

constexpr std::array<int, 3> kSlotTops{9, 37, 65};
constexpr int kFieldLeft = 50;
constexpr int kLeftGroupX = 282;
constexpr int kRightGroupX = 451;
constexpr int kGroupTop = 14;

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

template <typename Signal, typename Object>
void TfrmMain::onEvent(Object *sender, Signal signal, void (TfrmMain::*handler)(QObject *))
{
    connect(sender, signal, this, [this, sender, handler] { guarded(sender, [&] { (this->*handler)(sender); }); });
}

TfrmMain::TfrmMain(const QString &appPath, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_appPath(appPath), m_regional(RegionalSettings::system())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kMainCaption);
    setAccessibleName(kMainCaption);
    setWindowIcon(applicationIcon());
    setFont(windowFont());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(612, 417);
    setCentralWidget(client);
    buildToolbar(client);
    buildPanel(client);

    grdLS = new TStringAlignGrid(m_grid, client);
    grdLS->setObjectName(QStringLiteral("grdLS"));
    grdLS->setAccessibleName(QStringLiteral("Loan grid"));
    grdLS->setGeometry(0, 129, 612, 257);
    QFont gridFont = windowFont();
    grdLS->setFont(gridFont);

    NStatusLine1 = new TNStatusLine(client);
    NStatusLine1->setObjectName(QStringLiteral("NStatusLine1"));
    NStatusLine1->setAccessibleName(QStringLiteral("Status line"));
    NStatusLine1->setGeometry(0, 417 - 25, 612, 25);
    new HintTracker(NStatusLine1, this); // owned by the status line

    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    onEvent(edtLoan, &TFnpNumericEdit::left, &TfrmMain::fieldLeft);
    onEvent(edtTerm, &TFnpNumericEdit::left, &TfrmMain::fieldLeft);
    onEvent(edtInterest, &TFnpNumericEdit::left, &TfrmMain::fieldLeft);
    onEvent(edtPayment, &TFnpNumericEdit::left, &TfrmMain::fieldLeft);
    onEvent(edtTerm, &TFnpNumericEdit::invalidEntry, &TfrmMain::edtTermInvalidEntry);
    onEvent(rgLoan, &TRadioGroup::itemChosen, &TfrmMain::CalculatePaymentTable);
    onEvent(rgInterest, &TRadioGroup::itemChosen, &TfrmMain::CalculatePaymentTable);
    onEvent(rgPayments, &TRadioGroup::itemChosen, &TfrmMain::CalculatePaymentTable);
    onEvent(rgCalculate, &TRadioGroup::itemChosen, &TfrmMain::rgCalculateClick);
    onEvent(grdLS, &TStringAlignGrid::gridClicked, &TfrmMain::CalculatePaymentTable);
    onEvent(grdLS, &TStringAlignGrid::gridMouseMoved, &TfrmMain::grdLSMouseMove);
    connect(grdLS, &TStringAlignGrid::gridDoubleClicked, this,
            [this](int column, int row) { guarded(grdLS, [&] { showSchedule(column, row); }); });

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) { focusWindowChanged(w); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            guarded(this, [this] { ApplicationActivate(this); });
    });

    guarded(this, [this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    ErrorChain::remove(this);
}

void TfrmMain::buildToolbar(QWidget *client)
{
    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Toolbar"));
    Panel1->setGeometry(0, 0, 612, 32);

    const auto button = [this](const QString &name, const QIcon &icon, const QString &hint, int left) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setIcon(icon);
        b->setIconSize(QSize(18, 18));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 25, 24);
        b->setToolTip(hint.trimmed());
        b->setStatusTip(hint);
        b->setAccessibleName(hint.trimmed());
        return b;
    };
    btnPrint = button(QStringLiteral("btnPrint"), printerPicture(), QStringLiteral(" Print Preview"), 9);
    btnPrint->setEnabled(false);
    btnDisclaim = button(QStringLiteral("btnDisclaim"), disclaimerPicture(), QStringLiteral(" Disclaimer"), 53);
    btnHelp = button(QStringLiteral("btnHelp"), helpPicture(), QStringLiteral(" Help"), 96);
    btnExit = button(QStringLiteral("btnExit"), exitPicture(), QStringLiteral(" Exit"), 576);
    onEvent(btnPrint, &QToolButton::clicked, &TfrmMain::mnuFilePrintClick);
    onEvent(btnDisclaim, &QToolButton::clicked, &TfrmMain::ShowDisclaim);
    onEvent(btnHelp, &QToolButton::clicked, &TfrmMain::mnuHelpContentsClick);
    onEvent(btnExit, &QToolButton::clicked, &TfrmMain::mnuFileExitClick);

    const auto holder = [this](const QString &name, const QString &target) {
        auto *link = new TUrlLabel(Panel1);
        link->setObjectName(name);
        link->setTarget(target);
        link->hide();
        return link;
    };
    UrlOrvanta = holder(QStringLiteral("UrlOrvanta"), kMakerSite);
    UrlApplication = holder(QStringLiteral("UrlApplication"), kProductPage);
    UrlSuggest = holder(QStringLiteral("UrlSuggest"), kSuggestionPage);
    UrlEmailSupport = holder(QStringLiteral("UrlEmailSupport"), QStringLiteral("mailto:") + kSupportMail);
    UrlEmailSuggest = holder(QStringLiteral("UrlEmailSuggest"), QStringLiteral("mailto:") + kSuggestionMail);
}

void TfrmMain::buildPanel(QWidget *client)
{
    pnlInput = new QWidget(client);
    pnlInput->setObjectName(QStringLiteral("pnlInput"));
    pnlInput->setAccessibleName(QStringLiteral("Input panel"));
    pnlInput->setGeometry(0, 32, 612, 97);

    const std::array<const char *, 3> captions{"Loan", "Years", "Rate"};
    std::array<QLabel **, 3> labels{&lbl1, &lbl2, &lbl3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = makeLabel(QStringLiteral("lbl%1").arg(i + 1), QString::fromLatin1(captions[i]), pnlInput);
        (*labels[i])->setAlignment(Qt::AlignRight | Qt::AlignTop);
        (*labels[i])->setGeometry(0, kSlotTops[i] + 4, 46, 16);
    }

    QFont fieldFont(QStringLiteral("Arial"));
    fieldFont.setPixelSize(12);
    fieldFont.setBold(true);
    const auto field = [&](const QString &name, LoanField quantity, int left, int top, QLabel *label) {
        auto *edit = new TFnpNumericEdit(fieldDecimals(quantity), m_regional, pnlInput);
        edit->setObjectName(name);
        edit->setFont(fieldFont);
        edit->setGeometry(left, top, 93, 23);
        edit->setValue(defaultValue(quantity));
        if (label) {
            label->setBuddy(edit);
            edit->setAccessibleName(label->text());
        }
        return edit;
    };
    edtLoan = field(QStringLiteral("edtLoan"), LoanField::Loan, kFieldLeft, kSlotTops[0], lbl1);
    edtTerm = field(QStringLiteral("edtTerm"), LoanField::Term, kFieldLeft, kSlotTops[1], lbl2);
    edtInterest = field(QStringLiteral("edtInterest"), LoanField::Interest, kFieldLeft, kSlotTops[2], lbl3);
    edtPayment = field(QStringLiteral("edtPayment"), LoanField::Payment, 49, 50, nullptr);
    edtPayment->setAccessibleName(QStringLiteral("PMT"));
    edtPayment->hide();

    Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("Calculate:"), pnlInput);
    Label7->move(171, 1);
    lblLeft = makeLabel(QStringLiteral("lblLeft"), QStringLiteral("Increment Loan Amounts By:"), pnlInput);
    lblLeft->move(292, 1);
    lblRight = makeLabel(QStringLiteral("lblRight"), QStringLiteral("Increment Interest Rates By:"), pnlInput);
    lblRight->move(462, 1);
    for (QLabel *l : {Label7, lblLeft, lblRight})
        l->adjustSize();

    const auto group = [&](const QString &name, const QStringList &items, int columns, const QRect &geometry,
                           const QString &accessible) {
        auto *g = new TRadioGroup(items, columns, pnlInput);
        g->setObjectName(name);
        g->setAccessibleName(accessible);
        g->setGeometry(geometry);
        for (int i = 0; i < g->count(); ++i)
            g->button(i)->setObjectName(name + QStringLiteral("_%1").arg(i));
        return g;
    };
    rgCalculate = group(QStringLiteral("rgCalculate"), {"PMT (P && I)", "Loans", "Rates", "Term (months)"}, 1,
                        QRect(160, 14, 102, 78), QStringLiteral("Calculate"));
    rgCalculate->setItemIndex(static_cast<int>(CalcMode::Payment));
    rgLoan = group(QStringLiteral("rgLoan"), loanStepItems(), 3, QRect(kLeftGroupX, kGroupTop, 150, 78),
                   QStringLiteral("Increment Loan Amounts By"));
    rgInterest = group(QStringLiteral("rgInterest"), rateStepItems(), 3, QRect(kRightGroupX, kGroupTop, 150, 78),
                       QStringLiteral("Increment Interest Rates By"));
    rgPayments = group(QStringLiteral("rgPayments"), paymentStepItems(), 3, QRect(kLeftGroupX, kGroupTop, 150, 78),
                       QStringLiteral("Increment Payments By"));
    for (TRadioGroup *g : {rgLoan, rgInterest, rgPayments})
        g->setItemIndex(kDefaultIncrementIndex);
    rgPayments->hide();

    m_focusOrder = {rgInterest, rgLoan, edtLoan, edtTerm, edtInterest, edtPayment, rgPayments, rgCalculate};
    applyFocusOrder();
}

void TfrmMain::buildMenus()
{
    const auto item = [this](QMenu *menu, const QString &name, const QString &caption,
                             void (TfrmMain::*handler)(QObject *)) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        if (handler)
            onEvent(action, &QAction::triggered, handler);
        return action;
    };
    const auto separator = [](QMenu *menu, const QString &name) { menu->addSeparator()->setObjectName(name); };
    const auto submenu = [](QMenu *menu, const QString &name, const QString &caption) {
        QMenu *sub = menu->addMenu(caption);
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(name);
        return sub;
    };

    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    mnuFilePrintSetup = item(File1, QStringLiteral("mnuFilePrintSetup"), QStringLiteral("Prin&t Setup..."),
                             &TfrmMain::mnuFilePrinterSetupClick);
    mnuFilePrint = item(File1, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print"), &TfrmMain::mnuFilePrintClick);
    mnuFilePrint->setEnabled(false);
    separator(File1, QStringLiteral("N3"));
    mnuFileExit = item(File1, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), &TfrmMain::mnuFileExitClick);

    Internet1 = menuBar()->addMenu(QStringLiteral("&Internet"));
    Internet1->setObjectName(QStringLiteral("Internet1"));
    QMenu *web = submenu(Internet1, QStringLiteral("OrvantaontheWeb1"), QStringLiteral("&Orvanta on the Web"));
    item(web, QStringLiteral("mnuInternetWebHome"), QStringLiteral("&Home Page"), &TfrmMain::mnuInternetWebHomeClick);
    item(web, QStringLiteral("mnuInternetWebApplication"), QStringLiteral("&Tessaly Page"),
         &TfrmMain::mnuInternetWebApplicationClick);
    separator(web, QStringLiteral("N5"));
    item(web, QStringLiteral("SuggestionBox1"), QStringLiteral("&Suggestion Box"), &TfrmMain::mnuInternetWebSuggestClick);
    QMenu *mail = submenu(Internet1, QStringLiteral("ContactOrvantabyEmail1"), QStringLiteral("Contact Orvanta by &Email"));
    item(mail, QStringLiteral("SendSuggestions1"), QStringLiteral("&Send Suggestions"),
         &TfrmMain::mnuInternetEmailSuggestClick);
    item(mail, QStringLiteral("ContactTechSupport1"), QStringLiteral("Contact &Tech Support"),
         &TfrmMain::mnuInternetEmailSupportClick);

    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    QAction *contents = item(Help1, QStringLiteral("Contents1"), QStringLiteral("&Contents"), &TfrmMain::mnuHelpContentsClick);
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    contents->setShortcutContext(Qt::WindowShortcut);
    separator(Help1, QStringLiteral("N8"));
    item(Help1, QStringLiteral("SearchforHelpOn1"), QStringLiteral("&Search for Help On..."), &TfrmMain::mnuHelpSearchClick);
    item(Help1, QStringLiteral("HowtoUseHelp1"), QStringLiteral("&How to Use Help"), &TfrmMain::mnuHelpHowClick);
    separator(Help1, QStringLiteral("N7"));
    QMenu *support = submenu(Help1, QStringLiteral("ContactTechSupportbyEmail1"),
                             QStringLiteral("Contact Tech Support by &Email"));
    // The address itself is the caption; a literal ampersand in it must not
    // turn into an accelerator.
    item(support, QStringLiteral("SupportEmailAddress1"), QString(kSupportMail).replace(QLatin1Char('&'), QLatin1String("&&")),
         &TfrmMain::mnuInternetEmailSupportClick);
    separator(Help1, QStringLiteral("N6"));
    mnuHelpUpdate = item(Help1, QStringLiteral("mnuHelpUpdate"), QStringLiteral("Check for &Update ..."), &TfrmMain::ShowUpdate);
    separator(Help1, QStringLiteral("N9"));
    item(Help1, QStringLiteral("About1"), QStringLiteral("&About..."), &TfrmMain::ShowAbout);

    mnuPop = new QMenu(this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuPopPrint = item(mnuPop, QStringLiteral("mnuPopPrint"), QStringLiteral("&Print Preview"), &TfrmMain::mnuFilePrintClick);
    mnuPopPrint->setEnabled(false);
    mnuPopAbout = item(mnuPop, QStringLiteral("mnuPopAbout"), QStringLiteral("&About..."), &TfrmMain::ShowAbout);
    separator(mnuPop, QStringLiteral("N1"));
    mnuPopExit = item(mnuPop, QStringLiteral("mnuPopExit"), QStringLiteral("E&xit"), &TfrmMain::mnuFileExitClick);
}

void TfrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    mnuPop->popup(event->globalPos());
    event->accept();
}

QString TfrmMain::settingsFilePath() const
{
    return m_appPath + kSettingsFileName;
}

void TfrmMain::FormCreate()
{
    if (m_appPath.isEmpty())
        m_appPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_state = CalcState{};
    readLastValues();
    DisallowPrinting(this);
    m_grid.setSelection(GridModel::kCentreColumn, GridModel::kCentreRow);
    m_grid.setColumnShade(GridModel::kCentreColumn, GridModel::Shade::Yellow);
    m_grid.setRowShade(GridModel::kCentreRow, GridModel::Shade::Yellow);
    ErrorChain::install(this);
    m_helpFile = m_appPath + kHelpFileName;
    m_chartPrinter = std::make_unique<ChartPrinter>();
    m_updateChecker = new UpdateChecker(this);
    applyUpdateSettings(*m_updateChecker);
    m_updateChecker->onEndApplication = [this] { quitWithoutSaving(); };
    setToolTipDelay500();
    // From here every error reaches AppOnException, so the first grid runs
    // as a click on the grid would.
    guarded(grdLS, [this] {
        CleanGrid(grdLS);
        CalculatePaymentTable(grdLS);
    });
    QApplication::restoreOverrideCursor();
}

void TfrmMain::readLastValues()
{
    // All four are read before any reaches a field: a value that does not
    // convert leaves every field at its design value.
    IniFile ini(settingsFilePath());
    if (ini.load() == IniFile::LoadResult::Unreadable) {
        // The built-in values; the file is left alone, close included.
        m_settingsUnreadable = true;
        showInformation(QStringLiteral("Unable to read %1.").arg(settingsFilePath()));
        return;
    }
    try {
        // The built-in values are numbers, never parsed; a value from the file
        // is read in the regional form or in the "." form, so a file written
        // in one locale keeps its values in another (the values carry no digit
        // grouping, so either reading is unambiguous).
        const auto read = [&](const char *key, LoanField field) {
            const std::optional<QString> text = ini.find(kLastValues, QString::fromLatin1(key));
            return store48(text ? parseStoredNumber(*text) : defaultValue(field));
        };
        m_state.lastLoan = read("Loan", LoanField::Loan);
        m_state.lastInterest = read("Interest", LoanField::Interest);
        m_state.lastTerm = read("Term", LoanField::Term);
        m_state.lastPayment = read("Payment", LoanField::Payment);
    } catch (...) {
        ErrorChain::defaultReport(std::current_exception());
        return;
    }
    edtLoan->setValue(m_state.lastLoan);
    edtInterest->setValue(m_state.lastInterest);
    edtTerm->setValue(m_state.lastTerm);
    edtPayment->setValue(m_state.lastPayment);
}

double TfrmMain::parseStoredNumber(const QString &text) const
{
    try {
        return parseFloat(text, m_regional);
    } catch (const ConvertError &) {
        if (m_regional.decimalSeparator == QLatin1String("."))
            throw;
        try {
            return parseFloat(text, RegionalSettings{});
        } catch (const ConvertError &) {
        }
        throw; // the message names the text as the regional parser saw it
    }
}

void TfrmMain::CleanGrid(QObject *)
{
    cleanGrid(m_grid, m_state.calcMode);
}

LoanInputs TfrmMain::panelInputs() const
{
    LoanInputs inputs;
    inputs.loan = edtLoan->text();
    inputs.interest = edtInterest->text();
    inputs.term = edtTerm->text();
    inputs.payment = edtPayment->text();
    inputs.mode = chosenMode();
    inputs.loanIndex = rgLoan->itemIndex();
    inputs.rateIndex = rgInterest->itemIndex();
    inputs.paymentIndex = rgPayments->itemIndex();
    return inputs;
}

void TfrmMain::CalculatePaymentTable(QObject *sender)
{
    if (m_quitting)
        return;
    const LoanInputs inputs = panelInputs();
    if (replacesZeroTerm(inputs, m_regional)) {
        edtTerm->setValue(defaultValue(LoanField::Term));
        showInformation(kZeroTermMessage);
    }
    calculatePaymentTable(inputs, m_regional, m_grid, m_state);
    AllowPrinting(sender);
}

ScheduleWindow *TfrmMain::scheduleWindow() const
{
    return m_scheduleWindow;
}

void TfrmMain::showSchedule(int column, int row)
{
    if (m_quitting)
        return;
    Schedule schedule = scheduleForCell(panelInputs(), m_regional, column, row);
    if (!schedule.isValid()) {
        NStatusLine1->showMessage(schedule.reason);
        return;
    }
    if (!m_scheduleWindow)
        m_scheduleWindow = new ScheduleWindow(m_chartPrinter.get(), this);
    m_scheduleWindow->setSchedule(std::move(schedule), m_regional);
    m_scheduleWindow->show();
    m_scheduleWindow->raise();
    m_scheduleWindow->activateWindow();
}

void TfrmMain::fieldLeft(QObject *sender)
{
    // While the error handler moves the focus, and until the event that
    // failed has finished its own focus change, the handler's recalculation
    // covers the field being left: calculating here as well would report the
    // same failure again.
    if (m_inErrorHandler || m_settlingAfterError)
        return;
    CalculatePaymentTable(sender);
}

void TfrmMain::setFocusPosition(QWidget *control, int position)
{
    m_focusOrder.removeAll(control);
    m_focusOrder.insert(std::clamp<qsizetype>(position, 0, m_focusOrder.size()), control);
}

void TfrmMain::applyFocusOrder()
{
    QList<QWidget *> chain;
    for (QWidget *w : m_focusOrder) {
        if (auto *g = qobject_cast<TRadioGroup *>(w))
            chain << g->focusChain();
        else
            chain << w;
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TFnpNumericEdit *TfrmMain::field(LoanField which) const
{
    switch (which) {
    case LoanField::Loan: return edtLoan;
    case LoanField::Interest: return edtInterest;
    case LoanField::Term: return edtTerm;
    case LoanField::Payment: return edtPayment;
    }
    return nullptr;
}

TRadioGroup *TfrmMain::incrementGroup(IncrementGroup which) const
{
    switch (which) {
    case IncrementGroup::Loan: return rgLoan;
    case IncrementGroup::Rate: return rgInterest;
    case IncrementGroup::Payment: return rgPayments;
    }
    return nullptr;
}

CalcMode TfrmMain::chosenMode() const
{
    // The mode group holds the four modes in their order and always has one
    // chosen.
    return static_cast<CalcMode>(rgCalculate->itemIndex());
}

void TfrmMain::rgCalculateClick(QObject *sender)
{
    m_state.calcMode = chosenMode();
    const CalcModeInfo &mode = modeInfo(m_state.calcMode);
    incrementGroup(mode.hiddenGroup)->hide();
    field(mode.solvedFor)->hide();
    const std::array<QLabel *, 3> labels{lbl1, lbl2, lbl3};
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(panelLabel(mode.panelFields[i]));
    for (int i = 0; i < 3; ++i) {
        TFnpNumericEdit *shown = field(mode.panelFields[i]);
        shown->show();
        shown->move(kFieldLeft, kSlotTops[i]);
        labels[i]->setBuddy(shown);
        shown->setAccessibleName(labels[i]->text());
    }
    for (const auto &[moved, position] : mode.focusMoves)
        setFocusPosition(field(moved), position);
    applyFocusOrder();
    TRadioGroup *left = incrementGroup(mode.leftGroup);
    TRadioGroup *right = incrementGroup(mode.rightGroup);
    left->show();
    left->move(kLeftGroupX, kGroupTop);
    right->show();
    right->move(kRightGroupX, kGroupTop);
    lblLeft->setText(incrementCaption(mode.leftGroup));
    lblRight->setText(incrementCaption(mode.rightGroup));
    lblLeft->adjustSize();
    lblRight->adjustSize();
    // Queued: a radio item chosen with the arrow keys takes the focus
    // itself once its click is handled.
    TFnpNumericEdit *first = field(mode.focusField());
    first->setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(
        this, [first] { guarded(first, [first] { first->setFocus(Qt::OtherFocusReason); }); },
        Qt::QueuedConnection);
    CleanGrid(sender);
    CalculatePaymentTable(sender);
}

QString TfrmMain::hoverText(CalcMode calcMode)
{
    return QString::fromLatin1(modeInfo(calcMode).hoverText);
}

void TfrmMain::grdLSMouseMove(QObject *)
{
    grdLS->setStatusTip(hoverText(m_state.calcMode));
}

void TfrmMain::AllowPrinting(QObject *)
{
    btnPrint->setEnabled(true);
    mnuFilePrint->setEnabled(true);
    mnuPopPrint->setEnabled(true);
}

void TfrmMain::DisallowPrinting(QObject *)
{
    btnPrint->setEnabled(false);
    mnuFilePrint->setEnabled(false);
    mnuPopPrint->setEnabled(false);
}

void TfrmMain::showInformation(const QString &text)
{
    Platform::messages().show(this, QStringLiteral("Information"), text, MessageIcon::Information,
                              MessageButtons::Ok);
}

void TfrmMain::handleError(QObject *sender, std::exception_ptr error)
{
    AppOnException(sender, error);
}

void TfrmMain::AppOnException(QObject *sender, std::exception_ptr error)
{
    // Moving the focus makes fields report leaving; the recalculation here
    // covers them, so they do not start calculations of their own.
    const bool nested = m_inErrorHandler;
    m_inErrorHandler = true;
    bool arithmetic = false;
    QPointer<QWidget> refocus;
    try {
        std::rethrow_exception(error);
    } catch (const MathError &) {
        arithmetic = true;
    } catch (...) {
    }

    if (arithmetic) {
        showInformation(kArithmeticMessage);
        const CalcModeInfo &mode = modeInfo(chosenMode());
        for (const LoanField reset : mode.recoveryDefaults)
            field(reset)->setValue(defaultValue(reset));
        TFnpNumericEdit *focus = field(mode.focusField());
        // The focus moves once the failed event has finished its own focus
        // change, which would otherwise take it straight back.
        if (isVisible())
            refocus = focus;
        CleanGrid(sender);
        try {
            CalculatePaymentTable(sender);
        } catch (...) {
            // The defaults with the chosen increments still fail: say so
            // once, keep the default grid and go on running.
            showInformation(kArithmeticMessage);
            CleanGrid(sender);
        }
    } else {
        showInformation(kUnidentifiedMessage);
    }
    DisallowPrinting(sender);
    m_inErrorHandler = nested;
    if (!nested) {
        // The press that moved the focus out of the failing field is still
        // on its way to its control; it is dropped, or the control would be
        // left pressed with its release gone to the message box.
        m_settlingAfterError = true;
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this, refocus] {
            qApp->removeEventFilter(this);
            if (refocus)
                refocus->setFocus(Qt::OtherFocusReason);
            m_settlingAfterError = false;
        });
    }
}

void TfrmMain::edtTermInvalidEntry(QObject *)
{
    showInformation(QStringLiteral("The number of years must be between 1 and 999."));
    edtTerm->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::SaveValuesAtExit()
{
    IniFile ini(settingsFilePath());
    if (ini.load() == IniFile::LoadResult::Unreadable) {
        // Writing would replace what the file holds with four values.
        if (!m_settingsUnreadable)
            showInformation(QStringLiteral("Unable to read %1.").arg(settingsFilePath()));
        return;
    }
    const auto write = [&](const char *key, Real48 value) {
        ini.setValue(kLastValues, QString::fromLatin1(key), formatGeneral(value, 15, m_regional));
    };
    write("Loan", m_state.lastLoan);
    write("Interest", m_state.lastInterest);
    write("Term", m_state.lastTerm);
    write("Payment", m_state.lastPayment);
    if (!ini.save()) {
        // The program still ends: a folder that cannot be written must not
        // keep the user from closing it.
        showInformation(QStringLiteral("Unable to write to %1.").arg(settingsFilePath()));
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    guarded(this, [this] { helpCommand(HelpCommand::Quit); });
    guarded(this, [this] { SaveValuesAtExit(); });
    event->accept();
}

void TfrmMain::quitWithoutSaving()
{
    m_quitting = true;
    QCoreApplication::exit(0);
}

void TfrmMain::mnuFileExitClick(QObject *)
{
    close();
}

void TfrmMain::mnuFilePrintClick(QObject *)
{
    m_chartPrinter->print(this, m_grid, panelInputs(), m_regional);
}

void TfrmMain::mnuFilePrinterSetupClick(QObject *)
{
    m_chartPrinter->printerSetup(this);
}

void TfrmMain::mnuInternetWebHomeClick(QObject *) { UrlOrvanta->activate(); }
void TfrmMain::mnuInternetWebApplicationClick(QObject *) { UrlApplication->activate(); }
void TfrmMain::mnuInternetWebSuggestClick(QObject *) { UrlSuggest->activate(); }
void TfrmMain::mnuInternetEmailSupportClick(QObject *) { UrlEmailSupport->activate(); }
void TfrmMain::mnuInternetEmailSuggestClick(QObject *) { UrlEmailSuggest->activate(); }

void TfrmMain::helpCommand(HelpCommand command)
{
    if (!m_helpFile.isEmpty())
        helpViewer().command(m_helpFile, command);
}

void TfrmMain::mnuHelpContentsClick(QObject *) { helpCommand(HelpCommand::Contents); }
void TfrmMain::mnuHelpSearchClick(QObject *) { helpCommand(HelpCommand::PartialKey); }
void TfrmMain::mnuHelpHowClick(QObject *) { helpCommand(HelpCommand::HelpOnHelp); }

// Each use gets a fresh dialog, destroyed however its modal display ends.
template <typename Dialog>
void TfrmMain::showDialog(Dialog *dialog)
{
    std::unique_ptr<Dialog> owned(dialog);
    owned->exec();
}

void TfrmMain::ShowAbout(QObject *)
{
    repaint();
    showDialog(new TAboutBox);
}

void TfrmMain::ShowDisclaim(QObject *)
{
    repaint();
    showDialog(new TfrmDisclaim);
}

void TfrmMain::ShowUpdate(QObject *)
{
    repaint();
    showDialog(new UpdateCenter(*m_updateChecker));
}

void TfrmMain::focusWindowChanged(QWindow *window)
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
            guarded(this, [this] { FormActivate(this); });
        return;
    }
    m_previousFocus = {true, window->modality() != Qt::NonModal, false};
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (m_settlingAfterError) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::Show && m_firstActivation) {
        // Centred on the screen the first time it is shown.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    return QMainWindow::event(event);
}

void TfrmMain::FormActivate(QObject *)
{
    TFnpNumericEdit *top = field(modeInfo(m_state.calcMode).focusField());
    // Moving the focus out of a field is leaving it, whoever moves it: its
    // calculation runs first. A value out of range keeps the focus there.
    if (auto *field = qobject_cast<TFnpNumericEdit *>(focusWidget()); field && field != top && field->isVisible()) {
        if (!field->leave() || m_settlingAfterError)
            return;
    }
    top->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmMain::ApplicationActivate(QObject *)
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (active)
        active->raise();
}

} // namespace tessaly
