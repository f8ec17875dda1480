// The help viewer: the process-wide slot, the real help window over the built
// help (contents, keyword index, help on help, quit), its links, and a help
// file that cannot be opened.
#include "fakehelp.h"
#include "fakeplatform.h"
#include "grid/loangrid.h"
#include "branding/branding.h"
#include "ui/disclaimerwindow.h"
#include "help/helpindex.h"
#include "help/helpviewerfactory.h"
#include "help/helpwindow.h"
#include "platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace tessaly;
using namespace tessaly::testing;

#ifndef TESSALY_HELP_BUILT
// When the build does not define this, the help counts as not built: REQUIRE_HELP then skips the
// tests that read it, while those of the file name, the slot, the keyword rule and most of the
// unreadable files still run.
#define TESSALY_HELP_BUILT 0
#endif

namespace {
const QString kBuiltHelp = QStringLiteral(TESSALY_HELP_FILE);

// A help window of the process, if any.
HelpWindow *findHelpWindow()
{
    // Hidden windows are in this list too, so a window prepared out of sight would also be found.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<HelpWindow *>(top))
            return window;
    return nullptr;
}

// The part after the last slash, so ".../help/increments.html" gives "increments.html". A fragment
// is not part of the path, so a link into the middle of a page compares as that page.
QString pageName(const QUrl &url) { return url.path().section(QLatin1Char('/'), -1); }

// The page of the topic the contents tree has current.
QString currentTopicPage(HelpWindow *window)
{
    const QModelIndex current = window->engine()->contentWidget()->currentIndex();
    // Without a current topic there is no item to ask for its address. The text in brackets equals
    // no page name, so the comparison in the test fails and prints the reason.
    if (!current.isValid())
        return QStringLiteral("(no current topic)");
    return pageName(window->engine()->contentModel()->contentItemAt(current)->url());
}

// Reads the model the list shows, so after typing in the keyword field this gives the narrowed
// list, in the order the user sees.
QStringList listedKeywords(HelpWindow *window)
{
    QStringList keywords;
    QAbstractItemModel *model = window->keywordList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        keywords << model->index(row, 0).data().toString();
    return keywords;
}

// A click with the mouse in the middle of a row of a list or tree.
void clickItem(QAbstractItemView *view, const QModelIndex &item)
{
    // The scroll comes first because visualRect gives the row's place at the current scroll
    // position; a row out of sight would be clicked outside the viewport. The view takes its mouse
    // events on the viewport, in the same coordinates.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

// A click on the first link of the page shown that leads to href.
bool clickLink(QTextBrowser *page, const QString &href)
{
    // A text block is made of fragments, each of one character format, and a link is a fragment
    // whose format carries the address. That address is compared as the page writes it, such as
    // "printing.html", not as a full URL.
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(page->document());
            // The middle of the link, away from its edges: a fragment at position 40 with 11
            // characters puts the cursor at 45.
            cursor.setPosition(part.position() + part.length() / 2);
            page->setTextCursor(cursor);
            // The page must be scrolled before cursorRect is asked, because the rectangle is
            // relative to the visible part of the page.
            page->ensureCursorVisible();
            const QPoint middle = page->cursorRect(cursor).center();
            QTest::mousePress(page->viewport(), Qt::LeftButton, {}, middle);
            QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, middle);
            // True says that the link was found and clicked, not that it led anywhere; the callers
            // check the page shown afterwards.
            return true;
        }
    }
    return false;
}

// The pages the help project lists, read from the project itself.
QStringList projectPages()
{
    QFile project(QStringLiteral(TESSALY_HELP_SOURCE) + QStringLiteral("/vendax.qhp"));
    // An empty list stands for a project that cannot be read; pagesAndLinks_data turns it into a
    // row of its own instead of a test without rows.
    if (!project.open(QIODevice::ReadOnly))
        return {};
    QStringList pages;
    // Takes the entries that end in .html, so pictures or style sheets listed in the project are
    // not tested as pages.
    const QRegularExpression file(QStringLiteral("<file>([^<]+\\.html)</file>"));
    for (auto match = file.globalMatch(QString::fromUtf8(project.readAll())); match.hasNext();)
        pages << match.next().captured(1);
    return pages;
}
} // namespace

// Skips a test that needs the built help when this build has none; a build
// that has it must have produced it.
#define REQUIRE_HELP()                                                                                             \
    do {                                                                                                           \
        if (!TESSALY_HELP_BUILT)                                                                                   \
            QSKIP("the help is not part of this build");                                                          \
        QVERIFY2(QFile::exists(kBuiltHelp), qPrintable(kBuiltHelp));                                               \
    } while (false)

// The contents tree and the keyword index are filled in the background.
#define WAIT_FOR_MODELS(window)                                                                                    \
    do {                                                                                                           \
        QHelpEngine *engine_ = (window)->engine();                                                                 \
        QTRY_VERIFY(!engine_->contentModel()->isCreatingContents() && engine_->contentModel()->rowCount() > 0);    \
        QTRY_VERIFY(!engine_->indexModel()->isCreatingIndex() && engine_->indexModel()->rowCount() > 0);           \
    } while (false)

