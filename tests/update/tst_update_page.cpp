// The parts of the web update that need no server: the version page, dates,
// versions, file names, counts, the component's settings and the progress
// window's arithmetic.

#include "expectthrows.h"
#include "fakeplatform.h"

#include "arith/converterror.h"
#include "app/updatesettings.h"
#include "update/filenames.h"
#include "update/updatechecker.h"
#include "update/updatewindows.h"
#include "update/versionpage.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QFontInfo>
#include <QTest>
#include <QWidget>

#include <limits>

using namespace tessaly;
using tessaly::testing::FakePlatform;

// Runs table-driven checks on the pure functions, settings and dialogs behind the web update, with
// Qt Test calling each slot once per row of its matching data slot. Page rows go through values()
// and only(), which flatten a parsed page to ten strings so that a row states the whole outcome,
// including the fields that must stay empty. The tag names come from the program's own settings,
// so a changed setting shows up in the parsing rows too. Checkers and dialogs are built afresh
// inside each test, so no row depends on an earlier one. Declaring VersionFormat as a metatype
// lets it serve as a column type in the version table.
Q_DECLARE_METATYPE(VersionFormat)

namespace {

// Asks a real checker for its names instead of repeating them here. The readMeExt name is empty in
// these settings, and the parsing rows about empty names rely on that.
PageTags programTags()
{
    UpdateChecker info;
    applyUpdateSettings(info);
    return info.tags();
}

// The ten values in a fixed order, for comparing whole pages at once.
QStringList values(const VersionPage &v)
{
    // The order must match the Field enumerators, which index this list. The decoded date is not
    // among the ten; dates() checks it separately.
    return {v.productName, v.readMe, v.readMeExt, v.version, v.dateText,
            v.author, v.authorEmail, v.downloadUrl, v.redirectUrl, v.runParams};
}

QString tag(const QString &name, const QString &value)
{
    // The two-argument arg() fills both places in one pass, so a value that itself contains a
    // percent mark and a digit is not substituted again.
    return QStringLiteral("<META HTTP-EQUIV=\"%1\" CONTENT=\"%2\">").arg(name, value);
}

// Builds the expected page in which a single field is set, so a value landing in a second field
// makes the comparison fail.
QStringList only(int index, const QString &value)
{
    // Ten null strings, one for each entry of values(). QString treats null and empty as equal, so
    // these rows do not tell an untouched field from an emptied one.
    QStringList v(10);
    v[index] = value;
    return v;
}

// Positions in the list made by values(). A new field has to be added to both in the same place,
// and the size 10 used in only() and in the blank-page rows has to grow with it.
enum Field { Name, ReadMe, ReadMeExt, Version, DateStr, Author, EMail, Url, Redirect, RunParams };

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration. A
// slot ending in _data is not a test itself; it fills the table for the slot of the same name
// without the suffix, so the two names must stay in step.
class TestUpdatePage : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void tagsSharingAName();
    void lines_data();
    void lines();
    void dates_data();
    void dates();
    void badDates_data();
    void badDates();
    void dateFormatNone();
    void lastPathSegment_data();
    void lastPathSegment();
    void versions_data();
    void versions();
    void integers_data();
    void integers();
    void formatThousands_data();
    void formatThousands();
    void homeUrl_data();
    void homeUrl();
    void options_data();
    void options();
    void defaultsAndSettings();
    void uiFont();
    void saveExtension_data();
    void saveExtension();
    void progress_data();
    void progress();
    void progressFrozenAfterCancel();
    void refusals_data();
    void refusals();
};

