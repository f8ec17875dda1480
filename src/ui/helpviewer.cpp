/*
 * Shows a Qt help collection in a window of its own, with contents and index tabs beside a page
 * view. QtHelpViewer::command() keeps one current window and turns each command into one of its
 * show calls; these and the tabs lead to showPage(), which sets the page's source, and the source
 * change then updates the contents tree and emits pageShown. HelpPage fetches the pages from the
 * help engine. If the collection cannot be used, the constructor stops early with only a message
 * page, so the methods that touch the tabs or engine test isOpen() first.
 */
#include "helpviewer.h"

#include "platform/pictures.h"
#include "urllabel.h"

#include "platform/appinfo.h"
#include "platform/errorhook.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace tessaly {

namespace {

const QString kHelpScheme = QStringLiteral("qthelp");
// Namespace and folder are part of each page's address, so they must match those the help
// collection was built with, or no page is found.
const QString kHelpNamespace = QStringLiteral("example.orvanta.tessaly");
const QString kHelpFolder = QStringLiteral("help");

// For "index.html" the path becomes "/help/index.html", with the namespace as host.
QUrl helpPage(const QString &file)
{
    QUrl url;
    url.setScheme(kHelpScheme);
    url.setHost(kHelpNamespace);
    url.setPath(QLatin1Char('/') + kHelpFolder + QLatin1Char('/') + file);
    return url;
}

// The page view reads its pages, style sheet and pictures out of the help
// collection.
class HelpPage : public QTextBrowser {
public:
    HelpPage(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Without an engine, or for another scheme, the browser's own loading applies; the window
        // passes a null engine when the help file does not exist.
        if (m_engine && name.scheme() == kHelpScheme)
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine;
};

// Help windows still open when the application object goes away must go
// before it does; a static viewer's destructor runs too late for widgets.
QList<QPointer<HelpWindow>> &openWindows()
{
    // The guarded pointers do not own the windows and turn null when a window is destroyed
    // elsewhere.
    static QList<QPointer<HelpWindow>> windows;
    return windows;
}
bool g_cleanupRegistered = false;
void deleteLeftoverWindows()
{
    // The list is emptied before the windows are deleted, because each HelpWindow destructor
    // removes itself from it and would otherwise change it under the loop.
    const QList<QPointer<HelpWindow>> windows = std::exchange(openWindows(), {});
    for (const QPointer<HelpWindow> &window : windows)
        delete window.data();
    // Post routines run once for an application object; clearing the flag lets a window made under
    // a later one register again.
    g_cleanupRegistered = false;
}

HelpViewer *g_viewer = nullptr;

QtHelpViewer &realViewer()
{
    static QtHelpViewer viewer;
    return viewer;
}

} // namespace

HelpViewer &helpViewer() { return g_viewer ? *g_viewer : realViewer(); }
// The viewer set here is not owned and must outlive its use; null brings back the built-in one.
void setHelpViewer(HelpViewer *viewer) { g_viewer = viewer; }

// --- QtHelpViewer ----------------------------------------------------------

QtHelpViewer::~QtHelpViewer()
{
    // The static viewer can outlive the application object, and by then widgets may no longer be
    // destroyed; deleteLeftoverWindows() has dealt with them earlier.
    if (m_window && QCoreApplication::instance())
        delete m_window.data();
}

void QtHelpViewer::command(const QString &helpFile, HelpCommand command)
{
    if (command == HelpCommand::Quit) {
        if (m_window) {
            m_window->close();
            // Deletion waits for the event loop, so a command that comes from the window's own
            // event does not destroy it in mid-call. Clearing the pointer makes the next command
            // start a new window.
            m_window->deleteLater();
            m_window = nullptr;
        }
        return;
    }
    // A window closed by the user is only hidden and shows again; one over
    // another help file is replaced.
    if (m_window && m_window->helpFile() != helpFile) {
        m_window->close();
        m_window->deleteLater();
        m_window = nullptr;
    }
    if (!m_window)
        m_window = new HelpWindow(helpFile);

    switch (command) {
    case HelpCommand::Contents:
        m_window->showContents();
        break;
    case HelpCommand::PartialKey:
        // An empty keyword clears the filter, so the whole index is listed.
        m_window->showIndex(QString());
        break;
    case HelpCommand::HelpOnHelp:
        m_window->showHelpOnHelp();
        break;
    // Already handled by the early return above; listed so that the switch names this value too.
    case HelpCommand::Quit:
        break;
    }
}

// --- HelpWindow ------------------------------------------------------------

QString HelpWindow::title() { return kAppTitle + QStringLiteral(" Help"); }
QUrl HelpWindow::contentsPage() { return helpPage(QStringLiteral("index.html")); }
QUrl HelpWindow::helpOnHelpPage() { return helpPage(QStringLiteral("using-help.html")); }

HelpWindow::HelpWindow(const QString &helpFile, QWidget *parent) : QMainWindow(parent), m_helpFile(helpFile)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(title());
    setAccessibleName(title());
    setWindowIcon(helpPicture());
    // The help never keeps the program running: closing the main window
    // ends the program even while help is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(780, 560);