// Most tests here give commands to a QtHelpViewer of their own, act on its window with simulated
// keys and clicks, and read back the page, the tab, the keyword list or the tree's current topic.
// A FakePlatform, where there is one, records message boxes and opened addresses instead of
// showing them. What reads the tree or the keyword list waits with WAIT_FOR_MODELS first, as both
// may still be empty when the window is up. The viewer slot belongs to the process:
// slotHoldsTheViewerInUse checks it before a factory is named, so no test ahead of it may name
// one.
class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void helpFileName();
    void slotHoldsTheViewerInUse();
    void commands_data();
    void commands();
    void oneWindowFollowsTheRequests();
    void contentsTree();
    void treeFollowsForwardMoves();
    void contentsTitlesFit();
    void keywordMatches_data();
    void keywordMatches();
    void keywordSearch_data();
    void keywordSearch();
    void windowKeys_data();
    void windowKeys();
    void keywordDoubleClick();
    void disclaimerPage();
    void pagesAndLinks_data();
    void pagesAndLinks();
    void modeExamples_data();
    void modeExamples();
    void linksOnPages_data();
    void linksOnPages();
    void helpFilesPutBack_data();
    void helpFilesPutBack();
    void unreadableHelpFile_data();
    void unreadableHelpFile();
};

void TestHelpViewer::helpFileName() { QCOMPARE(kHelpFileName, QStringLiteral("vendax.qhc")); }

void TestHelpViewer::slotHoldsTheViewerInUse()
{
    // Until the program names its viewer, help commands go nowhere.
    QVERIFY(!dynamic_cast<QtHelpViewer *>(&Platform::helpViewer()));
    // The path is that of the built help, so a viewer already in the slot would have a file to
    // open and its window would be found below.
    Platform::helpViewer().command(kBuiltHelp, HelpCommand::Contents);
    QVERIFY(!findHelpWindow());
    Platform::setHelpViewerFactory(makeHelpViewer);
    QVERIFY(dynamic_cast<QtHelpViewer *>(&Platform::helpViewer()));
    {
        // The fake takes the slot for as long as it lives. The path need not exist, since the
        // requests are just recorded, in order and unchanged; after the closing brace the real
        // viewer must be back.
        FakeHelp help;
        QCOMPARE(&Platform::helpViewer(), static_cast<HelpViewer *>(&help.viewer));
        Platform::helpViewer().command(QStringLiteral("/opt/x/vendax.qhc"), HelpCommand::PartialKey);
        Platform::helpViewer().command(QStringLiteral("/opt/x/vendax.qhc"), HelpCommand::Quit);
        QCOMPARE(help.viewer.requests,
                 (QList<HelpRequest>{{"/opt/x/vendax.qhc", HelpCommand::PartialKey},
                                     {"/opt/x/vendax.qhc", HelpCommand::Quit}}));
    }
    QVERIFY(dynamic_cast<QtHelpViewer *>(&Platform::helpViewer()));
}

void TestHelpViewer::commands_data()
{
    QTest::addColumn<HelpCommand>("command");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // Each also as the first request to a window prepared out of sight.
    QTest::addColumn<bool>("prepared");
    for (const bool prepared : {false, true}) {
        // The return type is spelled out because a lambda would otherwise return by value, and
        // QTestData cannot be copied; the values streamed in must reach the row itself.
        const auto row = [prepared](const char *name) -> QTestData & {
            return QTest::newRow(prepared ? qPrintable(QStringLiteral("%1, prepared").arg(QLatin1String(name))) : name);
        };
        row("contents") << HelpCommand::Contents << "Contents" << "index.html" << "Tessaly Help: Contents"
                        << prepared;
        // The index tab is opened without choosing a page, so the page beside it is the one a new
        // window starts with.
        row("partial key") << HelpCommand::PartialKey << "Index" << "index.html" << "Tessaly Help: Contents"
                           << prepared;
        row("help on help") << HelpCommand::HelpOnHelp << "Contents" << "using-help.html"
                            << "Using the help window" << prepared;
        row("the schedule") << HelpCommand::Schedule << "Contents" << "amortization.html"
                            << "The amortization schedule" << prepared;
    }
}

// Each command opens the window where it should; Quit closes it.
void TestHelpViewer::commands()
{
    QFETCH(HelpCommand, command);
    QFETCH(QString, tab);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(bool, prepared);
    REQUIRE_HELP();

    FakePlatform platform;
    QtHelpViewer viewer;
    if (prepared) {
        // Preparing builds the window and loads the contents page without showing it, so that the
        // first command has less to do.
        viewer.prepare(kBuiltHelp);
        QVERIFY(viewer.window());
        QVERIFY(!viewer.window()->isVisible());
        QCOMPARE(pageName(viewer.window()->currentPage()), QStringLiteral("index.html"));
    }
    // Null in the rows that are not prepared. Taken before the command, so it can prove that the
    // command shows this window rather than a second one.
    QPointer<HelpWindow> preparedWindow = viewer.window();
    viewer.command(kBuiltHelp, command);
    HelpWindow *window = viewer.window();
    QVERIFY(window);
    // The prepared window is the one shown.
    QVERIFY(!prepared || window == preparedWindow);
    // Open means that the help file could be read, visible that the window is on the screen; a
    // window that reports a problem is visible but not open.
    QVERIFY(window->isOpen());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tessaly Help"));
    QCOMPARE(window->currentTab(), tab);
    QCOMPARE(pageName(window->currentPage()), page);
    QCOMPARE(window->currentPageTitle(), title);
    QVERIFY(window->page()->toPlainText().size() > 200);
    // The first page the user sees has nothing to go back to.
    QVERIFY(!window->page()->isBackwardAvailable());
    // The hard case is the prepared window asked for help on help: it had index.html loaded out of
    // sight, and that page must not remain as a step back to something the user never saw.
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("backAction"))->isEnabled());
    if (command == HelpCommand::PartialKey) {
        QVERIFY(window->keywordField()->text().isEmpty());
        QVERIFY(window->keywordField()->isVisible());
        // The keyword list is filled in the background, so counting its rows straight after the
        // command could find none.
        WAIT_FOR_MODELS(window);
        // An empty keyword lists every keyword, from the top.
        QTRY_VERIFY(listedKeywords(window).size() > 50);
        QVERIFY(listedKeywords(window).contains(QStringLiteral("Vendax.Ini")));
        QCOMPARE(window->keywordList()->currentIndex().row(), 0);
    }
    QVERIFY(platform.messages.shown.isEmpty());

    // The viewer lets go of the window at once, but the window itself may be deleted later, from
    // the event loop. Directly after Quit it is therefore either gone or hidden, and the last
    // check turns the loop until it is gone.
    QPointer<HelpWindow> closing = window;
    viewer.command(kBuiltHelp, HelpCommand::Quit);
    QVERIFY(!viewer.window());
    QVERIFY(!closing || !closing->isVisible());
    QTRY_VERIFY(closing.isNull());
}

