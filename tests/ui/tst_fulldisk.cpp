// Every writer of the program against a full disk: a file size limit
// (setrlimit(RLIMIT_FSIZE), with the SIGXFSZ it sends ignored) stands in for
// the disk, at no room at all, 4 KiB, and one byte less than the content.
// Each must say that it failed, naming the file, and leave the old bytes as
// they were; the grid tool must end with status 1.
#include "filesizelimit.h"
#include "chartfixture.h"
#include "fakeprinterdialogs.h"
#include "mainwindowfixture.h"

#include "grid/amortization.h"
#include "print/chartprinter.h"
#include "print/printpreview.h"
#include "ui/schedulewindow.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

enum class Writer { SettingsAtClose, ScheduleSave, WindowChartPdf, ChartPdf, SchedulePdf, GridOutput, ScheduleOutput };
enum class Limit { Nothing, FourKiB, ContentLessOne };

// The old content of every file replaced: larger than 4 KiB, so that the
// 4 KiB limit falls inside the new content, with a section of the user's own.
QByteArray oldSettings()
{
    QByteArray bytes = "[LastValues]\r\nLoan=120000\r\nInterest=7.5\r\nTerm=25\r\nPayment=900\r\n[Notes]\r\n";
    for (int i = 0; i < 300; ++i)
        bytes += "Line" + QByteArray::number(i) + "=the user's own note number " + QByteArray::number(i) + "\r\n";
    return bytes;
}

const QByteArray kOldFile = "the old file, which must survive\n";

// The window's print button with a PDF file as the printer, and the
// preview's Print pressed.
void printChartFromTheWindow(MainWindowFixture &f, const QString &pdf)
{
    MainWindow &w = *f.window;
    ScriptedPrinterDialogs dialogs;
    dialogs.choose = pdfFile(pdf, QPageSize(QPageSize::Letter));
    w.choosePrinter();
    bool pressed = false;
    duringPreview(w.chartPrinter(), [&](PrintPreview &preview) {
        preview.findChild<QToolButton *>(QStringLiteral("bbPrint"))->click();
        pressed = true;
    });
    w.printChart();
    QVERIFY(pressed);
}

struct ToolRun {
    int exitCode = -1;
    QByteArray err;
};

// The grid tool with standard output into a file, under a file size limit
// (none when limit is negative).
ToolRun runTool(const QStringList &arguments, const QString &outputFile, qint64 limit)
{
    QProcess process;
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    if (limit >= 0) {
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit l{rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_FSIZE, &l);
        });
    }
    process.start(QStringLiteral(TESSALY_GRID_TOOL), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError()};
}

QStringList toolArguments(Writer writer, const QString &path)
{
    switch (writer) {
    case Writer::ChartPdf: return {"--pdf", path};
    case Writer::SchedulePdf: return {"--schedule", "--pdf", path};
    case Writer::GridOutput: return {"--format", "csv"};
    case Writer::ScheduleOutput: return {"--schedule", "--format", "csv"};
    default: return {};
    }
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    void writers_data();
    void writers();
    void standardOutputDevice_data();
    void standardOutputDevice();
    void windowPdfIntoAPipe();
};

void TestFullDisk::writers_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Limit>("limit");
    const std::pair<const char *, Writer> writers[] = {
        {"settings at close", Writer::SettingsAtClose}, {"schedule Save", Writer::ScheduleSave},
        {"chart PDF from the window", Writer::WindowChartPdf},
        {"chart PDF", Writer::ChartPdf},                {"schedule PDF", Writer::SchedulePdf},
        {"grid on standard output", Writer::GridOutput}, {"schedule on standard output", Writer::ScheduleOutput}};
    const std::pair<const char *, Limit> limits[] = {
        {"no room", Limit::Nothing}, {"4 KiB", Limit::FourKiB}, {"one byte short", Limit::ContentLessOne}};
    for (const auto &[writerName, writer] : writers) {
        for (const auto &[limitName, limit] : limits) {
            // The grid's CSV is smaller than 4 KiB: that limit does not stop it.
            if (writer == Writer::GridOutput && limit == Limit::FourKiB)
                continue;
            QTest::addRow("%s, %s", writerName, limitName) << writer << limit;
        }
    }
}

