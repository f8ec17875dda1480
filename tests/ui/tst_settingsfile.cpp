// The settings file's reader and writer on the bytes a user may have left in it.
#include "ui/lastvalues.h"
#include "ui/settingsfile.h"

#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The section that the tests and writeLastValues ask for. The rows below spell it out by hand in
// their bytes, so a new name here must be carried into them too.
const QString kSection = QStringLiteral("LastValues");

// What closing the program writes.
void writeLastValues(IniFile &ini)
{
    // The order of these four calls is part of the expected bytes: keys the file lacks are added
    // in this order. With Loan and Term already there, Interest and Payment follow them, as the
    // "CRLF kept" row shows.
    ini.setValue(kSection, QStringLiteral("Loan"), QStringLiteral("100000"));
    ini.setValue(kSection, QStringLiteral("Interest"), QStringLiteral("8.75"));
    ini.setValue(kSection, QStringLiteral("Term"), QStringLiteral("30"));
    ini.setValue(kSection, QStringLiteral("Payment"), QStringLiteral("786.700000000186"));
}

} // namespace

// Qt Test runs each slot as a test and first calls the slot of the same name ending in _data,
// where there is one, to fill a table. The test then runs once per row and fetches its columns by
// name, so the QFETCH names must match the addColumn names.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void unchangedFileNotRewritten();
    void missingFileCreated();
    void unreadable_data();
    void unreadable();
    void neverWrittenPastTheCap();
    void largestFileInBoundedMemory();
    void place_data();
    void place();
};

void TestSettingsFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>": the fallback

    QTest::newRow("plain") << QByteArray("[LastValues]\nLoan=5\n") << "Loan" << "5";
    QTest::newRow("CRLF") << QByteArray("[LastValues]\r\nLoan=5\r\n") << "Loan" << "5";
    QTest::newRow("blanks around key and value") << QByteArray("[LastValues]\n  Loan  =  5  \n") << "Loan" << "5";
    QTest::newRow("blanks inside the brackets") << QByteArray("[ LastValues ]\nLoan=5\n") << "Loan" << "5";
    QTest::newRow("letter case") << QByteArray("[lastvalues]\nLOAN=5\n") << "Loan" << "5";
    QTest::newRow("double quotes") << QByteArray("[LastValues]\nLoan=\"120000\"\n") << "Loan" << "120000";
    QTest::newRow("single quotes") << QByteArray("[LastValues]\nLoan='120000'\n") << "Loan" << "120000";
    // Quotes come off as a pair, as in the two rows above. A lone opening quote belongs to the
    // value.
    QTest::newRow("one quote stays") << QByteArray("[LastValues]\nLoan=\"120000\n") << "Loan" << "\"120000";
    QTest::newRow("first of two keys") << QByteArray("[LastValues]\nLoan=1\nLoan=2\n") << "Loan" << "1";
    // Lookup ends with the first section of that name. Term stands only in the second one, so the
    // fallback comes back instead of 9.
    QTest::newRow("first of two sections") << QByteArray("[LastValues]\nLoan=1\n[LastValues]\nLoan=2\nTerm=9\n")
                                           << "Term" << "<none>";
    // An empty value counts as present: the result is an empty string and not the fallback.
    QTest::newRow("present but empty") << QByteArray("[LastValues]\nTerm=\n") << "Term" << "";
    QTest::newRow("other section") << QByteArray("[Other]\nLoan=1\n") << "Loan" << "<none>";
    QTest::newRow("comment line") << QByteArray("[LastValues]\n;Loan=1\n") << "Loan" << "<none>";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[LastValues]\nLoan=5\n") << "Loan" << "5";
    QTest::newRow("after a NUL byte") << QByteArray("[LastValues]\nNote=a\0b\nLoan=5\n", 29) << "Loan" << "5";
    // A line that opens a bracket without closing it does not end the current section, so Loan is
    // still found in LastValues.
    QTest::newRow("unclosed bracket is no section")
        << QByteArray("[LastValues]\n[Broken\nLoan=5\n") << "Loan" << "5";
    QTest::newRow("no line end at the end") << QByteArray("[LastValues]\nLoan=5") << "Loan" << "5";
    QTest::newRow("CR line ends") << QByteArray("[LastValues]\rTerm=9\rLoan=5\r") << "Loan" << "5";
    // The lone CR after [Other] has to end that line, or Loan=1 would not be in a section of its
    // own. The answer must be the 5 from LastValues.
    QTest::newRow("CR ends a section line") << QByteArray("[Other]\rLoan=1\r\n[LastValues]\rLoan=5") << "Loan" << "5";
    QTest::newRow("cut to 1023 characters") << QByteArray("[LastValues]\nLoan=" + QByteArray(2000, '7') + "\n")
                                            << "Loan" << QString(1023, QLatin1Char('7'));
}

void TestSettingsFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.setBytes(content);
    QCOMPARE(ini.value(kSection, key, QStringLiteral("<none>")), expected);
}

void TestSettingsFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The four lines exactly as writeLastValues produces them with LF ends, for the rows whose
    // result ends in this block.
    const QByteArray four("Loan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n");
    QTest::newRow("empty file") << QByteArray() << "[LastValues]\n" + four;
    QTest::newRow("values replaced in place")
        << QByteArray("[LastValues]\nLoan=1\nInterest=2\nTerm=3\nPayment=4\n") << "[LastValues]\n" + four;
    // Loan and Term are replaced where they stand, and the two missing keys go after them with the
    // CRLF ends the file already uses.
    QTest::newRow("CRLF kept")
        << QByteArray("[LastValues]\r\nLoan=1\r\nTerm=3\r\n")
        << QByteArray("[LastValues]\r\nLoan=100000\r\nTerm=30\r\nInterest=8.75\r\nPayment=786.700000000186\r\n");
    // New keys go below the last line of the section that is not blank, here the comment, and
    // above the blank lines that separate it from [Other].
    QTest::newRow("odd lines, indents, blank lines and comments kept")
        << QByteArray("; mine\n\n[LastValues]\nno equals sign\n  Indented = yes\n\nLoan=1\n; after the last key\n"
                      "\n\n[Other]\nA = 1\n")
        << QByteArray("; mine\n\n[LastValues]\nno equals sign\n  Indented = yes\n\nLoan=100000\n; after the last key\n"
                      "Interest=8.75\nTerm=30\nPayment=786.700000000186\n\n\n[Other]\nA = 1\n");
    // Writing follows the same rule as reading: the first section and the first key count. Loan=2
    // and the later Term=7 stay, and Term=30 is added to the first section because that one has no
    // Term.
    QTest::newRow("second section and second key untouched")
        << QByteArray("[LastValues]\nLoan=1\nLoan=2\n[LastValues]\nTerm=7\n")
        << QByteArray("[LastValues]\nLoan=100000\nLoan=2\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n"
                      "[LastValues]\nTerm=7\n");
    // The section line keeps the user's spelling, but a replaced key line is written anew, so LOAN
    // becomes Loan.
    QTest::newRow("letter case of the user's section")
        << QByteArray("[lastvalues]\nLOAN=1\n")
        << QByteArray("[lastvalues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n");
    // Values are compared as they read, without quotes and blanks. "100000" in quotes already
    // equals the new value, so its line keeps its quotes and spacing.
    QTest::newRow("unchanged lines kept as written")
        << QByteArray("[LastValues]\nLoan = \"100000\"\nInterest=8.75\nTerm= 30\nPayment=786.700000000186\n")
        << QByteArray("[LastValues]\nLoan = \"100000\"\nInterest=8.75\nTerm= 30\nPayment=786.700000000186\n");
    // Again an explicit length to get past the NUL: 8 bytes for [Other], 9 for the A line with its
    // NUL and "junk", 8 for [Later] and 4 for the B line, 29 in all.
    const QByteArray nul("[Other]\nA=1\0junk\n[Later]\nB=2\n", 29);
    QTest::newRow("NUL byte and what follows kept") << nul << nul + "[LastValues]\n" + four;
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[LastValues]\r\nLoan=1\r\n")
        << QByteArray("\xEF\xBB\xBF[LastValues]\r\nLoan=100000\r\nInterest=8.75\r\nTerm=30\r\n"
                      "Payment=786.700000000186\r\n");
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << "\xEF\xBB\xBF[LastValues]\n" + four;
    QTest::newRow("unclosed bracket kept")
        << QByteArray("[Broken\nX=1\n[LastValues]\nLoan=1\n")
        << QByteArray("[Broken\nX=1\n[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n");
    // The last line has no end of its own. It must get one before the new section line, or the two
    // would run together as "A=1[LastValues]".
    QTest::newRow("section added in the file's line ends")
        << QByteArray("[Other]\r\nA=1")
        << QByteArray("[Other]\r\nA=1\r\n[LastValues]\r\nLoan=100000\r\nInterest=8.75\r\nTerm=30\r\n"
                      "Payment=786.700000000186\r\n");
    QTest::newRow("key added to a last line without line end")
        << QByteArray("[LastValues]\nLoan=1")
        << QByteArray("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n");
    QTest::newRow("CR line ends kept, keys added in them")
        << QByteArray("[LastValues]\rLoan=5000\rTerm=3\r")
        << QByteArray("[LastValues]\rLoan=100000\rTerm=30\rInterest=8.75\rPayment=786.700000000186\r");
    // Replaced lines keep CR and LF as they were. Interest had no line end, so it and the added
    // Payment get CRLF, the end of this file's first line.
    QTest::newRow("each line keeps its own end")
        << QByteArray("[LastValues]\r\nLoan=1\rTerm=3\nInterest=2")
        << QByteArray("[LastValues]\r\nLoan=100000\rTerm=30\nInterest=8.75\r\nPayment=786.700000000186\r\n");
    QTest::newRow("key added before the next section")
        << QByteArray("[LastValues]\nLoan=1\n\n[Other]\nA=1\n")
        << QByteArray("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n\n[Other]\nA=1\n");
}

void TestSettingsFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    QVERIFY(writeFile(path, before));

    IniFile ini(path);
    // An existing file counts as Read even when it is empty, as in the first row. Missing is kept
    // for a path with no file.
    QCOMPARE(ini.load(), IniFile::LoadResult::Read);
    writeLastValues(ini);
    QVERIFY(ini.save());
    QCOMPARE(readFile(path), after);
    // What was written reads back.
    IniFile again(path);
    // A second object has to take its values from the disk; asking the first one would only show
    // what it holds in memory.
    again.load();
    QCOMPARE(again.value(kSection, QStringLiteral("Payment"), {}), QStringLiteral("786.700000000186"));
}

void TestSettingsFile::unchangedFileNotRewritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    QVERIFY(writeFile(path, "[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n"));
    // A hard link sees a rename over the path as the old file staying behind.
    const QString link = dir.filePath(QStringLiteral("link"));
    // Both names now share one inode. If save put a new file over the path, the path would get
    // another inode while the link kept the old one.
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0);
    IniFile ini(path);
    ini.load();
    writeLastValues(ini);
    // Having nothing to change is still a success for save.
    QVERIFY(ini.save());
    struct stat atPath {}, atLink {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &atPath) == 0);
    QVERIFY(::stat(QFile::encodeName(link).constData(), &atLink) == 0);
    QCOMPARE(atPath.st_ino, atLink.st_ino);
}

void TestSettingsFile::missingFileCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    IniFile ini(path);
    QCOMPARE(ini.load(), IniFile::LoadResult::Missing);
    QCOMPARE(ini.value(kSection, QStringLiteral("Loan"), QStringLiteral("none")), QStringLiteral("none"));
    writeLastValues(ini);
    QVERIFY(ini.save());
    QCOMPARE(readFile(path), QByteArray("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n"));
    // Nothing but the settings file may remain in the folder. Hidden files are listed too, so a
    // leftover temporary file with a leading dot would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vendax.Ini"});
}