void TestUpdatePage::parsing_data()
{
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QStringList>("expected");

    // The third expected value is empty because no tag on this page has an empty name, which is
    // what the readMeExt field would match.
    QTest::newRow("every tag of this program")
        << QStringList{QStringLiteral("<HTML><HEAD>"),
                       tag("name", "Tessaly"),
                       tag("readme", "http://h/readme.txt"),
                       tag("version", "1.6.08"),
                       tag("date", "March 3, 1999"),
                       tag("author", "Orvanta"),
                       tag("email", "support@orvanta.example"),
                       tag("url", "http://h/setup.exe"),
                       tag("redirect", "http://h/other.htm"),
                       tag("runparams", "/S /D=x"),
                       QStringLiteral("</HEAD></HTML>")}
        << QStringList{"Tessaly", "http://h/readme.txt", "", "1.6.08", "March 3, 1999", "Orvanta",
                       "support@orvanta.example", "http://h/setup.exe", "http://h/other.htm", "/S /D=x"};
    QTest::newRow("keyword in any letter case")
        << QStringList{QStringLiteral("<meta Http-Equiv=\"version\" CONTENT=\"1.6.08\">")} << only(Version, "1.6.08");
    // Only the HTTP-EQUIV keyword ignores case. The tag name must match exactly, so neither line
    // fills a field.
    QTest::newRow("name differing in case matches nothing")
        << QStringList{tag("Version", "1.6.08"), tag("URL", "http://h/setup.exe")} << QStringList(10);
    // CONTENT= is recognized in capitals only. Otherwise the value runs from the ninth character
    // of the line to the next quote: the ninth character here is the second T of HTTP, which gives
    // TP-EQUIV= instead of the version.
    QTest::newRow("lower-case content= reads from the ninth character")
        << QStringList{QStringLiteral("<META HTTP-EQUIV=\"version\" content=\"1.6.08\">")}
        << only(Version, "TP-EQUIV=");
    QTest::newRow("later line overwrites") << QStringList{tag("version", "1.6.08"), tag("version", "1.6.09")}
                                           << only(Version, "1.6.09");
    // An empty value is still an assignment, so the earlier 1.6.08 must not survive.
    QTest::newRow("later empty value overwrites too") << QStringList{tag("version", "1.6.08"), tag("version", "")}
                                                      << only(Version, "");
    // The tag's empty name equals the empty name configured for readMeExt, the only field without
    // a name, so that field takes the value.
    QTest::newRow("empty name fills the empty tag names")
        << QStringList{tag("", "http://h/readme.pdf")} << only(ReadMeExt, "http://h/readme.pdf");
    // The second line yields an empty name and an empty value. It therefore matches readMeExt as
    // well and wipes the address stored by the first line.
    QTest::newRow("no quote after the keyword gives an empty name")
        << QStringList{tag("", "http://h/first.pdf"), QStringLiteral("<META HTTP-EQUIV>")} << only(ReadMeExt, "");
    QTest::newRow("one tag per line, the first")
        << QStringList{tag("version", "1.6.08") + tag("name", "Tessaly")} << only(Version, "1.6.08");
    // A line without the HTTP-EQUIV keyword is skipped, even when it has a CONTENT part.
    QTest::newRow("other lines are ignored")
        << QStringList{QStringLiteral("<P>version 9.9.9</P>"), QStringLiteral("CONTENT=\"x\"")} << QStringList(10);
    // The long name matches no field, so the page stays blank. If it were read as empty, the x
    // would land in readMeExt, as it does in the next row; together the two rows fix the limit
    // between 999 and 1000 characters.
    QTest::newRow("name of 999 characters is read")
        << QStringList{tag(QString(999, QLatin1Char('a')), "x")} << QStringList(10);
    QTest::newRow("name quote beyond 1000 characters: empty name")
        << QStringList{tag(QString(1000, QLatin1Char('a')), "x")} << only(ReadMeExt, "x");
    QTest::newRow("value of 999 characters is read")
        << QStringList{tag("version", QString(999, QLatin1Char('9')))} << only(Version, QString(999, QLatin1Char('9')));
    // An overlong value comes out empty rather than cut to the first 1000 characters.
    QTest::newRow("value quote beyond 1000 characters: empty value")
        << QStringList{tag("version", QString(1000, QLatin1Char('9')))} << only(Version, "");
    // Each sharp s becomes SS in upper case, so the two leading letters would grow to four. A
    // position found in an upper-cased copy would then be two too far when used on the original
    // line.
    QTest::newRow("positions survive letters that grow in upper case")
        << QStringList{QStringLiteral("\u00df\u00df") + tag("version", "1.6.08")} << only(Version, "1.6.08");
    QTest::newRow("markup in values is kept as written")
        << QStringList{tag("version", "<b>1.6.08</b>")} << only(Version, "<b>1.6.08</b>");
}