    if (!g_cleanupRegistered) {
        qAddPostRoutine(deleteLeftoverWindows);
        g_cleanupRegistered = true;
    }
    // The destructor takes the entry out again.
    openWindows().append(this);

    // The collection is opened read-only: an installed program's folder
    // need not be writable, and the help never changes it.
    if (!helpFile.isEmpty() && QFileInfo(helpFile).isFile()) {
        m_engine = new QHelpEngine(helpFile, this);
        // This must precede setupData(), which opens the collection.
        m_engine->setReadOnly(true);
        // setupData() can succeed on a collection without this program's pages, so the contents
        // page is read as a second test. Either failure leaves its reason in m_problem for
        // reportProblem().
        if (!m_engine->setupData())
            m_problem = m_engine->error();
        else if (m_engine->fileData(contentsPage()).isEmpty())
            m_problem = QStringLiteral("It holds no pages of this program's help.");
    } else {
        m_problem = QStringLiteral("The file does not exist.");
    }

    m_toolbar = addToolBar(QStringLiteral("Navigation"));
    m_toolbar->setObjectName(QStringLiteral("helpToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Made even when the collection failed to open, since reportProblem() writes its message here.
    m_page = new HelpPage(m_engine, this);
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setAccessibleName(QStringLiteral("Help page"));
    // A click then only emits anchorClicked, which leaves the choice between help page and outside
    // link to followLink().
    m_page->setOpenLinks(false);

    // Everything below needs a working engine; on this path there are no tabs, no keyword field
    // and no navigation buttons.
    if (!isOpen()) {
        reportProblem();
        setCentralWidget(m_page);
        return;
    }

    QAction *back = m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("actBack"));
    back->setShortcut(QKeySequence::Back);
    // Off until the page view reports through backwardAvailable that there is history; the forward
    // button works likewise.
    back->setEnabled(false);
    QAction *forward =
        m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"));
    forward->setObjectName(QStringLiteral("actForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction *home = m_toolbar->addAction(helpPicture(), QStringLiteral("&Contents"));
    home->setObjectName(QStringLiteral("actContents"));
    connect(back, &QAction::triggered, m_page, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(home, &QAction::triggered, this, [this] { guarded(this, [this] { showContents(); }); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Contents and index"));

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    contents->setAccessibleName(QStringLiteral("Contents"));
    contents->setHeaderHidden(true);
    m_tabs->addTab(contents, QStringLiteral("C&ontents"));
    connect(contents, &QHelpContentWidget::linkActivated, this,
            [this](const QUrl &link) { guarded(this, [&] { showPage(link); }); });
    // The tree is filled in the background once the collection is open; its
    // first level is shown open, with the page on show selected.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        guarded(this, [&] {
            contents->expandToDepth(0);
            syncContents();
        });
    });

    auto *indexTab = new QWidget(this);
    indexTab->setObjectName(QStringLiteral("helpIndexTab"));
    auto *indexLayout = new QVBoxLayout(indexTab);
    auto *prompt = new QLabel(QStringLiteral("&Type the first few letters of the word you are looking for:"), indexTab);
    prompt->setObjectName(QStringLiteral("helpKeywordPrompt"));
    prompt->setWordWrap(true);
    m_keyword = new QLineEdit(indexTab);
    m_keyword->setObjectName(QStringLiteral("helpKeyword"));
    m_keyword->setAccessibleName(QStringLiteral("Keyword"));
    prompt->setBuddy(m_keyword);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    index->setAccessibleName(QStringLiteral("Index"));
    indexLayout->addWidget(prompt);
    indexLayout->addWidget(m_keyword);
    indexLayout->addWidget(index);
    // Added second, so its index is 1 and Contents is 0; showContents(), showIndex(),
    // showHelpOnHelp() and currentTab() rely on these numbers.
    m_tabs->addTab(indexTab, QStringLiteral("&Index"));

    // Typing narrows the list to the keywords that begin with the text;
    // Enter or a double click shows the topic of the current keyword.
    connect(m_keyword, &QLineEdit::textChanged, index, [index](const QString &text) { index->filterIndices(text); });
    connect(m_keyword, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    // The index is built in the background too; text entered before it was ready is applied to the
    // list now.
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this,
            [this, index] { index->filterIndices(m_keyword->text()); });
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document, const QString &) { guarded(this, [&] { showPage(document.url); }); });
    // A keyword with several topics arrives here instead, and the first topic is shown without
    // asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &documents, const QString &) {
                guarded(this, [&] {
                    if (!documents.isEmpty())
                        showPage(documents.first().url);
                });
            });

    connect(m_page, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { guarded(this, [&] { followLink(link); }); });
    // Links, the tabs, Back and Forward all end in a source change, so the tree is kept in step in
    // this one place, before listeners hear of the page.
    connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl &page) {
        guarded(this, [&] {
            syncContents();
            emit pageShown(page);
        });
    });

    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("helpSplitter"));
    split->addWidget(m_tabs);
    split->addWidget(m_page);
    // Extra width goes to the page, at position 1, while the tabs keep theirs; the starting sizes,
    // 240 and 540, add up to the window's 780.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 540});
    setCentralWidget(split);
}