// The window is kept between requests for the same file and follows them.
void TestHelpViewer::oneWindowFollowsTheRequests()
{
    REQUIRE_HELP();
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::HelpOnHelp);
    // The address is kept to compare with: the same address after the next commands means that the
    // window was reused.
    HelpWindow *window = viewer.window();
    viewer.command(kBuiltHelp, HelpCommand::PartialKey);
    QCOMPARE(viewer.window(), window);
    QCOMPARE(window->currentTab(), QStringLiteral("Index"));
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("using-help.html")); // the index leaves the page
    viewer.command(kBuiltHelp, HelpCommand::Contents);
    QCOMPARE(viewer.window(), window);
    QCOMPARE(window->currentTab(), QStringLiteral("Contents"));
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("index.html"));

    // Closed by the user, it comes back on the next request.
    window->close();
    QVERIFY(!window->isVisible());
    viewer.command(kBuiltHelp, HelpCommand::Contents);
    QVERIFY(viewer.window() && viewer.window()->isVisible());

    // Quit and a new request in the same turn of the event loop.
    viewer.command(kBuiltHelp, HelpCommand::Quit);
    viewer.command(kBuiltHelp, HelpCommand::Contents);
    QVERIFY(viewer.window() && viewer.window()->isVisible());
    // Deferred deletions normally wait for the return to the event loop. Delivering them here
    // makes the window that was quit really go, and shows that the viewer does not lose the newly
    // requested one with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(viewer.window() && viewer.window()->isVisible());
    viewer.command(kBuiltHelp, HelpCommand::Quit);
    // Quit with no window open does nothing.
    viewer.command(kBuiltHelp, HelpCommand::Quit);
    QVERIFY(!viewer.window());
}

void TestHelpViewer::contentsTree()
{
    REQUIRE_HELP();
    QtHelpViewer viewer;
    // Starts on a page other than the contents, and before the tree is filled, so the check of the
    // current topic below also covers a topic that could not be marked until the tree was ready.
    viewer.command(kBuiltHelp, HelpCommand::HelpOnHelp);
    HelpWindow *window = viewer.window();
    WAIT_FOR_MODELS(window);
    QHelpContentModel *contents = window->engine()->contentModel();
    // The tree has a single root that carries the name of the help, and the topics hang below it.
    QCOMPARE(contents->rowCount(), 1);
    const QModelIndex top = contents->index(0, 0);
    QCOMPARE(contents->data(top, Qt::DisplayRole).toString(), QStringLiteral("Tessaly Help"));
    QStringList titles;
    for (int row = 0; row < contents->rowCount(top); ++row)
        titles << contents->data(contents->index(row, 0, top), Qt::DisplayRole).toString();
    // These titles must be among the topics; further ones do not fail the test. Only the root's
    // direct children were collected, so each of these must stand at the first level.
    for (const char *expected : {"The four calculation modes", "Increments", "Printing the Payment Chart",
                                 "The amortization schedule",
                                 "The settings file, Vendax.Ini", "Checking for an update",
                                 "Using the help window"})
        QVERIFY2(titles.contains(QLatin1String(expected)), expected);
    QCOMPARE(currentTopicPage(window), QStringLiteral("using-help.html"));

    // One click on a topic shows it; the arrow in front of a topic only
    // opens its branch.
    QHelpContentWidget *tree = window->engine()->contentWidget();
    // The tree finds a topic by its full address, made of the help's namespace, its virtual folder
    // and the file name, not by the file name alone.
    const QModelIndex increments = tree->indexOf(QUrl(QStringLiteral("qthelp://example.orvanta.tessaly/help/increments.html")));
    QVERIFY(increments.isValid());
    clickItem(tree, increments);
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("increments.html"));
    QCOMPARE(currentTopicPage(window), QStringLiteral("increments.html"));
    // The topic just before Increments is the group of the modes. The test depends on that order
    // in the contents, and the next check stops it if the neighbour has no branch.
    const QModelIndex modes = increments.siblingAtRow(increments.row() - 1);
    QVERIFY(tree->model()->hasChildren(modes));
    QVERIFY(!tree->isExpanded(modes));
    const QRect modesRow = tree->visualRect(modes);
    // The row's rectangle starts right of its indentation, and the arrow is drawn in the last step
    // of it. With a left edge of 40 and an indentation of 20 the click lands at 30, in the middle
    // of the arrow's place.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(modesRow.left() - tree->indentation() / 2, modesRow.center().y()));
    QTRY_VERIFY(tree->isExpanded(modes));
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("increments.html"));
    // A member of a group that shares the group's page keeps the highlight.
    const QModelIndex firstMode = tree->model()->index(0, 0, modes);
    // The first mode and its group both lead to mode-payment.html. A tree that looked the topic up
    // again by its page could jump to the group, so the index is compared here and not the page.
    clickItem(tree, firstMode);
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("mode-payment.html"));
    QCOMPARE(tree->currentIndex(), firstMode);
    // Enter on the current topic shows it too.
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("mode-loan.html"));
    QCOMPARE(currentTopicPage(window), QStringLiteral("mode-loan.html"));
}