void TestSettingsFile::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("a pipe in its place") << "pipe";
    QTest::newRow("too large") << "large";
    QTest::newRow("no read permission") << "unreadable";
}

// Whatever stands at the path but cannot be read must survive. If save went ahead after a failed
// load, it would put four keys in the place of content it never saw.
void TestSettingsFile::unreadable()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    const QByteArray content("[Mine]\nA=1\n");
    const bool asFolder = kind == QLatin1String("folder");
    if (asFolder) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Vendax.Ini")));
    } else if (kind == QLatin1String("pipe")) {
        // Opening a pipe for reading normally waits for a writer, and there is none here, so load
        // has to return without falling into that wait.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit is the smallest size that must be refused.
        QVERIFY(file.resize(IniFile::kLargestRead + 1)); // sparse: no disk is filled
    } else {
        // Permission bits do not stop root from reading, so load would succeed and this row would
        // prove nothing.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QVERIFY(writeFile(path, content));
        // The file stays writable for its owner, so the refusal to save cannot be put down to a
        // missing write permission on it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    IniFile ini(path);
    QCOMPARE(ini.load(), IniFile::LoadResult::Unreadable);
    QCOMPARE(ini.value(kSection, QStringLiteral("Loan"), QStringLiteral("none")), QStringLiteral("none"));
    writeLastValues(ini);
    QVERIFY(!ini.save());
    if (asFolder) {
        QVERIFY(QFileInfo(path).isDir());
    } else if (kind == QLatin1String("pipe")) {
        QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path));
    } else if (kind == QLatin1String("large")) {
        QCOMPARE(QFileInfo(path).size(), IniFile::kLargestRead + 1);
    } else {
        // Reading is allowed again just so that the test itself can compare the bytes.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(path), content);
    }
}

void TestSettingsFile::neverWrittenPastTheCap()
{
    // A file just under the cap that the four keys would take past it is
    // not written: it still reads at the next start.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    // The section line takes 7 bytes and the final line end 1, so the file is kLargestRead - 17 +
    // 8, which is 9 bytes under the limit. The new section line alone needs 13.
    const QByteArray content = "[Mine]\n" + QByteArray(IniFile::kLargestRead - 7 - 10, 'x') + "\n";
    QVERIFY(writeFile(path, content));
    IniFile ini(path);
    QCOMPARE(ini.load(), IniFile::LoadResult::Read);
    writeLastValues(ini);
    QVERIFY(!ini.save());
    // After a failed save, problem() holds the reason as text. The wording is compared exactly, so
    // a change to the message or the limit must be made here too.
    QCOMPARE(ini.problem(), QStringLiteral("it would be larger than 64 MB"));
    QCOMPARE(QFileInfo(path).size(), content.size());
    IniFile again(path);
    QCOMPARE(again.load(), IniFile::LoadResult::Read);
}