// The guarded pointer still matches this here, as Qt clears it only in the base destructors that
// follow.
HelpWindow::~HelpWindow() { openWindows().removeAll(this); }

void HelpWindow::reportProblem()
{
    const QString name = m_helpFile.isEmpty() ? QStringLiteral("(none)") : QFileInfo(m_helpFile).absoluteFilePath();
    m_page->setPlainText(QStringLiteral("The help file cannot be opened.\n\n%1\n\n%2\n\nThe help file and the "
                                        "pages beside it (vendax.qch) belong in the program's folder; installing "
                                        "%3 again puts them back.")
                             .arg(name, m_problem, kAppTitle));
}

void HelpWindow::bringToFront()
{
    // Only a hidden window is centred, so one the user has moved stays put while open. On a free
    // area of 1920 by 1040 at the origin, a window of 780 by 560 goes to x 570, y 240.
    if (!isVisible()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void HelpWindow::showContents()
{
    // With no usable collection the window still comes to the front, showing the problem text.
    if (isOpen()) {
        m_tabs->setCurrentIndex(0);
        showPage(contentsPage());
    }
    bringToFront();
}

void HelpWindow::showIndex(const QString &keyword)
{
    if (isOpen()) {
        // The first opening gets the contents page so that the view is not blank; a page already
        // being read stays.
        if (m_page->source().isEmpty())
            showPage(contentsPage());
        m_tabs->setCurrentIndex(1);
        m_keyword->setText(keyword);
        // Called directly because setText() emits no textChanged when the text is the same, and
        // the list would then not be filtered afresh.
        m_engine->indexWidget()->filterIndices(keyword);
        m_keyword->selectAll();
    }
    bringToFront();
    // Focus is set after the window has been shown and activated, so that typing goes straight
    // into the field.
    if (isOpen())
        m_keyword->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::showHelpOnHelp()
{
    if (isOpen()) {
        m_tabs->setCurrentIndex(0);
        showPage(helpOnHelpPage());
    }
    bringToFront();
}

void HelpWindow::showPage(const QUrl &page)
{
    if (!isOpen() || !page.isValid())
        return;
    // The page on show is not loaded again and pageShown is not emitted; only the tree selection
    // is restored, as the user may have moved it. A different anchor on the same page is a
    // different address and does go through setSource().
    if (m_page->source() == page)
        syncContents();
    else
        m_page->setSource(page);
}

void HelpWindow::followLink(const QUrl &link)
{
    // A relative link takes its scheme and folder from the current page: "using-help.html" on
    // "/help/index.html" becomes "/help/using-help.html". A link with its own scheme stays as it
    // is.
    const QUrl target = m_page->source().resolved(link);
    if (target.scheme() == kHelpScheme) {
        showPage(target);
        return;
    }
    // The maker's pages and mail addresses open as every link of the program
    // does, in the user's browser or mail program.
    TUrlLabel::activateLink(target.toString(), QString());
}

void HelpWindow::syncContents()
{
    if (!isOpen())
        return;
    QHelpContentWidget *contents = m_engine->contentWidget();
    QUrl page = m_page->source();
    // The tree is searched for the page itself, so a page opened at an anchor still finds its
    // entry.
    page.setFragment(QString());
    const QModelIndex item = contents->indexOf(page);
    // A page absent from the contents leaves the selection alone. Setting the current item does
    // not activate its link, so this does not call back into showPage().
    if (item.isValid()) {
        contents->expand(item.parent());
        contents->setCurrentIndex(item);
    }
}

QUrl HelpWindow::currentPage() const { return m_page->source(); }
QString HelpWindow::currentPageTitle() const { return m_page->documentTitle(); }

QString HelpWindow::currentTab() const
{
    // Without tabs, as after a failed opening, the answer is an empty string.
    if (!m_tabs)
        return {};
    return m_tabs->currentIndex() == 1 ? QStringLiteral("Index") : QStringLiteral("Contents");
}

} // namespace tessaly