void TestUpdatePage::parsing()
{
    QFETCH(QStringList, page);
    QFETCH(QStringList, expected);
    // The date format is active for these rows, so a date tag in one must be decodable or the
    // parser throws; rows without a date tag must parse without error.
    QCOMPARE(values(parseVersionPage(page, programTags(), DateFormat::MonthDayYear)), expected);
}

// Every field whose name matches takes the value; the search must not stop at the first match.
void TestUpdatePage::tagsSharingAName()
{
    PageTags tags = programTags();
    tags.productName = QStringLiteral("version");
    const VersionPage v = parseVersionPage({tag("version", "1.6.08")}, tags, DateFormat::None);
    QCOMPARE(v.version, QStringLiteral("1.6.08"));
    QCOMPARE(v.productName, QStringLiteral("1.6.08"));
}

void TestUpdatePage::lines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    // The final break ends the last line and does not add an empty one after it.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("LF alone") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // Only CR followed by LF counts as one break. Here LF ends the first line and CR ends an empty
    // second one.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << QStringList{QStringLiteral("caf\u00e9")};
    // A lone E9 byte at the end is an incomplete UTF-8 sequence, so the body is read as Latin-1
    // and gives the same word as the row above.
    QTest::newRow("not UTF-8: Latin-1") << QByteArray("caf\xe9") << QStringList{QStringLiteral("caf\u00e9")};
    // An empty body gives no lines at all, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestUpdatePage::lines()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(splitPageLines(body), expected);
}

void TestUpdatePage::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("full month name") << "February 28, 1999" << QDate(1999, 2, 28);
    QTest::newRow("abbreviation") << "Feb 28, 1999" << QDate(1999, 2, 28);
    QTest::newRow("single-digit day after a blank") << "Feb 5, 1999" << QDate(1999, 2, 5);
    // May is its own abbreviation and the day has one digit, which makes this the shortest form of
    // date.
    QTest::newRow("May 5") << "May 5, 1999" << QDate(1999, 5, 5);
    QTest::newRow("lower case month") << "december 31, 2000" << QDate(2000, 12, 31);
    // 2000 is divisible by 400 and so is a leap year; a rule that excluded every century year
    // would reject this date.
    QTest::newRow("leap day") << "Feb 29, 2000" << QDate(2000, 2, 29);
}

void TestUpdatePage::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(decodeMonthDayYear(text), expected);
    // The same text goes through the whole page parser, which must keep it as written next to the
    // decoded date.
    const VersionPage v = parseVersionPage({tag("date", text)}, programTags(), DateFormat::MonthDayYear);
    QCOMPARE(v.dateText, text);
    QCOMPARE(v.date, expected);
}

void TestUpdatePage::badDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // An unknown month gives the same message as a day that does not exist, not one about a bad
    // integer.
    QTest::newRow("unknown month") << "Foo 5, 1999" << "Invalid argument to date encode";
    QTest::newRow("day not a number") << "Feb xx, 1999" << "'xx' is not a valid integer value";
    QTest::newRow("year not a number") << "Feb 28, 19x9" << "'19x9' is not a valid integer value";
    QTest::newRow("no such day") << "Feb 30, 1999" << "Invalid argument to date encode";
    // The message quotes part of the month, not the day or the year. It fixes how the text is cut
    // when the comma is missing.
    QTest::newRow("no comma") << "Feb 28 1999" << "'Fe' is not a valid integer value";
}

