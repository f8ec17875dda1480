#include "help/helpwindow.h"

#include "branding/branding.h"
#include "help/helpindex.h"
#include "help/helpviewerfactory.h"
#include "platform/errorhook.h"
#include "platform/memory.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/windowstyle.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace tessaly {

namespace {

const QString kHelpScheme = QStringLiteral("qthelp");
const QString kHelpNamespace = QStringLiteral("example.orvanta.tessaly");
const QString kHelpFolder = QStringLiteral("help");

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
    static QList<QPointer<HelpWindow>> windows;
    return windows;
}
bool g_cleanupRegistered = false;
void deleteLeftoverWindows()
{
    const QList<QPointer<HelpWindow>> windows = std::exchange(openWindows(), {});
    for (const QPointer<HelpWindow> &window : windows)
        delete window.data();
    g_cleanupRegistered = false;
}

} // namespace

// --- QtHelpViewer ----------------------------------------------------------

std::unique_ptr<HelpViewer> makeHelpViewer() { return std::make_unique<QtHelpViewer>(); }

QtHelpViewer::~QtHelpViewer()
{
    if (m_window && QCoreApplication::instance())
        delete m_window.data();
}

void QtHelpViewer::command(const QString &helpFile, HelpCommand command)
{
    if (command == HelpCommand::Quit) {
        if (m_window) {
            m_window->close();
            m_window->deleteLater();
            m_window = nullptr;
        }
        return;
    }
    // A window closed by the user is only hidden and shows again; one over
    // another help file is replaced, and so is one that could not open its
    // file: the files may have been put back since, and each request looks
    // for them again.
    QRect place;
    if (m_window && (m_window->helpFile() != helpFile || !m_window->isOpen())) {
        if (m_window->isVisible() && !m_window->isMinimized())
            place = m_window->geometry();
        m_window->close();
        m_window->deleteLater();
        m_window = nullptr;
    }
    if (!m_window) {
        m_window = new HelpWindow(helpFile);
        if (place.isValid())
            m_window->setGeometry(place);
    }

    switch (command) {
    case HelpCommand::Contents:
        m_window->showContents();
        break;
    case HelpCommand::PartialKey:
        m_window->showIndex(QString());
        break;
    case HelpCommand::HelpOnHelp:
        m_window->showHelpOnHelp();
        break;
    case HelpCommand::Schedule:
        m_window->showTopic(HelpWindow::schedulePage());
        break;
    case HelpCommand::Quit:
        break;
    }
}

void QtHelpViewer::prepare(const QString &helpFile)
{
    if (!m_window)
        m_window = new HelpWindow(helpFile);
    m_window->prepareContents();
    // Its window-system window is left to the first request: made while
    // the window is still to be placed, Xwayland's window manager and the
    // program disagree about where it is, and clicks miss what they aim at.
}

// --- HelpWindow ------------------------------------------------------------

QString HelpWindow::title() { return kAppTitle + QStringLiteral(" Help"); }
QUrl HelpWindow::contentsPage() { return helpPage(QStringLiteral("index.html")); }
QUrl HelpWindow::helpOnHelpPage() { return helpPage(QStringLiteral("using-help.html")); }
QUrl HelpWindow::schedulePage() { return helpPage(QStringLiteral("amortization.html")); }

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
    openWindows().append(this);
    releaseBackingStoreWhenClosed(this);

    openCollection();

    m_toolbar = addToolBar(QStringLiteral("Navigation"));
    m_toolbar->setObjectName(QStringLiteral("helpToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_page = new HelpPage(m_engine, this);
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setAccessibleName(QStringLiteral("Help page"));
    m_page->setOpenLinks(false);
    // Esc and Ctrl+W close the window, as its close button does.
    addClosingKeys();

    if (!isOpen()) {
        reportProblem();
        setCentralWidget(m_page);
        return;
    }
    buildToolbar();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Contents and index"));
    buildContentsTab();
    buildIndexTab();
    connectPage();
    layOutParts();
}

void HelpWindow::openCollection()
{
    // The collection is opened read-only: an installed program's folder
    // need not be writable, and the help never changes it.
    if (!m_helpFile.isEmpty() && QFileInfo(m_helpFile).isFile()) {
        m_engine = new QHelpEngine(m_helpFile, this);
        m_engine->setReadOnly(true);
        if (!m_engine->setupData())
            m_problem = m_engine->error();
        else if (m_engine->fileData(contentsPage()).isEmpty())
            m_problem = QStringLiteral("It holds no pages of this program's help.");
    } else {
        m_problem = QStringLiteral("The file does not exist.");
    }
}

void HelpWindow::buildToolbar()
{
    QAction *back = m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("backAction"));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction *forward =
        m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"));
    forward->setObjectName(QStringLiteral("forwardAction"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction *home = m_toolbar->addAction(helpPicture(), QStringLiteral("&Contents"));
    home->setObjectName(QStringLiteral("contentsAction"));
    connect(back, &QAction::triggered, m_page, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connectGuarded(home, &QAction::triggered, this, [this] { showContents(); });
}

void HelpWindow::buildContentsTab()
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    contents->setAccessibleName(QStringLiteral("Contents"));
    contents->setHeaderHidden(true);
    m_tabs->addTab(contents, QStringLiteral("C&ontents"));
    // A click on a topic opens it, as Enter does; the arrows in front of a
    // topic only open and close its branch.
    connectGuarded(contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl &link) { showPage(link); });
    connectGuarded(contents, &QHelpContentWidget::clicked, this, [this](const QModelIndex &item) {
        if (const QHelpContentItem *topic = item.isValid() ? m_engine->contentModel()->contentItemAt(item) : nullptr)
            showPage(topic->url());
    });
    // The tree is filled in the background once the collection is open; its
    // first level is shown open, with the page on show selected.
    connectGuarded(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandToDepth(0);
        fitContentsWidth();
        syncContents(m_page->source());
    });
}

