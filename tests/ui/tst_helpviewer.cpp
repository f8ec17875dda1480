// The help viewer: the process-wide slot, the real help window over the built
// help (contents, keyword index, help on help, quit), its links, and a help
// file that cannot be opened.
#include "fakehelp.h"
#include "fakeplatform.h"
#include "platform/appinfo.h"
#include "ui/helpviewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace tessaly;
using namespace tessaly::testing;

#ifndef TESSALY_HELP_BUILT
#define TESSALY_HELP_BUILT 0
#endif

namespace {
const QString kBuiltHelp = QStringLiteral(TESSALY_HELP_FILE);

QString pageName(const QUrl &url) { return url.path().section(QLatin1Char('/'), -1); }

// The pages the help project lists, read from the project itself.
QStringList projectPages()
{
    QFile project(QStringLiteral(TESSALY_HELP_SOURCE) + QStringLiteral("/vendax.qhp"));
    if (!project.open(QIODevice::ReadOnly))
        return {};
    QStringList pages;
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

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void commandCodes()
    {
        QCOMPARE(int(HelpCommand::Quit), 2);
        QCOMPARE(int(HelpCommand::Contents), 3);
        QCOMPARE(int(HelpCommand::HelpOnHelp), 4);
        QCOMPARE(int(HelpCommand::PartialKey), 261);
        QCOMPARE(kHelpFileName, QStringLiteral("vendax.qhc"));
    }

    void slotHoldsTheViewerInUse()
    {
        QVERIFY(dynamic_cast<QtHelpViewer *>(&helpViewer()));
        {
            FakeHelp help;
            QCOMPARE(&helpViewer(), static_cast<HelpViewer *>(&help.viewer));
            helpViewer().command(QStringLiteral("/opt/x/vendax.qhc"), HelpCommand::PartialKey);
            helpViewer().command(QStringLiteral("/opt/x/vendax.qhc"), HelpCommand::Quit);
            QCOMPARE(help.viewer.requests,
                     (QList<HelpRequest>{{"/opt/x/vendax.qhc", HelpCommand::PartialKey},
                                         {"/opt/x/vendax.qhc", HelpCommand::Quit}}));
        }
        QVERIFY(dynamic_cast<QtHelpViewer *>(&helpViewer()));
    }

    void commands_data()
    {
        QTest::addColumn<HelpCommand>("command");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("contents") << HelpCommand::Contents << "Contents" << "index.html" << "Tessaly Help: Contents";
        QTest::newRow("partial key") << HelpCommand::PartialKey << "Index" << "index.html" << "Tessaly Help: Contents";
        QTest::newRow("help on help") << HelpCommand::HelpOnHelp << "Contents" << "using-help.html"
                                      << "Using the help window";
    }

    // Each command opens the window where it should; Quit closes it.
    void commands()
    {
        QFETCH(HelpCommand, command);
        QFETCH(QString, tab);
        QFETCH(QString, page);
        QFETCH(QString, title);
        REQUIRE_HELP();

        FakePlatform platform;
        QtHelpViewer viewer;
        viewer.command(kBuiltHelp, command);
        HelpWindow *window = viewer.window();
        QVERIFY(window);
        QVERIFY(window->isOpen());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessaly Help"));
        QCOMPARE(window->currentTab(), tab);
        QCOMPARE(pageName(window->currentPage()), page);
        QCOMPARE(window->currentPageTitle(), title);
        QVERIFY(window->page()->toPlainText().size() > 200);
        if (command == HelpCommand::PartialKey) {
            QVERIFY(window->keywordField()->text().isEmpty());
            QVERIFY(window->keywordField()->isVisible());
            WAIT_FOR_MODELS(window);
            // An empty keyword lists every keyword, from the top.
            QHelpIndexWidget *index = window->engine()->indexWidget();
            QVERIFY(index->model()->rowCount() > 50);
            QVERIFY(index->model()->match(index->model()->index(0, 0), Qt::DisplayRole, "Vendax.Ini").size() == 1);
        }
        QVERIFY(platform.messages.shown.isEmpty());

        QPointer<HelpWindow> closing = window;
        viewer.command(kBuiltHelp, HelpCommand::Quit);
        QVERIFY(!viewer.window());
        QVERIFY(!closing || !closing->isVisible());
        QTRY_VERIFY(closing.isNull());
    }

    // The window is kept between requests for the same file and follows them.
    void oneWindowFollowsTheRequests()
    {
        REQUIRE_HELP();
        QtHelpViewer viewer;
        viewer.command(kBuiltHelp, HelpCommand::HelpOnHelp);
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(viewer.window() && viewer.window()->isVisible());
        viewer.command(kBuiltHelp, HelpCommand::Quit);
        // Quit with no window open does nothing.
        viewer.command(kBuiltHelp, HelpCommand::Quit);
        QVERIFY(!viewer.window());
    }

    void contentsTree()
    {
        REQUIRE_HELP();
        QtHelpViewer viewer;
        viewer.command(kBuiltHelp, HelpCommand::HelpOnHelp);
        HelpWindow *window = viewer.window();
        WAIT_FOR_MODELS(window);
        QHelpContentModel *contents = window->engine()->contentModel();
        QCOMPARE(contents->rowCount(), 1);
        const QModelIndex top = contents->index(0, 0);
        QCOMPARE(contents->data(top, Qt::DisplayRole).toString(), QStringLiteral("Tessaly Help"));
        QStringList titles;
        for (int row = 0; row < contents->rowCount(top); ++row)
            titles << contents->data(contents->index(row, 0, top), Qt::DisplayRole).toString();
        for (const char *expected : {"The four calculation modes", "Increments", "Printing the Payment Chart",
                                     "The settings file, Vendax.Ini", "Checking for an update",
                                     "Using the help window"})
            QVERIFY2(titles.contains(QLatin1String(expected)), expected);
        // The tree follows the page on show.
        window->showPage(HelpWindow::helpOnHelpPage());
        QTRY_COMPARE(window->engine()->contentWidget()->currentIndex().data().toString(),
                     QStringLiteral("Using the help window"));
        // Clicking a topic in the tree shows it.
        QHelpContentWidget *tree = window->engine()->contentWidget();
        const QModelIndex increments = tree->indexOf(QUrl(QStringLiteral("qthelp://example.orvanta.tessaly/help/increments.html")));
        QVERIFY(increments.isValid());
        emit tree->activated(increments);
        QCOMPARE(pageName(window->currentPage()), QStringLiteral("increments.html"));
    }

    void keywordSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("page");
        QTest::newRow("settings file") << "Vendax" << "settings.html";
        QTest::newRow("print preview") << "print pre" << "printing.html";
        QTest::newRow("term mode") << "Term (" << "mode-term.html";
        QTest::newRow("update center") << "update c" << "update.html";
    }