void TestUpdatePage::badDates()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The error leaves parseVersionPage itself, so a caller gets no page at all when the date is
    // bad and has to catch ConvertError.
    VERIFY_THROWS(ConvertError, message,
                  [&] { parseVersionPage({tag("date", text)}, programTags(), DateFormat::MonthDayYear); });
}

// Uses a text that throws under MonthDayYear. With None it is stored but not decoded, so the date
// stays null and nothing is thrown.
void TestUpdatePage::dateFormatNone()
{
    const VersionPage v = parseVersionPage({tag("date", "Foo 5, 1999")}, programTags(), DateFormat::None);
    QCOMPARE(v.dateText, QStringLiteral("Foo 5, 1999"));
    QVERIFY(v.date.isNull());
}

void TestUpdatePage::lastPathSegment_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file name") << "http://www.orvanta.example/files/setup.exe" << "setup.exe";
    QTest::newRow("ends with a slash") << "http://www.orvanta.example/files/" << "";
    QTest::newRow("no slash") << "setup.exe" << "setup.exe";
    // The part after the last slash still holds backslash folders; cutting again at the last
    // backslash leaves the bare file name.
    QTest::newRow("backslash folders dropped") << "http://h/files/..\\..\\Windows\\evil.exe" << "evil.exe";
    QTest::newRow("drive colon dropped") << "http://h/C:evil.exe" << "evil.exe";
    // A segment that names a folder and not a file comes back empty, so callers must be ready for
    // an empty name.
    QTest::newRow("dot dot") << "http://h/files/.." << "";
    QTest::newRow("dot") << "http://h/." << "";
    QTest::newRow("backslash then dot dot") << "http://h/a\\.." << "";
    // 1200 characters shrink to 1000. As they are all alike, the row fixes the length but not
    // which end is kept.
    QTest::newRow("at most 1000 characters") << "http://h/" + QString(1200, QLatin1Char('x'))
                                             << QString(1000, QLatin1Char('x'));
}

void TestUpdatePage::lastPathSegment()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    // The qualification is needed: inside this class the plain name would find the test slot, not
    // the function under test.
    QCOMPARE(tessaly::lastPathSegment(url), expected);
}

void TestUpdatePage::versions_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("server");
    QTest::addColumn<VersionFormat>("format");
    QTest::addColumn<bool>("newer");

    const auto build = VersionFormat::BuildNumber;
    QTest::newRow("1.6.08 is newer") << "1.6.07" << "1.6.08" << build << true;
    // Parts are compared as numbers, so 07 and 7 are the same and the server has nothing newer.
    QTest::newRow("1.6.7 equals 1.6.07") << "1.6.07" << "1.6.7" << build << false;
    QTest::newRow("same") << "1.6.07" << "1.6.07" << build << false;
    QTest::newRow("1.7.0 is newer") << "1.6.07" << "1.7.0" << build << true;
    QTest::newRow("2.0.0 is newer") << "1.6.07" << "2.0.0" << build << true;
    QTest::newRow("1.5.99 is older") << "1.6.07" << "1.5.99" << build << false;
    QTest::newRow("empty server version") << "1.6.07" << "" << build << false;
    QTest::newRow("1.10 after 1.9") << "1.9" << "1.10" << build << true;
    // Blanks and a plus sign in front of a part are accepted, so the parts read 1, 6 and 8, and 8
    // is above 7.
    QTest::newRow("leading blank and sign") << "1.6.07" << "1. +6. 8" << build << true;
    // The unreadable last part becomes 0, and 1.6.0 is below 1.6.7.
    QTest::newRow("not a number counts as 0") << "1.6.07" << "1.6.x" << build << false;
    // A missing part counts as 0, whichever side is shorter; the next rows check both directions.
    QTest::newRow("1.6 equals 1.6.0") << "1.6.0" << "1.6" << build << false;
    QTest::newRow("1.6.0 equals 1.6") << "1.6" << "1.6.0" << build << false;
    QTest::newRow("1.6.1 newer than 1.6") << "1.6" << "1.6.1" << build << true;
    QTest::newRow("1.6 not newer than 1.6.1") << "1.6.1" << "1.6" << build << false;
    QTest::newRow("1.7 newer than 1.6.07") << "1.6.07" << "1.7" << build << true;
    QTest::newRow("1.6.07.1 newer than 1.6.07") << "1.6.07" << "1.6.07.1" << build << true;

    const auto text = VersionFormat::SimpleString;
    // Text is compared character by character: the first difference is 1 against 9, so 1.10 sorts
    // first although it is newer as a build number.
    QTest::newRow("text: 1.10 before 1.9") << "1.9" << "1.10" << text << false;
    QTest::newRow("text: 1.6.08 after 1.6.07") << "1.6.07" << "1.6.08" << text << true;
    QTest::newRow("text: longer after its prefix") << "1.6" << "1.6a" << text << true;
    // Capital B has a lower character code than small a, so the server text sorts before the
    // current one.
    QTest::newRow("text: case counts") << "1.6a" << "1.6B" << text << false;
    // At the first difference 7 is above 0, so text order calls this newer while build numbers
    // call the two equal.
    QTest::newRow("text: 1.6.7 after 1.6.07") << "1.6.07" << "1.6.7" << text << true;
}

