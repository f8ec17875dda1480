// The amortization schedule window: opened by a double click on a grid cell
// of the real main window offscreen, its commands with scripted dialogs.
#include "chartfixture.h"
#include "fakeprinterdialogs.h"
#include "mainwindowfixture.h"
#include "pdftext.h"

#include "grid/amortization.h"
#include "print/chartprinter.h"
#include "ui/schedulewindow.h"
#include "ui/statusline.h"

#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

void doubleClickCell(MainWindow &w, int column, int row)
{
    const QPoint at = w.gridView->visualRect(w.gridView->model()->index(row, column)).center();
    // What a window system delivers for a double click: press, release,
    // the double click in place of the second press, release.
    QWidget *viewport = w.gridView->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

QStringList tableRow(const ScheduleWindow &window, int row)
{
    QStringList texts;
    for (int c = 0; c < 5; ++c)
        texts << window.scheduleTable->model()->index(row, c).data().toString();
    return texts;
}

Schedule startingSchedule()
{
    return scheduleForTerm(100000, 8.75, 360);
}

} // namespace

class TestScheduleWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void doubleClickOpensTheCell_data();
    void doubleClickOpensTheCell();
    void clickRecalculatesFirst();
    void cellWithoutAnswer_data();
    void cellWithoutAnswer();
    void headerOpensNothing();
    void oneWindowForEveryCell();
    void copyGivesTabSeparatedText_data();
    void copyGivesTabSeparatedText();
    void saveWritesCsv();
    void saveCancelledOrRefused();
    void documentName_data();
    void documentName();
    void savedName_data();
    void savedName();
    void saveRefusesWhatIsNotAFile_data();
    void saveRefusesWhatIsNotAFile();
    void copyKeyTakesTheSelection_data();
    void copyKeyTakesTheSelection();
    void printThroughThePreview();
    void controlsNamed();
    void namesApartFromTheMainWindow();
    void goesBeforeItsPrinter();

private:
    QTemporaryDir m_dir;
};

void TestScheduleWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No print system: the printers of this machine stay out of the test.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cups.sock")));
}

void TestScheduleWindow::doubleClickOpensTheCell_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields"); // loan, rate, term, payment, count, total paid, interest, last
    QTest::addColumn<QStringList>("firstRow");

    QTest::newRow("payment grid, centre")
        << CalcMode::Payment << 4 << 6
        << QStringList{"$100,000.00", "8.75%", "360 months (30 years)", "$786.70", "360", "$283,212.97",
                       "$183,212.97", "$787.67"}
        << QStringList{"1", "$786.70", "$729.17", "$57.53", "$99,942.47"};
    QTest::newRow("payment grid, corner")
        << CalcMode::Payment << 1 << 1
        << QStringList{"$95,000.00", "8%", "360 months (30 years)", "$697.08", "360", "$250,943.38", "$155,943.38",
                       "$691.66"}
        << QStringList{"1", "$697.08", "$633.33", "$63.75", "$94,936.25"};
    QTest::newRow("loan grid: the cell's whole units")
        << CalcMode::Loan << 4 << 1
        << QStringList{"$52,333.00", "8.75%", "360 months (30 years)", "$411.70", "360", "$148,218.37",
                       "$95,885.37", "$418.07"}
        << QStringList{"1", "$411.70", "$381.59", "$30.11", "$52,302.89"};
    QTest::newRow("rate grid, centre")
        << CalcMode::Rate << 4 << 6
        << QStringList{"$100,000.00", "8.75%", "360 months (30 years)", "$786.70", "360", "$283,212.97",
                       "$183,212.97", "$787.67"}
        << QStringList{"1", "$786.70", "$729.17", "$57.53", "$99,942.47"};
    QTest::newRow("term grid: 292.44 months, 293 payments")
        << CalcMode::Term << 4 << 1
        << QStringList{"$95,000.00", "8.75%", "292.44 months", "$786.70", "293", "$230,063.53", "$135,063.53",
                       "$347.13"}
        << QStringList{"1", "$786.70", "$692.71", "$93.99", "$94,906.01"};
}

void TestScheduleWindow::doubleClickOpensTheCell()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, firstRow);

    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(mode);
    doubleClickCell(w, column, row);
    ScheduleWindow *window = w.scheduleWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Amortization Schedule - Tessaly"));
    const QStringList shown{window->loanAmountField->text(),     window->annualRateField->text(),
                            window->termField->text(),           window->monthlyPaymentField->text(),
                            window->paymentCountField->text(), window->totalPaidField->text(),
                            window->totalInterestField->text(),  window->lastPaymentField->text()};
    QCOMPARE(shown, fields);
    const int count = fields[4].toInt();
    QCOMPARE(window->scheduleTable->model()->rowCount(), count);
    QCOMPARE(tableRow(*window, 0), firstRow);
    const QStringList last = tableRow(*window, count - 1);
    QCOMPARE(last[0], QString::number(count));
    QCOMPARE(last[1], fields[7]);
    QCOMPARE(last[4], QStringLiteral("$0.00"));
    QCOMPARE(window->scheduleTable->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Principal"));
}