    // Typing the first letters and Enter show the keyword's topic.
    void keywordSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, page);
        REQUIRE_HELP();
        QtHelpViewer viewer;
        viewer.command(kBuiltHelp, HelpCommand::PartialKey);
        HelpWindow *window = viewer.window();
        WAIT_FOR_MODELS(window);
        QTest::keyClicks(window->keywordField(), typed);
        QTest::keyClick(window->keywordField(), Qt::Key_Return);
        QCOMPARE(pageName(window->currentPage()), page);
    }

    // Every page of the help has a title, and every link on it leads to
    // another page of the help or to one of the program's own addresses.
    void pagesAndLinks_data()
    {
        QTest::addColumn<QString>("page");
        const QStringList pages = projectPages();
        if (pages.isEmpty())
            QTest::newRow("no pages found") << QString();
        for (const QString &page : pages)
            QTest::newRow(qPrintable(page)) << page;
    }
    void pagesAndLinks()
    {
        QFETCH(QString, page);
        REQUIRE_HELP();
        QVERIFY(!page.isEmpty());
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
            const QUrl link = url.resolved(QUrl(match.next().captured(1)));
            if (link.scheme() == QLatin1String("qthelp"))
                QVERIFY2(!engine.fileData(link).isEmpty(), qPrintable(link.toString()));
            else
                QVERIFY2(ownAddresses.contains(link.toString()), qPrintable(link.toString()));
        }
        // No page names a help viewer of another platform or a file we do not ship.
        QVERIFY(!html.contains(QLatin1String(".hlp"), Qt::CaseInsensitive));
    }

    void linksOnPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");   // the page shown afterwards
        QTest::addColumn<QString>("opened"); // what went to the shell
        QTest::newRow("page of the help") << "increments.html" << "increments.html" << "";
        QTest::newRow("web site") << kProductPage << "contact.html" << kProductPage;
        QTest::newRow("mail") << "mailto:" + kSupportMail << "contact.html" << "mailto:" + kSupportMail;
    }
    void linksOnPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(QString, opened);
        REQUIRE_HELP();
        FakePlatform platform;
        QtHelpViewer viewer;
        viewer.command(kBuiltHelp, HelpCommand::Contents);
        HelpWindow *window = viewer.window();
        window->showPage(QUrl(QStringLiteral("qthelp://example.orvanta.tessaly/help/contact.html")));
        emit window->page()->anchorClicked(QUrl(link));
        QCOMPARE(pageName(window->currentPage()), page);
        QCOMPARE(platform.shell.openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void unreadableHelpFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty name") << "empty name";
        QTest::newRow("not a collection") << "garbage";
        QTest::newRow("collection without its pages") << "alone";
    }

    // The viewer itself says that the help cannot be opened, in its own
    // window and without a modal box.
    void unreadableHelpFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QString file = folder.filePath(QStringLiteral("vendax.qhc"));
        if (kind == QLatin1String("empty name")) {
            file.clear();
        } else if (kind == QLatin1String("garbage")) {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write("[LastValues]\nLoan=100000\n");
        } else if (kind == QLatin1String("alone")) {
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
        if (!file.isEmpty())
            QVERIFY(text.contains(QDir::cleanPath(file)));
        QVERIFY(platform.messages.shown.isEmpty());
        // The other requests report the same way, and Quit still closes.
        viewer.command(file, HelpCommand::PartialKey);
        viewer.command(file, HelpCommand::HelpOnHelp);
        QVERIFY(viewer.window() == window && window->isVisible());
        viewer.command(file, HelpCommand::Quit);
        QVERIFY(!viewer.window());
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(file)); // nothing was created in its place
    }
};

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
