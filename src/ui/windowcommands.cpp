/*
 * Builds the toolbar, the menu bar and the shortcut menu, and sends their commands either to the
 * main window or to hidden link labels on the toolbar. The menu handlers read the link pointers
 * only when an item is triggered, so buildToolbar() must have run by then. setPrintingAllowed()
 * touches controls from both build methods and needs both done first. The cell stored by
 * setScheduleCell() is what the shortcut menu's schedule item later passes to the window.
 */
#include "windowcommands.h"

#include "branding/branding.h"
#include "loangridview.h"
#include "mainwindow.h"
#include "platform/errorhook.h"
#include "platform/helpviewer.h"
#include "platform/pictures.h"
#include "urllabel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace tessaly {

// The window is also the QObject parent, which ties the life of this object to the window it
// refers to.
WindowCommands::WindowCommands(MainWindow &window) : QObject(&window), m_window(window) {}

void WindowCommands::buildToolbar(QWidget *client)
{
    // Set before anything else, because both helpers below make their widgets as children of
    // toolbar.
    toolbar = new QWidget(client);
    toolbar->setObjectName(QStringLiteral("Panel1"));
    toolbar->setAccessibleName(QStringLiteral("Toolbar"));
    // There is no layout here: the places are fixed pixels. A button is 25 by 24 at y = 4, so it
    // ends at 28 of the strip's 32, and the Exit button at x = 576 ends at 601 of its 612.
    toolbar->setGeometry(0, 0, 612, 32);

    // The hint is kept as given for the status line and trimmed for the tooltip and the accessible
    // name: " Help" gives the status tip " Help" and the tooltip "Help".
    const auto makeButton = [this](const QString &name, const QIcon &icon, const QString &hint, int left) {
        auto *b = new QToolButton(toolbar);
        b->setObjectName(name);
        b->setIcon(icon);
        b->setIconSize(QSize(18, 18));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        // A click on the button leaves the keyboard focus in the control that had it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 25, 24);
        b->setToolTip(hint.trimmed());
        b->setStatusTip(hint);
        b->setAccessibleName(hint.trimmed());
        return b;
    };
    printButton = makeButton(QStringLiteral("btnPrint"), printerPicture(), QStringLiteral(" Print Preview"), 9);
    // Stays off until setPrintingAllowed(true), as do the two print items made in buildMenus().
    printButton->setEnabled(false);
    disclaimerButton =
        makeButton(QStringLiteral("btnDisclaim"), disclaimerPicture(), QStringLiteral(" Disclaimer"), 53);
    helpButton = makeButton(QStringLiteral("btnHelp"), helpPicture(), QStringLiteral(" Help"), 96);
    exitButton = makeButton(QStringLiteral("btnExit"), exitPicture(), QStringLiteral(" Exit"), 576);
    // Whatever a command throws goes to the error chain as coming from the
    // control that started it.
    connectGuarded(printButton, &QToolButton::clicked, printButton, [this] { m_window.printChart(); });
    connectGuarded(disclaimerButton, &QToolButton::clicked, disclaimerButton, [this] { m_window.showDisclaimer(); });
    connectGuarded(helpButton, &QToolButton::clicked, helpButton, [this] { m_window.openHelp(HelpCommand::Contents); });
    connectGuarded(exitButton, &QToolButton::clicked, exitButton, [this] { m_window.close(); });

    const auto makeLinkHolder = [this](const QString &name, const QString &target) {
        auto *link = new UrlLabel(toolbar);
        link->setObjectName(name);
        link->setTarget(target);
        // The explicit hide() matters: Qt shows child widgets along with their parent unless they
        // were hidden by a call of their own.
        link->hide();
        return link;
    };
    makerSiteLink = makeLinkHolder(QStringLiteral("UrlOrvanta"), kMakerSite);
    productPageLink = makeLinkHolder(QStringLiteral("UrlApplication"), kProductPage);
    suggestionPageLink = makeLinkHolder(QStringLiteral("UrlSuggest"), kSuggestionPage);
    supportMailLink = makeLinkHolder(QStringLiteral("UrlEmailSupport"), QStringLiteral("mailto:") + kSupportMail);
    suggestionMailLink =
        makeLinkHolder(QStringLiteral("UrlEmailSuggest"), QStringLiteral("mailto:") + kSuggestionMail);
}