void TestSettingsFile::largestFileInBoundedMemory()
{
    // 64 MB of blank lines, read, changed and written through the last
    // values' own path, in a child process whose address space is capped a
    // few times the file's size above what it holds at the start.
    QTemporaryDir dir;
    // The inner block closes the file, and so flushes it, before the child opens the same path.
    const QString path = dir.filePath(QStringLiteral("Vendax.Ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, '\n');
        for (int i = 0; i < 64; ++i)
            QVERIFY(file.write(block) == block.size());
    }
    QProcess child;
    // The child's error output goes straight to the test's own, while standard output stays apart
    // to be read below as the reason for a failure.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same executable; main recognises the option and takes the other branch. A
    // separate process is needed because the limit would otherwise bind the tests that follow.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-and-write"), path});
    QVERIFY(child.waitForFinished(120000));
    // A crash, such as one from memory running out, is caught here first, because the exit code
    // means something only after a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QByteArray said = child.readAllStandardOutput();
    QVERIFY2(child.exitCode() == 0, said.constData());
    // The result must be the 64 blocks plus 13 bytes for the section line and 59 for the four
    // keys, 72 more in all. This holds only while kLargestFile equals the 64 MiB written above,
    // and it shows that no blank line was lost.
    QCOMPARE(QFileInfo(path).size(), IniFile::kLargestFile + qint64(QByteArray("[LastValues]\n").size())
                                         + qint64(QByteArray("Loan=100000\nInterest=8.75\nTerm=30\n"
                                                             "Payment=786.700000000186\n").size()));
}

void TestSettingsFile::place_data()
{
    QTest::addColumn<bool>("writable"); // the program's folder
    QTest::newRow("portable: beside the program") << true;
    QTest::newRow("installed: the user's configuration folder") << false;
}

void TestSettingsFile::place()
{
    QFETCH(bool, writable);
    if (!writable && ::geteuid() == 0)
        QSKIP("root writes to every folder; tests/packaging runs the installed program as another user");
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("lib/tessaly"));
    QVERIFY(QDir().mkpath(program));
    // Without write permission on the program's folder, settingsPlace has to choose the
    // configuration folder. That folder is passed in as an argument, so the test stays inside its
    // temporary directory.
    if (!writable)
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const SettingsPlace place = settingsPlace(program, dir.filePath(QStringLiteral("config")));
    // Write permission is given back before the checks, because a failed check leaves the function
    // at once and would skip this line.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (writable) {
        QCOMPARE(place.path, program + QStringLiteral("/Vendax.Ini"));
        QVERIFY(place.firstValues.isEmpty());
    } else {
        QCOMPARE(place.path, dir.filePath(QStringLiteral("config/Tessaly/Vendax.Ini")));
        // The path beside the program is still handed back, as the place for first values,
        // although no file exists there in this test.
        QCOMPARE(place.firstValues, program + QStringLiteral("/Vendax.Ini"));
        // Nothing has created config/Tessaly yet, so the result must say that the folder has to be
        // made.
        QVERIFY(place.createFolder);
    }
}

// The size of this process's address space now, in bytes (-1 unknown).
qint64 addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The first field of statm is the total size in pages: 5000 pages of 4096 bytes give 20480000.
    // Text that does not parse gives 0, which the caller rejects together with -1.
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// The child of largestFileInBoundedMemory.
int readAndWriteUnderACap(const QString &path)
{
    const qint64 size = addressSpace();
    // The limit is set relative to the current size, since the libraries already loaded take up
    // address space too. With a 64 MiB file, this leaves 256 MiB for reading, changing and writing
    // it.
    const qint64 cap = size + 4 * IniFile::kLargestFile;
    const rlimit limit{rlim_t(cap), rlim_t(cap)};
    // The size is tested first, so an unknown size never leads to a limit computed from -1. Exit
    // code 2 tells this apart from a failed read or write, which gives 1.
    if (size <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        std::printf("cannot cap the address space\n");
        return 2;
    }
    const RegionalSettings regional;
    // The callback holds this list by reference. It is declared before the file object and so
    // outlives it.
    QStringList said;
    LastValuesFile file(SettingsPlace{path, {}, false}, regional, [&](const QString &text) { said << text; });
    CalcState state;
    // The file holds only blank lines, so 100000 is the loan that must stand when no value is
    // found. The state's other values likewise end up in the four lines the parent counts.
    if (!file.read(state) || state.lastLoan != 100000) {
        std::printf("not read: %s\n", qPrintable(said.join('\n')));
        return 1;
    }
    file.write(state);
    // Messages decide whether the write succeeded. One left by the read fails the run as well.
    if (!said.isEmpty()) {
        std::printf("%s\n", qPrintable(said.join('\n')));
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    // This is checked before Qt Test sees the arguments, since it would not know the option. The
    // child needs no windows, so a QCoreApplication is enough, and it exists before the address
    // space is measured.
    if (argc == 3 && std::strcmp(argv[1], "--read-and-write") == 0) {
        QCoreApplication app(argc, argv);
        return readAndWriteUnderACap(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestSettingsFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfile.moc"