// After every move to another page the tree's current topic is that page.
void TestHelpViewer::treeFollowsForwardMoves()
{
    REQUIRE_HELP();
    FakePlatform platform;
    QtHelpViewer viewer;
    // Opened at the index because the first move types into the keyword field.
    viewer.command(kBuiltHelp, HelpCommand::PartialKey);
    HelpWindow *window = viewer.window();
    WAIT_FOR_MODELS(window);
    // Each move, then the page it shows, in the browser and in the tree.
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("helpToolbar"));
    auto button = [&](const char *action) {
        // The returned lambda is called after this one has ended, so it copies the action's name
        // and the pointers instead of referring to them. The toolbar's button is looked up at each
        // click.
        return [=] {
            QTest::mouseClick(toolbar->widgetForAction(window->findChild<QAction *>(QLatin1String(action))),
                              Qt::LeftButton);
        };
    };
    // The order counts, as each move starts from the page the one before it left. Back leads from
    // printing.html to index.html because the link was followed from there, and Forward has a page
    // to go to only after that Back.
    const QList<std::pair<std::function<void()>, QString>> moves{
        {[&] {
             QTest::keyClicks(window->keywordField(), QStringLiteral("Vendax"));
             QTest::keyClick(window->keywordField(), Qt::Key_Return);
         },
         "settings.html"},
        {[&] { viewer.command(kBuiltHelp, HelpCommand::HelpOnHelp); }, "using-help.html"},
        {button("contentsAction"), "index.html"},
        {[&] { QVERIFY(clickLink(window->page(), QStringLiteral("printing.html"))); }, "printing.html"},
        {button("backAction"), "index.html"},
        {button("forwardAction"), "printing.html"},
    };
    for (const auto &[move, page] : moves) {
        move();
        // Both places are checked after each move, since the browser can change its page without
        // the tree following.
        QCOMPARE(pageName(window->currentPage()), page);
        QCOMPARE(currentTopicPage(window), page);
    }
}

// At the window's first size every topic's title is shown whole, also
// those of the branches not yet open.
void TestHelpViewer::contentsTitlesFit()
{
    REQUIRE_HELP();
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::Contents);
    HelpWindow *window = viewer.window();
    // The layout has its real sizes once the window is on the screen; widths measured earlier
    // would say nothing.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    WAIT_FOR_MODELS(window);
    QHelpContentWidget *tree = window->engine()->contentWidget();
    QTRY_VERIFY(tree->width() > 240);
    // Items in closed branches have no rectangle, so all branches are opened before measuring.
    tree->expandAll();
    QStyleOptionViewItem option;
    option.initFrom(tree);
    int checked = 0;
    // Held in a std::function because the check calls itself for the children of each item, which
    // a plain lambda cannot do by its own name.
    const std::function<void(const QModelIndex &)> check = [&](const QModelIndex &parent) {
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            const QModelIndex item = tree->model()->index(row, 0, parent);
            // The right end of a title is its left edge, indentation included, plus the width the
            // delegate asks for. A title at 40 that needs 180 ends at 220 and fits a viewport of
            // 250.
            const int right = tree->visualRect(item).left() + tree->itemDelegateForIndex(item)->sizeHint(option, item).width();
            QVERIFY2(right <= tree->viewport()->width(),
                     qPrintable(item.data().toString() + QStringLiteral(" ends at %1 of %2").arg(right).arg(tree->viewport()->width())));
            ++checked;
            check(item);
        }
    };
    check(QModelIndex());
    // An empty or half-filled tree would pass the loop without a single comparison, so a least
    // number of topics is required.
    QVERIFY(checked > 15);
    // The page keeps most of the window.
    QVERIFY(window->page()->width() > window->width() / 2);
}