void TestScheduleWindow::clickRecalculatesFirst()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // A field changed but not left: the double click's first click computes
    // the grid from it, and the schedule is that of the new grid.
    w.inputPanel->loanEdit->setFocus();
    w.inputPanel->loanEdit->setText(QStringLiteral("200000.00"));
    doubleClickCell(w, 4, 6);
    QCOMPARE(f.cell(0, 6), QStringLiteral(" $200,000"));
    QVERIFY(w.scheduleWindow());
    QCOMPARE(w.scheduleWindow()->loanAmountField->text(), QStringLiteral("$200,000.00"));
    QCOMPARE(w.scheduleWindow()->monthlyPaymentField->text(), f.cell(4, 6).trimmed());
}

void TestScheduleWindow::cellWithoutAnswer_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rate grid, no rate") << CalcMode::Rate << "100.00" << 1 << " n/a" << "No interest rate";
    QTest::newRow("term grid, 0.00 months") << CalcMode::Term << "786.70" << 1 << "0.00" << "never repaid";
}

void TestScheduleWindow::cellWithoutAnswer()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, payment);
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    MainWindowFixture f;
    MainWindow &w = f.start();
    f.chooseMode(mode);
    f.typeAndLeave(w.inputPanel->paymentEdit, payment);
    doubleClickCell(w, column, 6);
    QCOMPARE(f.cell(column, 6), cell);
    QVERIFY(!w.scheduleWindow());
    QVERIFY2(w.statusLine->text().contains(reason), qPrintable(w.statusLine->text()));
    QVERIFY(f.platform.messages.shown.isEmpty());
}

void TestScheduleWindow::headerOpensNothing()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 0, 6);
    doubleClickCell(w, 4, 0);
    QVERIFY(!w.scheduleWindow());
}

void TestScheduleWindow::oneWindowForEveryCell()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    ScheduleWindow *first = w.scheduleWindow();
    QVERIFY(first);
    doubleClickCell(w, 7, 11);
    QCOMPARE(w.scheduleWindow(), first);
    QCOMPARE(first->loanAmountField->text(), QStringLiteral("$105,000.00"));
    QCOMPARE(first->annualRateField->text(), QStringLiteral("9.5%"));
    QCOMPARE(first->monthlyPaymentField->text(), f.cell(7, 11).trimmed());
}

void TestScheduleWindow::copyGivesTabSeparatedText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("shownPayment");
    QTest::newRow("United States") << "en_US" << "1\t786.70\t729.17\t57.53\t99942.47" << "$786.70";
    QTest::newRow("Germany") << "de_DE" << "1\t786,70\t729,17\t57,53\t99942,47" << "786,70\u00a0\u20ac";
}

void TestScheduleWindow::copyGivesTabSeparatedText()
{
    QFETCH(QString, locale);
    QFETCH(QString, firstRow);
    QFETCH(QString, shownPayment);
    ScheduleWindow window(nullptr);
    const RegionalSettings rs = RegionalSettings::fromLocale(*localeNamed(locale));
    window.setSchedule(startingSchedule(), rs);
    QCOMPARE(tableRow(window, 0)[1], shownPayment);
    QApplication::clipboard()->clear();
    window.copyButton->click();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 361);
    QCOMPARE(lines[0], QStringLiteral("No.\tPayment\tInterest\tPrincipal\tBalance"));
    QCOMPARE(lines[1], firstRow);
    QCOMPARE(lines[360].section('\t', 0, 1), QStringLiteral("360\t787") + rs.decimalSeparator + "67");
}

void TestScheduleWindow::saveWritesCsv()
{
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings::fromLocale(*localeNamed("de_DE")));
    platform.files.answerPath = m_dir.filePath("schedule.csv");
    window.saveButton->click();
    QCOMPARE(platform.files.asked.size(), 1);
    QCOMPARE(platform.files.asked[0].initialPath, QStringLiteral("Schedule 100000 at 8.75% for 30 years.csv"));
    QVERIFY(platform.files.asked[0].filters.contains("*.csv"));
    QFile file(platform.files.answerPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    // Plain numbers with a point, whatever the region.
    QCOMPARE(csv, scheduleCsv(startingSchedule()));
    QVERIFY(csv.startsWith("No.,Payment,Interest,Principal,Balance\r\n1,786.70,729.17,57.53,99942.47\r\n"));
    QVERIFY(platform.messages.shown.isEmpty());
}