void TestFullDisk::writers()
{
    QFETCH(Writer, writer);
    QFETCH(Limit, limit);
    QTemporaryDir scratch, folder;
    QVERIFY(scratch.isValid() && folder.isValid());
    const Schedule schedule = scheduleForTerm(100000, 8.75, 360);

    // Each writer is first run without a limit: the size of what it writes
    // sets the limit of the row.
    std::function<bool(const QString &path)> write; // in this process: whether it said it failed
    QString target;
    QByteArray old = kOldFile;
    std::unique_ptr<MainWindowFixture> fixture;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScheduleWindow> window;
    qint64 contentSize = 0;
    switch (writer) {
    case Writer::SettingsAtClose: {
        old = oldSettings();
        // A close that changes the loan.
        {
            MainWindowFixture measure;
            measure.writeIni(old);
            MainWindow &w = measure.start();
            measure.typeAndLeave(w.inputPanel()->field(LoanField::Loan), QStringLiteral("150000.00"));
            w.close();
            QVERIFY(measure.platform.messages.shown.isEmpty());
            QVERIFY(measure.readIni().contains("Loan=150000\r\n"));
            contentSize = measure.readIni().size();
        }
        fixture = std::make_unique<MainWindowFixture>();
        fixture->writeIni(old);
        target = fixture->iniPath();
        MainWindow &w = fixture->start();
        fixture->typeAndLeave(w.inputPanel()->field(LoanField::Loan), QStringLiteral("150000.00"));
        write = [&, window = &w](const QString &) {
            window->close();
            const auto &shown = fixture->platform.messages.shown;
            return shown.size() == 1 && shown[0].text.startsWith(QStringLiteral("Unable to write to %1: File too large.").arg(target));
        };
        break;
    }
    case Writer::ScheduleSave:
        platform = std::make_unique<FakePlatform>();
        window = std::make_unique<ScheduleWindow>(nullptr);
        window->setSchedule(schedule, RegionalSettings());
        contentSize = scheduleCsv(schedule).toUtf8().size();
        target = folder.filePath(QStringLiteral("schedule.csv"));
        write = [&](const QString &path) {
            platform->files.answerPath = path;
            window->saveButton->click();
            const auto &shown = platform->messages.shown;
            return shown.size() == 1
                && shown[0].text == QStringLiteral("The schedule could not be saved to %1: File too large.").arg(path);
        };
        break;
    case Writer::WindowChartPdf: {
        fixture = std::make_unique<MainWindowFixture>();
        fixture->start();
        const QString measured = scratch.filePath(QStringLiteral("measure.pdf"));
        printChartFromTheWindow(*fixture, measured);
        QVERIFY(fixture->platform.messages.shown.isEmpty());
        contentSize = QFileInfo(measured).size();
        target = folder.filePath(QStringLiteral("window.pdf"));
        write = [&](const QString &path) {
            printChartFromTheWindow(*fixture, path);
            const auto &shown = fixture->platform.messages.shown;
            return shown.size() == 1
                && shown[0].text == QStringLiteral("An unidentified error has occurred.\n"
                                                   "Cannot write the chart to %1: File too large.").arg(path);
        };
        break;
    }
    case Writer::ChartPdf:
    case Writer::SchedulePdf: {
        const QString measured = scratch.filePath(QStringLiteral("measure.pdf"));
        QCOMPARE(runTool(toolArguments(writer, measured), QString(), -1).exitCode, 0);
        contentSize = QFileInfo(measured).size();
        target = folder.filePath(QStringLiteral("document.pdf"));
        break;
    }
    case Writer::GridOutput:
    case Writer::ScheduleOutput: {
        const QString measured = scratch.filePath(QStringLiteral("measure.out"));
        QCOMPARE(runTool(toolArguments(writer, QString()), measured, -1).exitCode, 0);
        contentSize = QFileInfo(measured).size();
        target = folder.filePath(QStringLiteral("output.csv"));
        old.clear(); // the shell's ">" empties the file before the tool starts
        break;
    }
    }
    QVERIFY(contentSize > 0);
    const qint64 bytes = limit == Limit::Nothing ? 0 : limit == Limit::FourKiB ? 4096 : contentSize - 1;
    QVERIFY2(bytes < contentSize, "the limit would not stop the write");
    if (writer != Writer::SettingsAtClose)
        QVERIFY(writeFile(target, old));

    if (write) {
        bool reported = false;
        {
            const FileSizeLimit full{qint64(bytes)};
            reported = write(target);
        }
        // A PDF holds the time it was made, and its compressed streams can
        // come out a byte shorter than the one measured: then it is measured
        // again.
        for (int attempt = 0; attempt < 5 && !reported && writer == Writer::WindowChartPdf
                              && limit == Limit::ContentLessOne && QFileInfo(target).size() < contentSize;
             ++attempt) {
            const QString measured = scratch.filePath(QStringLiteral("again.pdf"));
            printChartFromTheWindow(*fixture, measured);
            contentSize = QFileInfo(measured).size();
            QVERIFY(writeFile(target, old));
            fixture->platform.messages.shown.clear();
            const FileSizeLimit full{qint64(contentSize - 1)};
            reported = write(target);
        }
        QVERIFY2(reported, qPrintable(QStringLiteral("the failure was not reported as expected: ")
                                      + (fixture && !fixture->platform.messages.shown.isEmpty()
                                             ? fixture->platform.messages.shown.last().text
                                             : QString())));
    } else {
        const bool toOutput = writer == Writer::GridOutput || writer == Writer::ScheduleOutput;
        ToolRun run = runTool(toolArguments(writer, target), toOutput ? target : QString(), bytes);
        // As above, for the tool's PDFs.
        for (int attempt = 0; attempt < 5 && !toOutput && run.exitCode == 0 && limit == Limit::ContentLessOne
                              && QFileInfo(target).size() < contentSize;
             ++attempt) {
            const QString measured = scratch.filePath(QStringLiteral("again.pdf"));
            QCOMPARE(runTool(toolArguments(writer, measured), QString(), -1).exitCode, 0);
            contentSize = QFileInfo(measured).size();
            QVERIFY(writeFile(target, old));
            run = runTool(toolArguments(writer, target), QString(), contentSize - 1);
        }
        QCOMPARE(run.exitCode, 1);
        const QString expected = toOutput ? QStringLiteral("cannot write to standard output: File too large")
                                 : QStringLiteral("cannot write %1 to %2: File too large")
                                       .arg(writer == Writer::ChartPdf ? "the chart" : "the schedule", target);
        QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err.constData());
        if (toOutput) {
            // What did reach the file is the part the limit let through.
            QVERIFY(QFileInfo(target).size() <= bytes);
            return;
        }
    }
    // The old bytes, and nothing beside them.
    QCOMPARE(readFile(target), old);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

void TestFullDisk::standardOutputDevice_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Every form the tool prints.
    for (const char *format : {"text", "csv", "json"}) {
        QTest::addRow("grid, %s", format) << QStringList{"--format", format};
        QTest::addRow("schedule, %s", format) << QStringList{"--schedule", "--format", format};
    }
    QTest::newRow("usage") << QStringList{"--help"};
    QTest::newRow("schedule usage") << QStringList{"--schedule", "--help"};
}

void TestFullDisk::standardOutputDevice()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments, QStringLiteral("/dev/full"), -1);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot write to standard output: No space left on device"), run.err.constData());
}

void TestFullDisk::windowPdfIntoAPipe()
{
    // A pipe named as the print's PDF file is refused, not replaced, and the
    // message names it.
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("chart.pdf"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    MainWindowFixture f;
    f.start();
    printChartFromTheWindow(f, pipe);
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text,
             QStringLiteral("An unidentified error has occurred.\nCannot write the chart to %1: it is not a regular file.")
                 .arg(pipe));
    struct stat info {};
    QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"chart.pdf"});
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