void HelpWindow::buildIndexTab()
{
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
    // The engine's own index widget lists the keywords that contain the
    // text anywhere; this list keeps to the keywords that begin with it.
    m_keywordFilter = new KeywordFilter(this);
    m_keywordFilter->setSourceModel(m_engine->indexModel());
    m_index = new QListView(indexTab);
    m_index->setObjectName(QStringLiteral("helpIndex"));
    m_index->setAccessibleName(QStringLiteral("Index"));
    m_index->setModel(m_keywordFilter);
    m_index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_index->setUniformItemSizes(true);
    indexLayout->addWidget(prompt);
    indexLayout->addWidget(m_keyword);
    indexLayout->addWidget(m_index);
    m_tabs->addTab(indexTab, QStringLiteral("&Index"));
    // A click on a tab puts the keys where that tab is used: the keyword
    // field of the index, the tree of the contents. Queued, as the tab bar
    // takes the focus of its own click.
    QHelpContentWidget *contents = m_engine->contentWidget();
    connectGuarded(m_tabs, &QTabWidget::tabBarClicked, this, [this, contents](int tab) {
        QMetaObject::invokeMethod(this, [this, contents, tab] {
            if (tab == 1)
                m_keyword->setFocus(Qt::TabFocusReason);
            else if (tab == 0)
                contents->setFocus(Qt::TabFocusReason);
        }, Qt::QueuedConnection);
    });
    // The arrow and Page keys in the keyword field move the list's choice.
    m_keyword->installEventFilter(this);

    // Typing narrows the list and chooses a keyword in it; Enter or a double
    // click shows the topic of the chosen keyword.
    connectGuarded(m_keyword, &QLineEdit::textChanged, this, [this] { filterKeywords(); });
    connectGuarded(m_engine->indexModel(), &QAbstractItemModel::modelReset, this, [this] { filterKeywords(); });
    connectGuarded(m_keyword, &QLineEdit::returnPressed, this, [this] { showKeyword(m_index->currentIndex()); });
    connectGuarded(m_index, &QListView::activated, this, [this](const QModelIndex &item) { showKeyword(item); });
}

void HelpWindow::connectPage()
{
    connectGuarded(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { followLink(link); });
    // The browser tells the new page before its own source() has it.
    connectGuarded(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl &page) {
        syncContents(page);
        emit pageShown(page);
    });
}

void HelpWindow::layOutParts()
{
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("helpSplitter"));
    split->addWidget(m_tabs);
    split->addWidget(m_page);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 540});
    setCentralWidget(split);
}