void WindowCommands::buildMenus()
{
    // Command is a generic parameter, so that any of the lambdas below can be passed. The menu
    // owns the action, and the action is also the connection's context, so the handler goes when
    // the item does.
    const auto addItem = [this](QMenu *menu, const QString &name, const QString &caption, auto command) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        // Whatever a command throws goes to the error chain as coming from
        // the item that started it.
        connectGuarded(action, &QAction::triggered, action, command);
        return action;
    };
    const auto addSeparator = [](QMenu *menu, const QString &name) { menu->addSeparator()->setObjectName(name); };
    const auto addSubmenu = [](QMenu *menu, const QString &name, const QString &caption) {
        QMenu *sub = menu->addMenu(caption);
        sub->setObjectName(name);
        // A submenu is two objects, the menu and the action that stands for it in its parent menu;
        // both get the name, so a search for either type finds it.
        sub->menuAction()->setObjectName(name);
        return sub;
    };
    // These four are used by more than one item or kept beside those that are. Each connection
    // takes its own copy, which holds only this, so nothing refers to a local once buildMenus()
    // has returned.
    const auto print = [this] { m_window.printChart(); };
    const auto exit = [this] { m_window.close(); };
    const auto about = [this] { m_window.showAbout(); };
    const auto mailSupport = [this] { supportMailLink->activate(); };

    QMenuBar *bar = m_window.menuBar();
    fileMenu = bar->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("File1"));
    // The ampersand marks the access key, and no two items of one menu share a key: Print takes P,
    // so Print Setup uses T. A new item needs a letter still free in its menu.
    printSetupAction = addItem(fileMenu, QStringLiteral("mnuFilePrintSetup"), QStringLiteral("Prin&t Setup..."),
                               [this] { m_window.choosePrinter(); });
    printAction = addItem(fileMenu, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print"), print);
    printAction->setEnabled(false);
    addSeparator(fileMenu, QStringLiteral("N3"));
    exitAction = addItem(fileMenu, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), exit);

    internetMenu = bar->addMenu(QStringLiteral("&Internet"));
    internetMenu->setObjectName(QStringLiteral("Internet1"));
    QMenu *web = addSubmenu(internetMenu, QStringLiteral("OrvantaontheWeb1"), QStringLiteral("&Orvanta on the Web"));
    addItem(web, QStringLiteral("mnuInternetWebHome"), QStringLiteral("&Home Page"),
            [this] { makerSiteLink->activate(); });
    addItem(web, QStringLiteral("mnuInternetWebApplication"), QStringLiteral("&Tessaly Page"),
            [this] { productPageLink->activate(); });
    addSeparator(web, QStringLiteral("N5"));
    addItem(web, QStringLiteral("SuggestionBox1"), QStringLiteral("&Suggestion Box"),
            [this] { suggestionPageLink->activate(); });
    QMenu *mail =
        addSubmenu(internetMenu, QStringLiteral("ContactOrvantabyEmail1"), QStringLiteral("Contact Orvanta by &Email"));
    addItem(mail, QStringLiteral("SendSuggestions1"), QStringLiteral("&Send Suggestions"),
            [this] { suggestionMailLink->activate(); });
    addItem(mail, QStringLiteral("ContactTechSupport1"), QStringLiteral("Contact &Tech Support"), mailSupport);

    helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    QAction *contents = addItem(helpMenu, QStringLiteral("Contents1"), QStringLiteral("&Contents"),
                                [this] { m_window.openHelp(HelpCommand::Contents); });
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works from any control of the active window, without the Help menu being open.
    contents->setShortcutContext(Qt::WindowShortcut);
    addSeparator(helpMenu, QStringLiteral("N8"));
    addItem(helpMenu, QStringLiteral("SearchforHelpOn1"), QStringLiteral("&Search for Help On..."),
            [this] { m_window.openHelp(HelpCommand::PartialKey); });
    addItem(helpMenu, QStringLiteral("HowtoUseHelp1"), QStringLiteral("&How to Use Help"),
            [this] { m_window.openHelp(HelpCommand::HelpOnHelp); });
    addSeparator(helpMenu, QStringLiteral("N7"));
    QMenu *support = addSubmenu(helpMenu, QStringLiteral("ContactTechSupportbyEmail1"),
                                QStringLiteral("Contact Tech Support by &Email"));
    // The address itself is the caption; a literal ampersand in it must not
    // turn into an accelerator.
    addItem(support, QStringLiteral("SupportEmailAddress1"),
            QString(kSupportMail).replace(QLatin1Char('&'), QLatin1String("&&")), mailSupport);
    addSeparator(helpMenu, QStringLiteral("N6"));
    updateAction = addItem(helpMenu, QStringLiteral("mnuHelpUpdate"), QStringLiteral("Check for &Update ..."),
                           [this] { m_window.showUpdateCenter(); });
    addSeparator(helpMenu, QStringLiteral("N9"));
    // The toolbar's Disclaimer button takes no focus: this is its keyboard way.
    disclaimerAction = addItem(helpMenu, QStringLiteral("disclaimerAction"), QStringLiteral("&Disclaimer..."),
                               [this] { m_window.showDisclaimer(); });
    addItem(helpMenu, QStringLiteral("About1"), QStringLiteral("&About..."), about);

    // Not part of the menu bar: the window is only its parent and owner, and popUpShortcutMenu()
    // brings it up.
    shortcutMenu = new QMenu(&m_window);
    shortcutMenu->setObjectName(QStringLiteral("mnuPop"));
    // The column and row are read when the item is triggered, not when the menu is built, so the
    // handler uses the cell of the latest setScheduleCell() call.
    shortcutScheduleAction = addItem(shortcutMenu, QStringLiteral("shortcutScheduleAction"),
                                     QStringLiteral("Amortization &Schedule"),
                                     [this] { m_window.showSchedule(m_scheduleColumn, m_scheduleRow); });
    // Matches the starting cell of -1, -1, which stands for no cell.
    shortcutScheduleAction->setEnabled(false);
    addSeparator(shortcutMenu, QStringLiteral("N2"));
    shortcutPrintAction = addItem(shortcutMenu, QStringLiteral("mnuPopPrint"), QStringLiteral("&Print Preview"), print);
    shortcutPrintAction->setEnabled(false);
    shortcutAboutAction = addItem(shortcutMenu, QStringLiteral("mnuPopAbout"), QStringLiteral("&About..."), about);
    addSeparator(shortcutMenu, QStringLiteral("N1"));
    shortcutExitAction = addItem(shortcutMenu, QStringLiteral("mnuPopExit"), QStringLiteral("E&xit"), exit);
}

// The button and the two menu items do not share one QAction, so each is switched by itself; a
// further print control has to be added here to follow them.
void WindowCommands::setPrintingAllowed(bool allowed)
{
    printButton->setEnabled(allowed);
    printAction->setEnabled(allowed);
    shortcutPrintAction->setEnabled(allowed);
}

void WindowCommands::setScheduleCell(int column, int row)
{
    // A cell that is no data cell is stored as -1, -1, so the previous cell cannot linger. If
    // column 3, row 5 is a data cell, 3 and 5 are kept and the item is enabled; if not, both
    // become -1 and it is disabled.
    const bool data = LoanGridView::isDataCell(column, row);
    m_scheduleColumn = data ? column : -1;
    m_scheduleRow = data ? row : -1;
    shortcutScheduleAction->setEnabled(data);
}

// The popup() call returns at once, while the menu is still open, and the chosen command runs
// later from the event loop. The cell should be set before this, since it decides whether the
// schedule item can be chosen.
void WindowCommands::popUpShortcutMenu(const QPoint &globalPosition) { shortcutMenu->popup(globalPosition); }

} // namespace tessaly