void TestUpdatePage::versions()
{
    QFETCH(QString, current);
    QFETCH(QString, server);
    QFETCH(VersionFormat, format);
    QFETCH(bool, newer);
    QCOMPARE(format == VersionFormat::BuildNumber ? isNewerBuildNumber(current, server) : isNewerSimpleString(current, server),
             newer);
}

void TestUpdatePage::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "08" << true << 8;
    QTest::newRow("leading blanks") << "   7" << true << 7;
    QTest::newRow("plus sign") << "+6" << true << 6;
    QTest::newRow("blanks and plus") << " +5" << true << 5;
    QTest::newRow("minus sign") << "-3" << true << -3;
    QTest::newRow("smallest 32-bit") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    QTest::newRow("largest 32-bit") << "2147483647" << true << std::numeric_limits<qint32>::max();
    // One above the largest value must be refused, not wrapped to a negative number.
    QTest::newRow("past 32 bits") << "2147483648" << false << 0;
    QTest::newRow("plus past 32 bits") << "+2147483648" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    QTest::newRow("blank after the sign") << "- 5" << false << 0;
    // Blanks are accepted in front of the number but not behind it.
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("sign alone") << "+" << false << 0;
    QTest::newRow("blanks alone") << "  " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "x" << false << 0;
}

void TestUpdatePage::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(int, value);
    // A marker that no row expects as a value. A failed read must leave the target untouched, so a
    // caller's own default survives.
    qint32 read = 12345;
    QCOMPARE(readInteger(text, &read), reads);
    QCOMPARE(read, reads ? value : 12345);
}

void TestUpdatePage::formatThousands_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("100") << qint64(100) << "100";
    QTest::newRow("999") << qint64(999) << "999";
    // The first value with four digits, and so the first to get a comma.
    QTest::newRow("1000") << qint64(1000) << "1,000";
    QTest::newRow("2048") << qint64(2048) << "2,048";
    QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
    QTest::newRow("largest 32-bit") << qint64(2147483647) << "2,147,483,647";
    QTest::newRow("-1") << qint64(-1) << "-1";
    QTest::newRow("-1000") << qint64(-1000) << "-1,000";
    // The sign must not count as a digit; if it did, a comma would appear right after the minus.
    QTest::newRow("-999999") << qint64(-999999) << "-999,999";
    QTest::newRow("largest 64-bit") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807";
    // This value has no positive counterpart in 64 bits, so formatting it by simply negating it
    // first would overflow.
    QTest::newRow("smallest 64-bit") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
}

