// Opens an installed help collection the way the help window does (read-only)
// and checks that its pages, contents and keywords can be read from where it
// lies. Usage: tessaly-helpcheck COLLECTION
#include <QCoreApplication>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QTextStream>
#include <QUrl>

// Problems that leave nothing to query end the run at once, while the checks on the content only
// add to a count, so one run reports all of those that fail. The exit status is 2 for wrong usage,
// 1 for any failure and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 2) {
        out << "usage: tessaly-helpcheck COLLECTION\n";
        return 2;
    }
    const QString collection = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(collection).isFile()) {
        out << "no collection at " << collection << "\n";
        return 1;
    }
    QHelpEngineCore engine(collection);
    // Has to come before setupData, which opens the collection, so that opening does not write to
    // the installed file.
    engine.setReadOnly(true);
    if (!engine.setupData()) {
        out << "cannot open " << collection << ": " << engine.error() << "\n";
        return 1;
    }
    int failures = 0;
    const QString space = QStringLiteral("example.orvanta.tessaly");
    if (!engine.registeredDocumentations().contains(space)) {
        out << "namespace " << space << " not registered\n";
        ++failures;
    }
    for (const char *page : {"index.html", "using-help.html", "settings.html"}) {
        const QUrl url(QStringLiteral("qthelp://%1/help/%2").arg(space, QLatin1String(page)));
        // fileData gives empty data for an unknown URL, so a page that exists but is empty counts
        // as missing too.
        if (engine.fileData(url).isEmpty()) {
            out << "page missing: " << url.toString() << "\n";
            ++failures;
        }
    }
    const QList<QHelpLink> links = engine.documentsForKeyword(QStringLiteral("Vendax.Ini"));
    // Only the first link is judged, and the isEmpty test must precede first(). The leading slash
    // keeps a page named, say, oldsettings.html from matching.
    if (links.isEmpty() || !links.first().url.path().endsWith(QLatin1String("/settings.html"))) {
        out << "keyword Vendax.Ini does not lead to the settings page\n";
        ++failures;
    }
    if (failures == 0)
        out << "help collection readable: " << QFileInfo(collection).absoluteFilePath() << "\n";
    return failures == 0 ? 0 : 1;
}