// The rows fix the rule of the search: what is typed, without blanks in front, must match the
// keyword from the start of one of its words, upper and lower case being equal. A word starts at
// the beginning and after a blank, a dot or a bracket.
void TestHelpViewer::keywordMatches_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("listed");
    QTest::newRow("nothing typed") << "Update Center" << "" << true;
    QTest::newRow("start of the keyword") << "Update Center" << "upd" << true;
    QTest::newRow("start of a later word") << "annual interest rate" << "rate" << true;
    // "ate" does occur in "rate", but not at the start of a word, so a plain search for the text
    // would give the wrong answer here.
    QTest::newRow("inside a word") << "annual interest rate" << "ate" << false;
    QTest::newRow("inside the first word") << "Update Center" << "date" << false;
    QTest::newRow("after a dot") << "Vendax.Ini" << "ini" << true;
    QTest::newRow("after a bracket") << "Term (months)" << "mon" << true;
    QTest::newRow("over a blank") << "print preview" << "print pre" << true;
    // The blank at the end is part of what was typed and is not cut off, unlike blanks in front:
    // "printer" goes on with "e" where a blank is wanted.
    QTest::newRow("blank ends the word") << "printer" << "print " << false;
    QTest::newRow("blanks in front") << "Vendax.Ini" << "  vend" << true;
    QTest::newRow("longer than the keyword") << "Copy" << "Copying" << false;
    // Punctuation is compared like any other character, so a match may also start at the bracket
    // itself and not just at the letter behind it.
    QTest::newRow("punctuation typed") << "PMT (P & I)" << "(p" << true;
}

void TestHelpViewer::keywordMatches()
{
    QFETCH(QString, keyword);
    QFETCH(QString, typed);
    QFETCH(bool, listed);
    // Written with its namespace because the test method of the same name hides the function
    // inside the class.
    QCOMPARE(tessaly::keywordMatches(keyword, typed), listed);
}

void TestHelpViewer::keywordSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("page"); // after Enter
    QTest::newRow("settings file") << "Vendax" << QStringList{"Vendax.Ini"} << "Vendax.Ini" << "settings.html";
    QTest::newRow("print preview") << "print pre" << QStringList{"print preview"} << "print preview"
                                   << "printing.html";
    QTest::newRow("term mode") << "Term (" << QStringList{"Term (months)"} << "Term (months)" << "mode-term.html";
    QTest::newRow("update center") << "update c" << QStringList{"Update Center"} << "Update Center"
                                   << "update.html";
    QTest::newRow("disclaimer") << "discl" << QStringList{"Disclaimer"} << "Disclaimer" << "disclaimer.html";
    // Nothing matches, so no keyword is current, and Enter must leave the page the window opened
    // with.
    QTest::newRow("inside words only") << "ate" << QStringList{} << "" << "index.html";
    // All four keywords have a word that starts with "rate", and they stay in alphabetical order
    // without regard to case. The current one is "Rates", the last, because it begins with the
    // typed text itself; so the choice is not simply the first row.
    QTest::newRow("later words")
        << "rate" << QStringList{"annual interest rate", "Increment Interest Rates By", "interest rates", "Rates"}
        << "Rates" << "mode-rate.html";
    // Neither keyword begins with "chart", so the choice falls back to the first one listed.
    QTest::newRow("only later words") << "chart" << QStringList{"balance chart", "Payment Chart"}
                                      << "balance chart" << "extra-payments.html";
    // Here both keywords begin with the typed text, and the first of them is taken.
    QTest::newRow("amortization") << "amortiz" << QStringList{"amortization", "amortization schedule"}
                                  << "amortization" << "amortization.html";
    QTest::newRow("extra payment") << "extra p" << QStringList{"extra payment"} << "extra payment"
                                   << "extra-payments.html";
    QTest::newRow("prepayment") << "prepay" << QStringList{"prepayment"} << "prepayment" << "extra-payments.html";
    QTest::newRow("payoff date") << "payoff" << QStringList{"payoff date"} << "payoff date" << "extra-payments.html";
}

// Typing the first letters narrows the list; Enter shows the topic of
// the current keyword.
void TestHelpViewer::keywordSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    QFETCH(QString, page);
    REQUIRE_HELP();
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::PartialKey);
    HelpWindow *window = viewer.window();
    WAIT_FOR_MODELS(window);
    // The text is sent key by key, so the list is narrowed again after each letter, as it is for a
    // user.
    QTest::keyClicks(window->keywordField(), typed);
    QCOMPARE(listedKeywords(window), listed);
    // With an empty list the current index is invalid and its text is empty, which is what the row
    // without matches expects.
    QCOMPARE(window->keywordList()->currentIndex().data().toString(), current);
    QTest::keyClick(window->keywordField(), Qt::Key_Return);
    QCOMPARE(pageName(window->currentPage()), page);
    // Clearing the text lists every keyword again.
    window->keywordField()->clear();
    QVERIFY(listedKeywords(window).size() > 50);
}

// The keys of the window: Esc and Ctrl+W close it, a click on a tab puts
// the keys into that tab, the arrow and Page keys in the keyword field
// move the list's choice.
void TestHelpViewer::windowKeys_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Ctrl+W") << "Ctrl+W";
    QTest::newRow("a click on the Index tab") << "index tab";
    QTest::newRow("a click on the Contents tab") << "contents tab";
    QTest::newRow("Down and Up in the keyword field") << "arrows";
}