void TestUpdatePage::formatThousands()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(tessaly::formatThousands(value), expected);
}

void TestUpdatePage::homeUrl_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("http") << "http://www.orvanta.example/Vendax/Vendax.htm" << true;
    QTest::newRow("HTTP in capitals") << "HTTP://WWW.ORVANTA.EXAMPLE/" << true;
    QTest::newRow("https") << "https://www.orvanta.example/Vendax/Vendax.htm" << true;
    QTest::newRow("HtTpS mixed case") << "HtTpS://www.orvanta.example/" << true;
    // The seven characters of the scheme are enough, with no host after them; the six of "http:/"
    // further down are refused.
    QTest::newRow("just the scheme") << "http://" << true;
    QTest::newRow("ftp") << "ftp://www.orvanta.example/Vendax.htm" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("too short") << "http:/" << false;
    // The value is not trimmed, so a leading blank hides the scheme and the address is refused.
    QTest::newRow("leading blank") << " http://www.orvanta.example/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdatePage::homeUrl()
{
    QFETCH(QString, value);
    QFETCH(bool, taken);
    UpdateChecker info;
    const QString old = QStringLiteral("http://old.example/page.htm");
    // Starting from an accepted address shows that a refused one leaves the old value in place;
    // from an empty start, keeping and clearing would look the same.
    info.setHomeUrl(old);
    info.setHomeUrl(value);
    QCOMPARE(info.homeUrl(), taken ? value : old);
    QVERIFY(!info.isActive());
}

void TestUpdatePage::options_data()
{
    QTest::addColumn<quint8>("given");
    QTest::addColumn<quint8>("stored");
    const quint8 ui = quint8(UpdateOption::DisplayUi);
    QTest::newRow("empty set keeps the user interface") << quint8(0) << ui;
    // DisplayUi is added to whatever is given, so reading the options back need not return what
    // was set.
    QTest::newRow("run only") << quint8(quint8(UpdateOption::RunUpdate)) << quint8(ui | quint8(UpdateOption::RunUpdate));
    QTest::newRow("all four") << quint8(0x0f) << quint8(0x0f);
}

void TestUpdatePage::options()
{
    QFETCH(quint8, given);
    QFETCH(quint8, stored);
    UpdateChecker info;
    info.setOptions(UpdateOptions::fromInt(given));
    QCOMPARE(quint8(info.options().toInt()), stored);
}

void TestUpdatePage::defaultsAndSettings()
{
    UpdateChecker info;
    QVERIFY(!info.isActive());
    QVERIFY(info.currentVersion().isEmpty());
    QCOMPARE(info.dateFormat(), DateFormat::MonthDayYear);
    QVERIFY(info.homeUrl().isEmpty());
    QVERIFY(info.tags().allEmpty());
    QCOMPARE(info.options(), (UpdateOptions{UpdateOption::DisplayUi, UpdateOption::DisplayReadMe, UpdateOption::RunUpdate, UpdateOption::ExitDuringUpdate}));
    QCOMPARE(info.proxyPort(), 80);
    QVERIFY(info.proxyHost().isEmpty());
    QVERIFY(info.followsOwnerFont());
    QCOMPARE(info.versionFormat(), VersionFormat::BuildNumber);
    QVERIFY(info.page().date.isNull());
    QCOMPARE(info.idleTimeout(), 30000);
    QCOMPARE(info.transferDeadline(), 60000);
    QVERIFY(info.client() == nullptr);

    // With neither a home URL nor tag names there is nothing to read, so the request leaves the
    // checker inactive.
    info.setActive(true);
    QVERIFY(!info.isActive());

    applyUpdateSettings(info);
    QCOMPARE(info.currentVersion(), QStringLiteral("1.6.07"));
    // The build may point the program at another page (a local server to
    // try the update against); without that setting it reads the product page.
    const QString setting = QStringLiteral(TESSALY_UPDATE_HOME_URL_SETTING);
    QCOMPARE(builtInUpdateHomeUrl(),
             setting.isEmpty() ? QStringLiteral("https://www.orvanta.example/Vendax/Vendax.htm") : setting);
    QCOMPARE(info.homeUrl(), builtInUpdateHomeUrl());
    const PageTags &t = info.tags();
    // This list has its own order, not that of values(). The empty seventh name belongs to
    // readMeExt.
    QCOMPARE((QStringList{t.author, t.authorEmail, t.date, t.download, t.productName, t.readMe,
                          t.readMeExt, t.redirect, t.runParams, t.version}),
             (QStringList{"author", "email", "date", "url", "name", "readme", "", "redirect", "runparams", "version"}));
    QVERIFY(!info.followsOwnerFont());
    // Arial where installed, otherwise its metric twin, never another face.
    const QString face = QFontInfo(info.uiFont()).family();
    // QFontInfo reports the face the system really picked, whereas the QFont would only repeat the
    // family asked for.
    QVERIFY2(face == QLatin1String("Arial") || face == QLatin1String("Liberation Sans"), qPrintable(face));
    QCOMPARE(info.uiFont().pixelSize(), 11);
}

