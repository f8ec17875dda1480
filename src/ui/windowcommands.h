#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;

namespace tessaly {

class MainWindow;
class UrlLabel;

// The main window's commands: the toolbar strip, the menu bar and the
// shortcut menu, each item connected to what it does. The Internet menu's
// addresses are held by link labels that are never shown, so that they open
// as every link of the program does.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    explicit WindowCommands(MainWindow &window);

    // The strip along the window's top (built before the input panel, so it
    // comes first among the window's controls) and the menus.
    void buildToolbar(QWidget *client);
    void buildMenus();

    // The print commands are usable only over a grid that was calculated.
    void setPrintingAllowed(bool allowed);
    void popUpShortcutMenu(const QPoint &globalPosition);
    // The grid cell whose schedule the shortcut menu offers; a cell that is
    // no data cell leaves the item disabled.
    void setScheduleCell(int column, int row);

    // The controls; their objectNames (in brackets) are the ones the
    // window's parts have always carried.
    QWidget *toolbar = nullptr;               // (Panel1)
    QToolButton *printButton = nullptr;       // (btnPrint)
    QToolButton *disclaimerButton = nullptr;  // (btnDisclaim)
    QToolButton *helpButton = nullptr;        // (btnHelp)
    QToolButton *exitButton = nullptr;        // (btnExit)
    UrlLabel *makerSiteLink = nullptr;        // (UrlOrvanta)
    UrlLabel *productPageLink = nullptr;      // (UrlApplication)
    UrlLabel *suggestionPageLink = nullptr;   // (UrlSuggest)
    UrlLabel *supportMailLink = nullptr;      // (UrlEmailSupport)
    UrlLabel *suggestionMailLink = nullptr;   // (UrlEmailSuggest)
    QMenu *fileMenu = nullptr;                // (File1)
    QAction *printSetupAction = nullptr;      // (mnuFilePrintSetup)
    QAction *printAction = nullptr;           // (mnuFilePrint)
    QAction *exitAction = nullptr;            // (mnuFileExit)
    QMenu *internetMenu = nullptr;            // (Internet1)
    QMenu *helpMenu = nullptr;                // (Help1)
    QAction *updateAction = nullptr;          // (mnuHelpUpdate)
    QAction *disclaimerAction = nullptr;      // (disclaimerAction)
    QMenu *shortcutMenu = nullptr;            // (mnuPop)
    QAction *shortcutScheduleAction = nullptr; // (shortcutScheduleAction)
    QAction *shortcutPrintAction = nullptr;   // (mnuPopPrint)
    QAction *shortcutAboutAction = nullptr;   // (mnuPopAbout)
    QAction *shortcutExitAction = nullptr;    // (mnuPopExit)

private:
    MainWindow &m_window;
    int m_scheduleColumn = -1;
    int m_scheduleRow = -1;
};

} // namespace tessaly