void TestHelpViewer::windowKeys()
{
    QFETCH(QString, what);
    REQUIRE_HELP();
    QtHelpViewer viewer;
    // The contents tab is shown first in all rows but the one of the arrow keys, which needs the
    // keyword field to have the focus.
    viewer.command(kBuiltHelp, what == QLatin1String("arrows") ? HelpCommand::PartialKey : HelpCommand::Contents);
    HelpWindow *window = viewer.window();
    // Without an active window the application has no focus widget, and the keys below would have
    // no receiver.
    QVERIFY(QTest::qWaitForWindowActive(window));
    WAIT_FOR_MODELS(window);
    // Keys go to whatever has the focus after opening, not to the window itself, so Esc and Ctrl+W
    // are tested from where a user would press them.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (what == QLatin1String("Esc") || what == QLatin1String("Ctrl+W")) {
        if (what == QLatin1String("Esc"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else
            QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
    } else if (what.endsWith(QLatin1String("tab"))) {
        const int tab = what.startsWith(QLatin1String("index")) ? 1 : 0;
        // The window opened on Contents, so a click on that tab would change nothing; the other
        // tab is brought to the front first.
        if (tab == 0)
            window->tabs()->setCurrentIndex(1);
        QTabBar *bar = window->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCOMPARE(window->tabs()->currentIndex(), tab);
        // The cast gives both branches of the choice one common type, as the keyword field and the
        // tree are different classes.
        QWidget *expected = tab == 1 ? static_cast<QWidget *>(window->keywordField())
                                     : window->engine()->contentWidget();
        // The focus may move after the click has been handled, so the comparison is repeated for a
        // while.
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        if (tab == 1) {
            // Sent to the focus widget and not to the field, so the text arrives only if the click
            // really handed the keyboard over.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zoo"));
            QCOMPARE(window->keywordField()->text(), QStringLiteral("zoo"));
        }
    } else {
        QCOMPARE(QApplication::focusWidget(), window->keywordField());
        QCOMPARE(window->keywordList()->currentIndex().row(), 0);
        QTest::keyClick(window->keywordField(), Qt::Key_Down);
        QTest::keyClick(window->keywordField(), Qt::Key_Down);
        // From row 0 two steps down lead to row 2, and the step up further below leads back to row
        // 1.
        QCOMPARE(window->keywordList()->currentIndex().row(), 2);
        // A view keeps the current row and the selected rows apart; without the selection the user
        // would not see which keyword Enter is going to open.
        QVERIFY(window->keywordList()->selectionModel()->isSelected(window->keywordList()->currentIndex()));
        QTest::keyClick(window->keywordField(), Qt::Key_Up);
        QCOMPARE(window->keywordList()->currentIndex().row(), 1);
        // The arrows move the choice in the list while the focus stays in the field, so typing can
        // go on.
        QCOMPARE(QApplication::focusWidget(), window->keywordField());
        // Enter shows the topic of the keyword chosen so.
        const QString keyword = window->keywordList()->currentIndex().data().toString();
        QTest::keyClick(window->keywordField(), Qt::Key_Return);
        // Checked first because taking the first entry of an empty list is not allowed. A keyword
        // can belong to several pages, and Enter opens the first one.
        QVERIFY(!window->engine()->documentsForKeyword(keyword).isEmpty());
        QCOMPARE(window->currentPage(), window->engine()->documentsForKeyword(keyword).first().url);
    }
}

// A double click on a keyword shows its topic.
void TestHelpViewer::keywordDoubleClick()
{
    REQUIRE_HELP();
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::PartialKey);
    HelpWindow *window = viewer.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    WAIT_FOR_MODELS(window);
    // Narrows the list so that its first row is the keyword to be clicked.
    QTest::keyClicks(window->keywordField(), QStringLiteral("zoom"));
    QListView *list = window->keywordList();
    const QPoint middle = list->visualRect(list->model()->index(0, 0)).center();
    // A double click as the mouse delivers it: press, release, then the
    // second press that is the double click, and its release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("printing.html"));
}

// The keyword Disclaimer leads to a page that gives the Disclaimer
// window's own words.
void TestHelpViewer::disclaimerPage()
{
    REQUIRE_HELP();
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::PartialKey);
    HelpWindow *window = viewer.window();
    WAIT_FOR_MODELS(window);
    QTest::keyClicks(window->keywordField(), QStringLiteral("Disclaimer"));
    QTest::keyClick(window->keywordField(), Qt::Key_Return);
    // Runs of blanks and line breaks become one blank on both sides, so the words are compared and
    // not the way page and label wrap them.
    const QString shown = window->page()->toPlainText().simplified();
    // The window is never shown; its labels have their text as soon as it is built.
    DisclaimerWindow disclaimer;
    const QList<QLabel *> labels = disclaimer.findChildren<QLabel *>();
    int found = 0;
    for (QLabel *label : labels) {
        // Short labels, such as captions, are not part of the wording the page has to repeat.
        if (label->text().size() < 40)
            continue;
        QVERIFY2(shown.contains(label->text().simplified()), qPrintable(label->text()));
        ++found;
    }
    // The exact number keeps the loop from passing with nothing compared. Whoever adds or removes
    // a long paragraph in the window must change it here as well as on the page.
    QCOMPARE(found, 3);
}