void TestUpdatePage::uiFont()
{
    QWidget owner;
    QFont ownerFont(QStringLiteral("Liberation Serif"));
    ownerFont.setPixelSize(17);
    owner.setFont(ownerFont);
    UpdateChecker info(&owner);
    // Without a font of its own the checker reports the owner's; 17 pixels differs from the 11 set
    // below, so the two sources cannot be confused.
    QCOMPARE(info.uiFont().pixelSize(), 17);

    QFont mine(QStringLiteral("Arial"));
    mine.setPixelSize(11);
    // Setting a font ends the following of the owner, whose 17 pixels no longer show through.
    info.setUiFont(mine);
    QVERIFY(!info.followsOwnerFont());
    QCOMPARE(info.uiFont().pixelSize(), 11);
}

void TestUpdatePage::saveExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    // The filter numbers start at 1: application, zipped, all files.
    QTest::newRow("application filter adds .EXE") << "/home/u/setup" << 1 << "/home/u/setup.EXE";
    QTest::newRow("zipped filter adds .ZIP") << "/home/u/setup" << 2 << "/home/u/setup.ZIP";
    QTest::newRow("all files adds nothing") << "/home/u/setup" << 3 << "/home/u/setup";
    QTest::newRow("own extension stays") << "/home/u/setup.msi" << 1 << "/home/u/setup.msi";
    // An extension already typed wins, even when it disagrees with the chosen filter.
    QTest::newRow("own extension stays, zip filter") << "/home/u/setup.exe" << 2 << "/home/u/setup.exe";
    // Only a dot after the last folder separator counts as an extension. The next row asks the
    // same for backslashes.
    QTest::newRow("dot in the folder only") << "/home/u/dir.d/setup" << 1 << "/home/u/dir.d/setup.EXE";
    QTest::newRow("windows folder with dot") << "C:\\dir.d\\setup" << 2 << "C:\\dir.d\\setup.ZIP";
    QTest::newRow("trailing dot counts as extension") << "/home/u/setup." << 1 << "/home/u/setup.";
}

void TestUpdatePage::saveExtension()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    QCOMPARE(applySaveExtension(chosen, filter), expected);
}