void TestScheduleWindow::saveCancelledOrRefused()
{
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    platform.files.answerPath.clear();
    window.saveButton->click();
    QVERIFY(platform.messages.shown.isEmpty());

    platform.files.answerPath = m_dir.filePath("no-such-folder/schedule.csv");
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    QVERIFY(platform.messages.shown[0].text.contains("schedule.csv"));
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Stop);
}

void TestScheduleWindow::documentName_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("name");
    QTest::newRow("starting values") << 100000.0 << 8.75 << 360 << "Schedule 100000 at 8.75% for 30 years";
    QTest::newRow("cents and one year") << 1234.5 << 7.125 << 12 << "Schedule 1234.5 at 7.125% for 1 year";
    QTest::newRow("months that are no whole years") << 52333.0 << 9.0 << 100 << "Schedule 52333 at 9% for 100 months";
}

void TestScheduleWindow::documentName()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(QString, name);
    QCOMPARE(ScheduleWindow::documentName(scheduleForTerm(loan, rate, months)), name);
}

void TestScheduleWindow::savedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("CSV type adds its extension") << "schedule" << "CSV files (*.csv)" << "schedule.csv";
    QTest::newRow("an extension of one's own stays") << "schedule.txt" << "CSV files (*.csv)" << "schedule.txt";
    QTest::newRow("all files add nothing") << "schedule" << "All files (*)" << "schedule";
}

void TestScheduleWindow::savedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    platform.files.answerPath = folder.filePath(typed);
    platform.files.answerFilter = filter;
    window.saveButton->click();
    QVERIFY(platform.messages.shown.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(readFile(folder.filePath(saved)), scheduleCsv(startingSchedule()).toUtf8());

    // The name with the extension added is asked about before it is replaced.
    if (saved == typed)
        return;
    QVERIFY(writeFile(folder.filePath(saved), "mine"));
    platform.messages.answers.enqueue(MessageResult::No);
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    QCOMPARE(platform.messages.shown[0].text, saved + QStringLiteral(" already exists.\nDo you want to replace it?"));
    QCOMPARE(readFile(folder.filePath(saved)), QByteArray("mine"));
}

void TestScheduleWindow::saveRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a pipe") << "fifo" << "it is not a regular file";
    QTest::newRow("a link to a pipe") << "link" << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << "it is a folder";
}

void TestScheduleWindow::saveRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.csv");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QString target = fifo;
    if (kind == "link") {
        target = folder.filePath("link.csv");
        QVERIFY(QFile::link(fifo, target));
    } else if (kind == "folder") {
        target = folder.filePath("folder.csv");
        QVERIFY(QDir(folder.path()).mkdir("folder.csv"));
    }
    FakePlatform platform;
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    platform.files.answerPath = target;
    window.saveButton->click();
    QCOMPARE(platform.messages.shown.size(), 1);
    QCOMPARE(platform.messages.shown[0].text, QStringLiteral("The schedule could not be saved to %1: %2.").arg(target, why));
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Stop);
    // The node is still what it was, and nothing was put beside it.
    QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo(fifo).exists());
    QCOMPARE(QFileInfo(target).isSymLink(), kind == "link");
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
             kind == "fifo" ? 1 : 2);
}

void TestScheduleWindow::copyKeyTakesTheSelection_data()
{
    QTest::addColumn<QList<int>>("selected"); // rows of the table
    QTest::addColumn<QStringList>("numbers");  // the payment numbers copied
    QTest::newRow("one row") << QList<int>{4} << QStringList{"5"};
    QTest::newRow("rows apart, in the schedule's order") << QList<int>{9, 2} << QStringList{"3", "10"};
    QTest::newRow("nothing selected: all") << QList<int>{} << QStringList{};
}

void TestScheduleWindow::copyKeyTakesTheSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, numbers);
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QItemSelectionModel *selection = window.scheduleTable->selectionModel();
    selection->clearSelection();
    for (const int row : selected)
        selection->select(window.tableModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(window.scheduleTable, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0], QStringLiteral("No.\tPayment\tInterest\tPrincipal\tBalance"));
    if (numbers.isEmpty()) {
        QCOMPARE(lines.size(), 361);
    } else {
        QStringList copied;
        for (const QString &line : lines.mid(1))
            copied << line.section('\t', 0, 0);
        QCOMPARE(copied, numbers);
    }
    // The Copy button copies all, whatever is selected.
    window.copyButton->click();
    QCOMPARE(QApplication::clipboard()->text().count('\n'), 361);
}