// Every page of the help has a title, and every link on it leads to
// another page of the help or to one of the program's own addresses.
void TestHelpViewer::pagesAndLinks_data()
{
    QTest::addColumn<QString>("page");
    const QStringList pages = projectPages();
    // The row carries an empty page name, which pagesAndLinks refuses, so an unreadable project
    // shows up as a failure where the help is built.
    if (pages.isEmpty())
        QTest::newRow("no pages found") << QString();
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

void TestHelpViewer::pagesAndLinks()
{
    QFETCH(QString, page);
    REQUIRE_HELP();
    QVERIFY(!page.isEmpty());
    // The pages are read straight from the help file, without a window. Read-only is set before
    // setupData, so the opening leaves alone the file that the other tests share.
    QHelpEngineCore engine(kBuiltHelp);
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    const QUrl url(QStringLiteral("qthelp://example.orvanta.tessaly/help/") + page);
    const QString html = QString::fromUtf8(engine.fileData(url));
    QVERIFY(!html.isEmpty());
    QVERIFY(QRegularExpression(QStringLiteral("<title>[^<]+</title>")).match(html).hasMatch());
    const QStringList ownAddresses{kMakerSite, kProductPage, kSuggestionPage, "mailto:" + kSupportMail,
                                   "mailto:" + kSuggestionMail, "mailto:" + kCommentsMail};
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto match = href.globalMatch(html); match.hasNext();) {
        // A relative link is completed with the page's own address: "printing.html" on
        // ".../help/increments.html" becomes ".../help/printing.html". Full addresses stay as they
        // are.
        const QUrl link = url.resolved(QUrl(match.next().captured(1)));
        // A link inside the help must lead to a file with content. Any other must equal one of the
        // program's addresses to the letter, so a page cannot keep an old one when the constant
        // changes.
        if (link.scheme() == QLatin1String("qthelp"))
            QVERIFY2(!engine.fileData(link).isEmpty(), qPrintable(link.toString()));
        else
            QVERIFY2(ownAddresses.contains(link.toString()), qPrintable(link.toString()));
    }
    // No page names a help viewer of another platform or a file we do not ship.
    QVERIFY(!html.contains(QLatin1String(".hlp"), Qt::CaseInsensitive));
}

// The examples of the mode pages are what the grid shows for them.
void TestHelpViewer::modeExamples_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("page");
    // Columns run from 1 to 7 and rows from 1 to 11 in these examples, so 4 and 6 are the centre,
    // where the inputs stand unchanged: 100000.00 over 30 years at 786.70 a month gives back the
    // 8.750% entered.
    QTest::newRow("rate centre") << CalcMode::Rate << "100000.00" << "8.750" << "30" << "786.70" << 4 << 6 << "8.750%"
                                 << "mode-rate.html";
    QTest::newRow("rate top left") << CalcMode::Rate << "100000.00" << "8.750" << "30" << "786.70" << 1 << 1
                                   << "5.871%" << "mode-rate.html";
    QTest::newRow("rate bottom right") << CalcMode::Rate << "100000.00" << "8.750" << "30" << "786.70" << 7 << 11
                                       << "11.148%" << "mode-rate.html";
    QTest::newRow("rate of five digits") << CalcMode::Rate << "10000.00" << "8.750" << "1" << "1575.00" << 4 << 6
                                         << "137.650%" << "mode-rate.html";
    // The term goes in as years and comes out as months: 30 years are shown as 360.00.
    QTest::newRow("term centre") << CalcMode::Term << "100000.00" << "8.750" << "30" << "786.70" << 4 << 6
                                 << "360.00" << "mode-term.html";
    // A month's interest on 100000 at 8.75% is about 729.17, so a payment of 729.50 repays only
    // some 33 cents at first. That is why the term grows to 1058.60 months, five digits for the
    // cell to hold.
    QTest::newRow("term of five digits") << CalcMode::Term << "100000.00" << "8.750" << "30" << "729.50" << 4 << 6
                                         << "1058.60" << "mode-term.html";
}

void TestHelpViewer::modeExamples()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, loan);
    QFETCH(QString, interest);
    QFETCH(QString, term);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, shown);
    QFETCH(QString, page);
    REQUIRE_HELP();
    LoanInputs inputs;
    inputs.mode = mode;
    inputs.loan = loan;
    inputs.interest = interest;
    inputs.term = term;
    inputs.payment = payment;
    GridModel grid;
    CalcState state;
    // The grid is prepared for the mode before the calculation fills it.
    cleanGrid(grid, mode);
    calculatePaymentTable(inputs, RegionalSettings(), grid, state);
    // Cells may be padded with blanks for their alignment, which the page does not repeat.
    QCOMPARE(grid.cell(column, row).trimmed(), shown);

    QHelpEngineCore engine(kBuiltHelp);
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    const QString html =
        QString::fromUtf8(engine.fileData(QUrl(QStringLiteral("qthelp://example.orvanta.tessaly/help/") + page)));
    // The same text is looked for in the page, so a change in the calculation or its rounding
    // fails here until the help is changed too.
    QVERIFY2(html.contains(shown), qPrintable(shown));
}

void TestHelpViewer::linksOnPages_data()
{
    QTest::addColumn<QString>("via");    // the link followed first from the contents
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");   // the page shown afterwards
    QTest::addColumn<QString>("opened"); // what went to the shell
    // A link within the help changes the page and sends nothing to the shell; the two rows below
    // do the opposite, keeping the page and handing the address over.
    QTest::newRow("page of the help") << "" << "increments.html" << "increments.html" << "";
    QTest::newRow("web site") << "contact.html" << kProductPage << "contact.html" << kProductPage;
    QTest::newRow("mail") << "contact.html" << "mailto:" + kSupportMail << "contact.html" << "mailto:" + kSupportMail;
}