void HelpWindow::addClosingKeys()
{
    // Ctrl+W on every desktop, and whatever else the platform closes with;
    // one shortcut, as two for the same key would cancel each other.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key))
            keys << key;
    auto *shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_keyword && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_index, event);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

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
    if (!isVisible()) {
        centreOnScreen(this);
        // Owned by the main window, in front of it also where raise() is
        // not honoured (Wayland).
        setOwnerWindow(this, mainWindow());
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void HelpWindow::showContents()
{
    if (isOpen()) {
        m_tabs->setCurrentIndex(0);
        showPage(contentsPage());
    }
    bringToFront();
}

void HelpWindow::prepareContents()
{
    if (isVisible())
        return;
    if (isOpen()) {
        m_tabs->setCurrentIndex(0);
        showPage(contentsPage());
        m_pagePrepared = true;
    }
    grab();
}

void HelpWindow::showIndex(const QString &keyword)
{
    if (isOpen()) {
        if (m_page->source().isEmpty())
            showPage(contentsPage());
        m_tabs->setCurrentIndex(1);
        m_keyword->setText(keyword);
        filterKeywords();
        m_keyword->selectAll();
    }
    bringToFront();
    if (isOpen())
        m_keyword->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::showHelpOnHelp() { showTopic(helpOnHelpPage()); }

void HelpWindow::showTopic(const QUrl &page)
{
    if (isOpen()) {
        m_tabs->setCurrentIndex(0);
        showPage(page);
    }
    bringToFront();
}

void HelpWindow::showPage(const QUrl &page)
{
    if (!isOpen() || !page.isValid())
        return;
    if (m_page->source() == page) {
        syncContents(page);
    } else {
        m_page->setSource(page);
        if (m_pagePrepared)
            m_page->clearHistory();
    }
    m_pagePrepared = false;
}

void HelpWindow::followLink(const QUrl &link)
{
    const QUrl target = m_page->source().resolved(link);
    if (target.scheme() == kHelpScheme) {
        showPage(target);
        return;
    }
    // The maker's pages and mail addresses open as every link of the program
    // does, in the user's browser or mail program.
    openLink(target.toString());
}

void HelpWindow::syncContents(QUrl page)
{
    if (!isOpen())
        return;
    QHelpContentWidget *contents = m_engine->contentWidget();
    page.setFragment(QString());
    // Some pages stand under two topics (a group and its first member): the
    // topic already current keeps the highlight when it names the page.
    const QModelIndex currentTopic = contents->currentIndex();
    if (const QHelpContentItem *current =
            currentTopic.isValid() ? m_engine->contentModel()->contentItemAt(currentTopic) : nullptr) {
        QUrl shown = current->url();
        shown.setFragment(QString());
        if (shown == page)
            return;
    }
    const QModelIndex item = contents->indexOf(page);
    if (item.isValid()) {
        contents->expand(item.parent());
        contents->setCurrentIndex(item);
    }
}

void HelpWindow::fitContentsWidth()
{
    // Every topic's title is to be read whole at the window's first size:
    // the tree is as wide as its widest title, open or not, within half the
    // window. Before the window is laid out there is nothing to measure by.
    auto *split = qobject_cast<QSplitter *>(centralWidget());
    if (!split || m_engine->contentModel()->rowCount() == 0)
        return;
    if (!isVisible()) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    QHelpContentWidget *contents = m_engine->contentWidget();
    QStyleOptionViewItem option;
    option.initFrom(contents);
    option.font = contents->font();
    const int decoration = contents->rootIsDecorated() ? 1 : 0;
    int widest = 0;
    const std::function<void(const QModelIndex &, int)> measure = [&](const QModelIndex &parent, int depth) {
        QAbstractItemModel *model = contents->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex item = model->index(row, 0, parent);
            widest = qMax(widest, contents->indentation() * (depth + decoration) +
                                      contents->itemDelegateForIndex(item)->sizeHint(option, item).width());
            measure(item, depth + 1);
        }
    };
    measure(QModelIndex(), 0);
    const int chrome = m_tabs->width() - m_tabs->currentWidget()->width() + 2 * contents->frameWidth() +
                       contents->verticalScrollBar()->sizeHint().width();
    const int wanted = qMin(widest + chrome, split->width() / 2);
    const QList<int> sizes = split->sizes();
    if (sizes.size() == 2 && wanted > sizes.at(0))
        split->setSizes({wanted, sizes.at(0) + sizes.at(1) - wanted});
}

void HelpWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_fitPending)
        guarded(this, [this] { fitContentsWidth(); });
}

void HelpWindow::filterKeywords()
{
    const QString typed = m_keyword->text();
    m_keywordFilter->setTyped(typed);
    // The current keyword is the first that itself begins with the text
    // ("pay": "Payment Chart" before "Increment Payments By"), else the
    // first listed.
    QModelIndex current = m_keywordFilter->index(0, 0);
    const QStringView start = typedKeywordStart(typed);
    for (int row = 0; row < m_keywordFilter->rowCount(); ++row) {
        const QModelIndex item = m_keywordFilter->index(row, 0);
        if (item.data().toString().startsWith(start, Qt::CaseInsensitive)) {
            current = item;
            break;
        }
    }
    m_index->setCurrentIndex(current);
    if (current.isValid())
        m_index->scrollTo(current, QAbstractItemView::PositionAtTop);
}

void HelpWindow::showKeyword(const QModelIndex &item)
{
    if (!item.isValid())
        return;
    const QList<QHelpLink> documents = m_engine->documentsForKeyword(item.data().toString());
    if (!documents.isEmpty())
        showPage(documents.first().url);
}

QUrl HelpWindow::currentPage() const { return m_page->source(); }
QString HelpWindow::currentPageTitle() const { return m_page->documentTitle(); }

QString HelpWindow::currentTab() const
{
    if (!m_tabs)
        return {};
    return m_tabs->currentIndex() == 1 ? QStringLiteral("Index") : QStringLiteral("Contents");
}

} // namespace tessaly