void TestUpdatePage::progress_data()
{
    QTest::addColumn<QList<qint64>>("steps"); // received, size, received, size, ...
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("label");
    QTest::newRow("a quarter") << QList<qint64>{512, 2048} << 25 << "512 of 2,048 bytes received.";
    // The bar keeps its highest value, 50, while the label still shows the latest count.
    QTest::newRow("never moves back") << QList<qint64>{1024, 2048, 512, 2048} << 50
                                      << "512 of 2,048 bytes received.";
    // 2047 * 100 / 2048 is 99.95, cut to 99, so the bar does not show 100 before the last byte is
    // in.
    QTest::newRow("truncated percentage") << QList<qint64>{2047, 2048} << 99 << "2,047 of 2,048 bytes received.";
    QTest::newRow("complete") << QList<qint64>{2048, 2048} << 100 << "2,048 of 2,048 bytes received.";
    // 30,000,000 * 100 is 3,000,000,000, above the largest 32-bit value of 2,147,483,647, so the
    // percentage needs 64-bit arithmetic.
    QTest::newRow("large file, no overflow") << QList<qint64>{30000000, 40000000} << 75
                                             << "30,000,000 of 40,000,000 bytes received.";
    // A size of -1 means the total is unknown: the bar stays at 0 and the label leaves out the
    // total.
    QTest::newRow("no announced length") << QList<qint64>{1500, -1} << 0 << "1,500 bytes received.";
}

void TestUpdatePage::progress()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(int, bar);
    QFETCH(QString, label);
    DownloadProgress dialog(nullptr, QFont());
    // Takes the steps in pairs on one dialog, so later pairs meet the bar left by earlier ones.
    // The bound also keeps an odd last value from reading past the end.
    for (qsizetype i = 0; i + 1 < steps.size(); i += 2)
        dialog.showProgress(steps[i], steps[i + 1]);
    QCOMPARE(dialog.progressBar()->value(), bar);
    QCOMPARE(dialog.countLabel()->text(), label);
}

void TestUpdatePage::progressFrozenAfterCancel()
{
    DownloadProgress dialog(nullptr, QFont());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Download Progress"));
    QCOMPARE(dialog.size(), QSize(272, 123));
    QVERIFY(dialog.countLabel()->text().isEmpty());
    dialog.showProgress(512, 2048);
    dialog.cancel();
    QVERIFY(dialog.isCancelled());
    // This would be 75 percent. After cancelling, both the bar and the label must stay at the 25
    // percent reached before.
    dialog.showProgress(1536, 2048);
    QCOMPARE(dialog.progressBar()->value(), 25);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("512 of 2,048 bytes received."));
}

void TestUpdatePage::refusals_data()
{
    QTest::addColumn<bool>("withUrl");
    QTest::addColumn<bool>("withTags");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The bare CR is the line break of the message text and part of the exact comparison.
    QTest::newRow("no home url") << false << true << "Missing Home URL"
                                 << "Can not retrieve version information\rbecause no home url was provided.";
    QTest::newRow("no tag names") << true << false << "Missing Tag Information"
                                  << "Can not retrieve version information\rbecause no tag information was provided.";
}

void TestUpdatePage::refusals()
{
    QFETCH(bool, withUrl);
    QFETCH(bool, withTags);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // Collects the message boxes so the test can inspect them. Declared before the checker, it is
    // also destroyed after it.
    FakePlatform platform;
    UpdateChecker info;
    // Each row supplies just one of the two things needed, so the single message expected below
    // must name the other.
    if (withUrl)
        info.setHomeUrl(QStringLiteral("http://127.0.0.1:9/page.htm"));
    if (withTags)
        info.tags().version = QStringLiteral("version");
    QVERIFY(!info.readVersionPage());
    QCOMPARE(platform.messages.shown.size(), 1);
    QCOMPARE(platform.messages.shown[0].caption, caption);
    QCOMPARE(platform.messages.shown[0].text, text);
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Warning);
    QCOMPARE(platform.messages.shown[0].buttons, MessageButtons::Ok);
    QVERIFY(info.client() == nullptr); // nothing was sent
    QVERIFY(!info.isActive());
}

// Supplies main() with an application object, which the widgets and fonts above need. The moc
// include has to follow the class because its Q_OBJECT declaration is in this source and not in a
// header.
QTEST_MAIN(TestUpdatePage)
#include "tst_update_page.moc"