void TestScheduleWindow::printThroughThePreview()
{
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    const QString pdf = m_dir.filePath("schedule.pdf");
    dialogs.choose = pdfFile(pdf, QPageSize(QPageSize::Letter));
    ChartPrinter printer;
    ScheduleWindow window(&printer);
    window.setSchedule(startingSchedule(), RegionalSettings());
    window.show();
    printer.printerSetup(&window);

    int pages = 0;
    duringPreview(printer, [&](PrintPreview &preview) {
        QVERIFY(preview.isModal());
        const QString label = preview.findChild<QLabel *>("Label1")->text();
        QVERIFY2(label.startsWith("Page 1 of ") && label != "Page 1 of 1", qPrintable(label));
        pages = label.mid(10).toInt();
        preview.findChild<QToolButton *>("bbPrint")->click();
    });
    window.printButton->click();
    QVERIFY(pages > 1);
    QVERIFY(!printer.preview().isVisible());
    const QStringList printed = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), pages);
    for (int p = 0; p < printed.size(); ++p) {
        QVERIFY(printed[p].contains("Principal"));
        QVERIFY(printed[p].contains(QStringLiteral("Page %1").arg(p + 1)));
    }
    const QString all = printed.join('\n');
    QVERIFY(all.contains("$99,942.47"));
    QVERIFY(all.contains("$787.67"));
    // The job and its document are named for the loan.
    QVERIFY2(pdfInfo(pdf).contains(QRegularExpression("Title: +Schedule 100000 at 8.75% for 30 years\n")),
             qPrintable(pdfInfo(pdf)));
}

void TestScheduleWindow::controlsNamed()
{
    ScheduleWindow window(nullptr);
    window.setSchedule(startingSchedule(), RegionalSettings());
    QCOMPARE(window.objectName(), QStringLiteral("frmSchedule"));
    QVERIFY(!window.printButton->isEnabled()); // no printer given
    const QList<QPair<QWidget *, QString>> expected{
        {window.loanAmountField, "Loan amount"},   {window.annualRateField, "Annual rate"},
        {window.termField, "Term"},                {window.monthlyPaymentField, "Monthly payment"},
        {window.paymentCountField, "Number of payments"}, {window.totalPaidField, "Total paid"},
        {window.totalInterestField, "Total interest"}, {window.lastPaymentField, "Last payment"},
        {window.scheduleTable, "Schedule"},        {window.printButton, "Print"},
        {window.copyButton, "Copy"},                {window.saveButton, "Save"},
        {window.closeButton, "Close"}};
    for (const auto &[widget, name] : expected) {
        QVERIFY(!widget->objectName().isEmpty());
        QCOMPARE(widget->accessibleName(), name);
        QCOMPARE(window.findChild<QWidget *>(widget->objectName()), widget);
    }
}

// The window is the main window's child: a control of the main window
// looked up by its name is still that control once a schedule is open.
void TestScheduleWindow::namesApartFromTheMainWindow()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    ScheduleWindow *window = w.scheduleWindow();
    QVERIFY(window);
    QObjectList named = window->findChildren<QObject *>();
    named.prepend(window);
    int checked = 0;
    for (const QObject *object : std::as_const(named)) {
        const QString name = object->objectName();
        // Qt's own parts of its widgets carry names of their own.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QCOMPARE(name + ": " + QString::number(w.findChildren<QObject *>(name).size()), name + ": 1");
        ++checked;
    }
    QVERIFY(checked >= 16);
    QCOMPARE(w.findChild<QWidget *>("edtTerm"), w.inputPanel->termEdit);
    QCOMPARE(w.findChild<QWidget *>("btnPrint"), w.commands->printButton);
}

// The schedule window holds the main window's printer: destroying the main
// window takes the schedule window away while the printer still exists.
void TestScheduleWindow::goesBeforeItsPrinter()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    doubleClickCell(w, 4, 6);
    QVERIFY(w.scheduleWindow());
    const QPointer<ChartPrinter> printer = &w.chartPrinter();
    bool destroyed = false;
    bool printerThen = false;
    connect(w.scheduleWindow(), &QObject::destroyed, this, [&] {
        destroyed = true;
        printerThen = !printer.isNull();
    });
    f.window.reset();
    QVERIFY(destroyed);
    QVERIFY(printerThen);
    QVERIFY(printer.isNull());
}

QTEST_MAIN(TestScheduleWindow)
#include "tst_schedulewindow.moc"