void TestHelpViewer::linksOnPages()
{
    QFETCH(QString, via);
    QFETCH(QString, link);
    QFETCH(QString, page);
    QFETCH(QString, opened);
    REQUIRE_HELP();
    // Put in place before the viewer, so the clicks on outside addresses end in its list and start
    // no browser or mail program.
    FakePlatform platform;
    QtHelpViewer viewer;
    viewer.command(kBuiltHelp, HelpCommand::Contents);
    HelpWindow *window = viewer.window();
    // The links are hit by their position, which is settled once the page has been laid out in a
    // visible window.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (!via.isEmpty()) {
        QVERIFY(clickLink(window->page(), via));
        QCOMPARE(pageName(window->currentPage()), via);
    }
    // Looked for on the page reached through the first link, or on the contents page when there is
    // none.
    QVERIFY2(clickLink(window->page(), link), qPrintable(link));
    QCOMPARE(pageName(window->currentPage()), page);
    QCOMPARE(platform.shell.openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestHelpViewer::helpFilesPutBack_data()
{
    // The user may put the files back with the failed window still open or after closing it; both
    // ways must lead to the working help.
    QTest::addColumn<bool>("closedBetween");
    QTest::newRow("window left open") << false;
    QTest::newRow("window closed") << true;
}

// Help reported missing opens once its files are back, without a restart.
void TestHelpViewer::helpFilesPutBack()
{
    QFETCH(bool, closedBetween);
    REQUIRE_HELP();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("vendax.qhc"));
    FakePlatform platform;
    QtHelpViewer viewer;
    viewer.command(file, HelpCommand::Contents);
    // There is a window although the help could not be opened: it is the one that tells the user
    // so.
    QVERIFY(viewer.window() && !viewer.window()->isOpen());
    if (closedBetween) {
        viewer.window()->close();
        QVERIFY(!viewer.window()->isVisible());
    }
    // Still missing: still said so.
    viewer.command(file, HelpCommand::Contents);
    QVERIFY(viewer.window() && !viewer.window()->isOpen() && viewer.window()->isVisible());
    // Both files are needed: the collection and, beside it, the file with the pages. The
    // collection alone is one of the failures unreadableHelpFile tests.
    QVERIFY(QFile::copy(kBuiltHelp, file));
    QVERIFY(QFile::copy(QFileInfo(kBuiltHelp).dir().filePath(QStringLiteral("vendax.qch")),
                        folder.filePath(QStringLiteral("vendax.qch"))));
    viewer.command(file, HelpCommand::Contents);
    // Asked for again instead of reusing an earlier pointer, as the viewer may have replaced the
    // failed window with a new one.
    HelpWindow *window = viewer.window();
    QVERIFY(window && window->isOpen() && window->isVisible());
    QCOMPARE(pageName(window->currentPage()), QStringLiteral("index.html"));
    // Text from the contents page proves that the pages themselves were read and not just the
    // collection.
    QVERIFY(window->page()->toPlainText().contains(QLatin1String("The four calculation modes")));
    QVERIFY(platform.messages.shown.isEmpty());
    viewer.command(file, HelpCommand::Quit);
    QTRY_VERIFY(!viewer.window());
}

void TestHelpViewer::unreadableHelpFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty name") << "empty name";
    QTest::newRow("not a collection") << "garbage";
    QTest::newRow("collection without its pages") << "alone";
}

// The viewer itself says that the help cannot be opened, in its own
// window and without a modal box.
void TestHelpViewer::unreadableHelpFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("vendax.qhc"));
    if (kind == QLatin1String("empty name")) {
        file.clear();
    } else if (kind == QLatin1String("garbage")) {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Ordinary settings text: the file exists and can be read, but it is not the database a
        // help collection has to be.
        garbage.write("[LastValues]\nLoan=100000\n");
    } else if (kind == QLatin1String("alone")) {
        // Asked for just here, as the other kinds need no built help and are to run in a build
        // without it too.
        REQUIRE_HELP();
        QVERIFY(QFile::copy(kBuiltHelp, file));
    }
    FakePlatform platform;
    QtHelpViewer viewer;
    viewer.command(file, HelpCommand::Contents);
    HelpWindow *window = viewer.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isOpen());
    QVERIFY(!window->problem().isEmpty());
    const QString text = window->page()->toPlainText();
    QVERIFY2(text.contains(QLatin1String("The help file cannot be opened.")), qPrintable(text));
    // The message shows the path in its cleaned form, so it is compared in that form. An empty
    // name leaves no path to look for.
    if (!file.isEmpty())
        QVERIFY(text.contains(QDir::cleanPath(file)));
    QVERIFY(platform.messages.shown.isEmpty());
    // The other requests look for the file again and report the same
    // way, in one window; Quit still closes.
    for (HelpCommand command : {HelpCommand::PartialKey, HelpCommand::HelpOnHelp}) {
        viewer.command(file, command);
        QVERIFY(viewer.window() && viewer.window()->isVisible() && !viewer.window()->isOpen());
        QVERIFY(viewer.window()->page()->toPlainText().contains(QLatin1String("The help file cannot be opened.")));
    }
    // Windows replaced by the repeated requests may still be waiting for their deletion; they are
    // removed now so that the count below sees what is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int shown = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        shown += qobject_cast<HelpWindow *>(top) && top->isVisible();
    QCOMPARE(shown, 1);
    viewer.command(file, HelpCommand::Quit);
    QVERIFY(!viewer.window());
    // Opening a help collection can create the file when it is missing. An empty one left behind
    // would turn a missing help into a damaged one at the next start.
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(file)); // nothing was created in its place
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
