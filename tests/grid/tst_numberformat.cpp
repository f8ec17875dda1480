/*
 * Table-driven checks of number text: doubles become general, fixed, currency and field text, text
 * is parsed back into doubles and 32-bit integers, and regional settings are picked from locales
 * and environment variables. Qt Test lets a _data function fill a table, then runs its partner
 * once per row. Where no locale is under test, a default RegionalSettings() gives the United
 * States forms, which cLocaleIsUnitedStates ties to the C locale. The tables hold hand-written
 * results, but digitBoundaries compares the rounding with digits worked out here from the C
 * library's own printing.
 */
#include "expectthrows.h"

#include "arith/matherror.h"
#include "grid/numberformat.h"

#include <QLocale>
#include <QProcessEnvironment>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace tessaly;

// Qt Test finds its tests through the private slots, so a new test has to be declared here, and a
// table reaches its test only through the same name plus _data.
class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void general_data();
    void general();
    void fixed_data();
    void fixed();
    void currency_data();
    void currency();
    void fieldValue_data();
    void fieldValue();
    void parses_data();
    void parses();
    void rejects_data();
    void rejects();
    void parseOverflow();
    void integers_data();
    void integers();
    void otherRegion();
    void cLocaleIsUnitedStates();
    void currencyForms_data();
    void currencyForms();
    void categoriesApart();
    void localeNames_data();
    void localeNames();
    void environmentPrecedence_data();
    void environmentPrecedence();
    void exactRoundingIgnoresLeftovers_data();
    void exactRoundingIgnoresLeftovers();
    void digitBoundaries_data();
    void digitBoundaries();
};

void TestNumberFormat::general_data()
{
    // QFETCH looks columns up by name and type, and a row value must have exactly the type of its
    // column: 8.0 fits a double column, 8 would not. Plain string literals are stored as QString.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 8.0 << 5 << "8";
    QTest::newRow("two decimals") << 8.25 << 5 << "8.25";
    QTest::newRow("one third step") << 8.75 + 1.0 / 3 << 5 << "9.0833";
    QTest::newRow("negative") << -0.25 << 5 << "-0.25";
    QTest::newRow("small plain") << 0.0005 << 5 << "0.0005";
    QTest::newRow("smaller is scientific") << 0.00005 << 5 << "5E-5";
    QTest::newRow("too many integer digits") << 150000.0 << 5 << "1.5E5";
    // Six integer digits are one more than the limit of five, so an exponent is used; the digit
    // cut off is an exact tie and goes away from zero, 1.49775 to 1.4978.
    QTest::newRow("cut to five digits, scientific") << 149775.0 << 5 << "1.4978E5";
    QTest::newRow("five integer digits stay plain") << 12345.67 << 5 << "12346";
    // The layout has to be chosen after rounding: 99999.7 has five integer digits, but at five
    // significant digits it becomes 100000, whose six no longer fit.
    QTest::newRow("carry adds a digit") << 99999.7 << 5 << "1E5";
    // 0.125 is exact in binary and so a true tie; rounding half to even would give 0.12.
    QTest::newRow("tie away from zero") << 0.125 << 2 << "0.13";
    QTest::newRow("negative tie away from zero") << -0.125 << 2 << "-0.13";
    QTest::newRow("zero") << 0.0 << 5 << "0";
    QTest::newRow("786.7 at 40 bits, 15 digits") << 786.70000000018553 << 15 << "786.700000000186";
    QTest::newRow("large negative exponent") << -1.5e-30 << 15 << "-1.5E-30";
    QTest::newRow("beyond exact powers") << 1.7e38 << 15 << "1.7E38";
    QTest::newRow("just above a tenth") << 0.45 - 1.0 / 3 << 5 << "0.11667";
    QTest::newRow("just above a thousandth") << 0.0011666666 << 5 << "0.0011667";
    QTest::newRow("ten digits at 1e32") << 1.3628349413e32 << 10 << "1.362834941E32";
    QTest::newRow("five digits at 1e23") << 123456789e15 << 5 << "1.2346E23";
}

void TestNumberFormat::general()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, expected);
    QCOMPARE(formatGeneral(value, precision, RegionalSettings()), expected);
}

void TestNumberFormat::fixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected"); // P = 5, D = 3 unless given below
    // Rows give the expected text before the decimals because values fill the columns in the order
    // these are added.
    QTest::addColumn<int>("decimals");

    QTest::newRow("rate") << 8.7499943 << "8.750" << 3;
    QTest::newRow("rate above 100% loses decimals") << 119.9999999 << "120.000" << 3;
    QTest::newRow("neighbour above 100%") << 123.4696 << "123.470" << 3;
    QTest::newRow("months") << 360.0009 << "360.00" << 2;
    // Significant digits are cut before decimals are laid out: 1375.479 at five digits is 1375.5,
    // then padded to 1375.50. Rounding straight to two decimals would give 1375.48.
    QTest::newRow("months above 1000") << 1375.479 << "1375.50" << 2;
    QTest::newRow("zero") << 0.0 << "0.00" << 2;
    QTest::newRow("negative") << -292.444 << "-292.44" << 2;
    // The sign depends on the rounded value, not on the input.
    QTest::newRow("rounds to zero, no minus") << -0.001 << "0.00" << 2;
    // Six integer digits cannot be shown with a precision of five, so the result is the same text
    // that formatGeneral gives.
    QTest::newRow("too large falls back to general") << 123456.0 << "1.2346E5" << 2;
}

void TestNumberFormat::fixed()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QFETCH(int, decimals);
    QCOMPARE(formatFixed(value, 5, decimals, RegionalSettings()), expected);
}

void TestNumberFormat::currency_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole dollars") << 95000.0 << 10 << 0 << "$95,000";
    QTest::newRow("cents") << 1011.7 << 5 << 2 << "$1,011.70";
    QTest::newRow("cut to five digits first") << 1234.567 << 5 << 2 << "$1,234.60";
    QTest::newRow("negative in parentheses") << -57.53 << 10 << 2 << "($57.53)";
    // The integer part uses up all five digits, so the cents round into it and the two decimals
    // are only padding.
    QTest::newRow("header of 12345.67") << 12345.67 << 5 << 2 << "$12,346.00";
    QTest::newRow("header of 150000") << 150000.0 << 5 << 2 << "1.5E5";
    QTest::newRow("cents dropped") << 100000.40 << 10 << 0 << "$100,000";
    QTest::newRow("zero") << 0.0 << 10 << 0 << "$0";
    QTest::newRow("under a dollar") << 0.5 << 10 << 2 << "$0.50";
    QTest::newRow("millions grouped") << 1234567.891 << 10 << 2 << "$1,234,567.89";
    QTest::newRow("ten integer digits") << 9999999999.0 << 10 << 0 << "$9,999,999,999";
    // Past the precision the currency form is given up altogether, symbol and grouping included.
    // Ten digits of the value are 1.234567890, and the trailing zero is dropped.
    QTest::newRow("eleven integer digits") << 12345678901.0 << 10 << 0 << "1.23456789E10";
}

void TestNumberFormat::currency()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(formatCurrency(value, precision, decimals, RegionalSettings()), expected);
}

void TestNumberFormat::fieldValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("loan") << 100000.0 << 2 << "100000.00";
    QTest::newRow("rate") << 8.75 << 3 << "8.750";
    QTest::newRow("rate cut") << 8.12345 << 3 << "8.123";
    QTest::newRow("term rounds half up") << 30.5 << 0 << "31";
    QTest::newRow("term 30.6") << 30.6 << 0 << "31";
    QTest::newRow("payment at 40 bits") << 786.70000000018553 << 2 << "786.70";
    // Field text has no thousand separators, and parseFloat would refuse them, as the grouping row
    // of rejects_data shows.
    QTest::newRow("no grouping") << 1234567.0 << 2 << "1234567.00";
    QTest::newRow("negative") << -2.5 << 0 << "-3";
    // The double nearest 1.005 lies slightly below it, so the exact value rounds down. Rounding
    // the short decimal text instead would give 1.01; 30.5 above is exact and does round up.
    QTest::newRow("binary just below tie") << 1.005 << 2 << "1.00";
}

void TestNumberFormat::fieldValue()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(formatFieldValue(value, decimals, RegionalSettings()), expected);
}

void TestNumberFormat::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "100000" << 100000.0;
    QTest::newRow("decimals") << "8.750" << 8.75;
    QTest::newRow("surrounding blanks") << "  786.70 " << 786.7;
    QTest::newRow("plus sign") << "+5" << 5.0;
    QTest::newRow("minus sign") << "-30" << -30.0;
    QTest::newRow("leading separator") << ".5" << 0.5;
    QTest::newRow("trailing separator") << "5." << 5.0;
    QTest::newRow("exponent") << "1.5E5" << 150000.0;
    QTest::newRow("lower-case negative exponent") << "25e-1" << 2.5;
    QTest::newRow("exponent with plus") << "1e+3" << 1000.0;
    // Too small a number is no error and becomes zero, whereas too large a one throws, see
    // parseOverflow.
    QTest::newRow("below double range") << "1e-400" << 0.0;
    QTest::newRow("long settings value") << "786.700000000186" << 786.700000000186;
    // The 500 leading zeros do not change the value, so neither the length of the text nor a count
    // of its digits may decide whether it is in range.
    QTest::newRow("leading zeros, then below range") << QString(500, QLatin1Char('0')) + "1e-400" << 0.0;
    QTest::newRow("leading zeros, then in range") << QString(500, QLatin1Char('0')) + "1.5" << 1.5;
    // Here the zeros do count: the value is 1e-511, though the written exponent of -10 looks
    // harmless.
    QTest::newRow("zeros after the point, then below range") << "0." + QString(500, QLatin1Char('0')) + "1e-10" << 0.0;
}

void TestNumberFormat::parses()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a relative difference of about one part in 10^12; where zero is
    // expected, that leaves no room and the result must be zero itself.
    QCOMPARE(parseFloat(text, RegionalSettings()), expected);
}

void TestNumberFormat::rejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("two separators") << "1.2.3";
    // The comma is the thousand separator of these very settings, yet input may not contain it.
    QTest::newRow("grouping") << "100,000";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("separator alone") << ".";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("blank inside") << "1 000";
    QTest::newRow("currency symbol") << "$5";
    QTest::newRow("two signs") << "--5";
}

void TestNumberFormat::rejects()
{
    QFETCH(QString, text);
    // The expected message quotes the text as it was passed in, so surrounding blanks are not
    // trimmed from it.
    VERIFY_THROWS(ConvertError, QStringLiteral("'%1' is not a valid floating point value").arg(text),
                  [&] { return parseFloat(text, RegionalSettings()); });
}

void TestNumberFormat::parseOverflow()
{
    const QString zeros(500, QLatin1Char('0'));
    // The third text is 1e399, since its 500 zeros take 501 from the exponent of 900; that is
    // still beyond the largest double, about 1.8e308. The last shows that a negative number
    // overflows in the same way.
    for (const QString &text : {QStringLiteral("1e400"), zeros + "1e400", "0." + zeros + "1e900", "-" + zeros + "5e309"}) {
        VERIFY_THROWS(MathError, MathError::Overflow, [&] { return parseFloat(text, RegionalSettings()); });
    }
}

void TestNumberFormat::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");

    QTest::newRow("thirty") << "30" << true << 30;
    QTest::newRow("negative") << "-30" << true << -30;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit an int, so the literal is made a long long and negated before it is
    // narrowed to the smallest int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("fraction") << "30.5" << false << 0;
    QTest::newRow("scientific") << "1E20" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestNumberFormat::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    // Rows that are not valid carry an expected number only to fill the column; it is not
    // compared.
    if (valid) {
        QCOMPARE(parseInt32(text), expected);
    } else {
        VERIFY_THROWS(ConvertError, QStringLiteral("'%1' is not a valid integer value").arg(text),
                      [&] { return parseInt32(text); });
    }
}

void TestNumberFormat::otherRegion()
{
    const RegionalSettings de = RegionalSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(de.decimalSeparator, QStringLiteral(","));
    QCOMPARE(de.thousandSeparator, QStringLiteral("."));
    const QString amount = formatCurrency(1011.7, 5, 2, de);
    QVERIFY2(amount.contains(QStringLiteral("1.011,70")) && amount.contains(QStringLiteral("\u20ac")),
             qPrintable(amount));
    QCOMPARE(formatGeneral(8.25, 5, de), QStringLiteral("8,25"));
    QCOMPARE(parseFloat(QStringLiteral("8,75"), de), 8.75);
    // The dot is the German thousand separator, so it must be refused; skipping it would turn 8.75
    // into 875.
    QVERIFY_THROWS_EXCEPTION(ConvertError, parseFloat(QStringLiteral("8.75"), de));
}

void TestNumberFormat::cLocaleIsUnitedStates()
{
    // Tables that pass RegionalSettings() rely on this equality to describe the C locale as well.
    QCOMPARE(RegionalSettings::fromLocale(QLocale::c()), RegionalSettings());
}

// Both signs in each regional form: parentheses or a minus, the symbol before
// or after, with or without a space; the digits in groups of three throughout.
void TestNumberFormat::currencyForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("positive");
    QTest::addColumn<QString>("negative");

    QTest::newRow("C: the United States reference") << "C" << "$1,234,567.50" << "($1,234,567.50)";
    QTest::newRow("en_US: parentheses, symbol before") << "en_US" << "$1,234,567.50" << "($1,234,567.50)";
    QTest::newRow("fr_FR: parentheses, symbol after")
        << "fr_FR" << u"1\u202f234\u202f567,50\u00a0€"_qs << u"(1\u202f234\u202f567,50\u00a0€)"_qs;
    QTest::newRow("de_DE: minus, symbol after") << "de_DE" << u"1.234.567,50\u00a0€"_qs << u"-1.234.567,50\u00a0€"_qs;
    QTest::newRow("pt_BR: minus after a symbol and space")
        << "pt_BR" << u"R$\u00a01.234.567,50"_qs << u"R$\u00a0-1.234.567,50"_qs;
    // Indian usage would write 12,34,567.50, but the formatting has one group size for every
    // region.
    QTest::newRow("hi_IN: minus after a symbol, groups of three") << "hi_IN" << u"₹1,234,567.50"_qs << u"₹-1,234,567.50"_qs;
}

void TestNumberFormat::currencyForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, positive);
    QFETCH(QString, negative);
    const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(locale));
    // The amount has nine significant digits with its two decimals, so a precision of 10 cuts
    // nothing and only the regional form is compared.
    QCOMPARE(formatCurrency(1234567.5, 10, 2, rs), positive);
    QCOMPARE(formatCurrency(-1234567.5, 10, 2, rs), negative);
    // The sign survives rounding to whole units as well.
    QVERIFY(formatCurrency(-0.5, 10, 0, rs) != formatCurrency(0.5, 10, 0, rs));
}

// Separators from one locale, currency from the other; each C on its own
// is the United States reference for its part.
void TestNumberFormat::categoriesApart()
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The first argument supplies the separators, the second the symbol and the form of negatives.
    // A negative amount shows both: the comma is from the United States, the minus and the
    // trailing euro sign from Germany.
    QCOMPARE(formatCurrency(-95000, 10, 0, RegionalSettings::fromLocales(us, de)), u"-95,000\u00a0€"_qs);
    QCOMPARE(formatCurrency(-95000, 10, 0, RegionalSettings::fromLocales(de, us)), QStringLiteral("($95.000)"));
    QCOMPARE(formatCurrency(-95000, 10, 0, RegionalSettings::fromLocales(de, QLocale::c())),
             QStringLiteral("($95.000)"));
    QCOMPARE(formatCurrency(-95000, 10, 0, RegionalSettings::fromLocales(QLocale::c(), de)), u"-95,000\u00a0€"_qs);
}

void TestNumberFormat::localeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("known"); // QLocale::name() of the result, empty when not known

    QTest::newRow("language and territory") << "de_DE" << "de_DE";
    QTest::newRow("with a codeset") << "de_DE.UTF-8" << "de_DE";
    QTest::newRow("with a modifier") << "de_DE@euro" << "de_DE";
    QTest::newRow("with a script") << "sr_Latn_RS" << "sr_RS"; // name() leaves the script out
    QTest::newRow("language alone") << "de" << "de_DE";
    QTest::newRow("other territory") << "de_CH" << "de_CH";
    QTest::newRow("C") << "C" << "C";
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "C";
    QTest::newRow("POSIX") << "POSIX" << "C";
    // An unknown name must give no locale at all. Falling back to C would make it look like the C
    // and POSIX rows, which are valid names.
    QTest::newRow("unknown language") << "xx_YY" << "";
    QTest::newRow("unknown territory") << "en_XX" << "";
    QTest::newRow("no data for the pair") << "de_JP" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a name") << "de DE" << "";
}

void TestNumberFormat::localeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, known);
    const std::optional<QLocale> locale = localeNamed(name);
    QCOMPARE(locale.has_value(), !known.isEmpty());
    if (locale)
        QCOMPARE(locale->name(), known);
}

void TestNumberFormat::environmentPrecedence_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("numeric");
    QTest::addColumn<QString>("monetary");

    QTest::newRow("nothing set") << QStringList{} << "C" << "C";
    QTest::newRow("LANG") << QStringList{"LANG=de_DE.UTF-8"} << "de_DE.UTF-8" << "de_DE.UTF-8";
    // Each category is looked up by itself, so setting LC_NUMERIC leaves the currency to LANG. The
    // name comes back with its codeset, which localeNamed accepts.
    QTest::newRow("category over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"} << "de_DE.UTF-8"
                                        << "en_US.UTF-8";
    QTest::newRow("LC_ALL over all") << QStringList{"LC_ALL=fr_FR", "LC_MONETARY=de_DE", "LANG=en_US"} << "fr_FR"
                                     << "fr_FR";
    // A variable that is present but empty must be passed over like a missing one, so the search
    // goes on to LANG.
    QTest::newRow("null values are unset") << QStringList{"LC_ALL=", "LC_MONETARY=", "LANG=de_DE"} << "de_DE"
                                           << "de_DE";
    QTest::newRow("LC_MESSAGES plays no part") << QStringList{"LC_MESSAGES=de_DE"} << "C" << "C";
}

void TestNumberFormat::environmentPrecedence()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, numeric);
    QFETCH(QString, monetary);
    QProcessEnvironment env;
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QCOMPARE(localeNameFor(env, QStringLiteral("LC_NUMERIC")), numeric);
    QCOMPARE(localeNameFor(env, QStringLiteral("LC_MONETARY")), monetary);
}

namespace {
// Leaves digits on the stack where the formatting's own buffers will lie next.
Q_NEVER_INLINE void leaveDigitsOnStack()
{
    // Without volatile the compiler could drop writes that nothing reads, and if inlined the array
    // would not lie in a frame that is released before the next call.
    volatile char junk[8192];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = static_cast<char>('0' + i % 10);
}
} // namespace

// The exact rounding path (more than 15 significant digits) must read only
// what it wrote, whatever its buffers held before.
void TestNumberFormat::exactRoundingIgnoresLeftovers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Short results suit this test: only a few digits are written, and leftovers read after them
    // would pass for more digits.
    QTest::newRow("term") << 30.0 << 0 << "30";
    QTest::newRow("loan") << 100000.0 << 2 << "100000.00";
    QTest::newRow("small rate") << 0.125 << 3 << "0.125";
}

void TestNumberFormat::exactRoundingIgnoresLeftovers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    for (int i = 0; i < 50; ++i) {
        // The formatting overwrites part of the stack itself, so it is filled again before each
        // call.
        leaveDigitsOnStack();
        QCOMPARE(formatFieldValue(value, decimals, RegionalSettings()), expected);
    }
}

namespace {
// The exact decimal expansion of a double as the C library prints it (every
// digit, which a double's finite binary fraction always has): the digits
// without the point, and the exponent E with value 0.digits x 10^E.
struct Expansion {
    QByteArray digits;
    int exponent = 0;
};

// Needs a finite value that is not negative: a minus sign would be copied among the digits, and
// infinity prints without the 'e' that the loop stops at.
Expansion exactExpansion(double a)
{
    char buffer[900];
    // One digit before the point and 780 after it cover the longest expansion of a double, which
    // has 767 significant digits; with point, exponent and terminator the text stays below 900
    // characters.
    std::snprintf(buffer, sizeof buffer, "%.780e", a);
    Expansion x;
    const char *p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            x.digits += *p;
    // Printing puts one digit before the point, while Expansion puts the point before all of them,
    // hence the added one: 125 prints as 1.25e+02 and becomes 0.125 x 10^3.
    x.exponent = std::atoi(p + 1) + 1;
    return x;
}

// The expansion cut to `precision` significant digits, ties away from zero,
// trailing zeros dropped.
Expansion roundedTo(Expansion x, int precision)
{
    // Decided before truncate removes the digit it looks at. One digit is enough because the
    // expansion is exact: 5 or more means at least half.
    const bool up = x.digits.size() > precision && x.digits[precision] >= '5';
    x.digits.truncate(precision);
    if (up) {
        qsizetype i = precision - 1;
        // The carry turns trailing nines into zeros until a digit can take it.
        while (i >= 0 && x.digits[i] == '9')
            x.digits[i--] = '0';
        if (i >= 0) {
            ++x.digits[i];
        } else {
            // All the kept digits were nines: 99999.7 is 0.999997 x 10^5, which at five digits
            // becomes 0.1 x 10^6.
            x.digits = "1";
            ++x.exponent;
        }
    }
    while (x.digits.endsWith('0'))
        x.digits.chop(1);
    return x;
}
} // namespace

// Just below, at and just above the double nearest each power of ten: the
// digits kept and their exponent are those of the exact expansion.
void TestNumberFormat::digitBoundaries_data()
{
    QTest::addColumn<double>("value");
    for (int k = -10; k <= 40; ++k) {
        // strtod gives the double nearest the written power, whereas multiplying up by tens could
        // drift by a few units in the last place.
        const double power = std::strtod(qPrintable(QStringLiteral("1e%1").arg(k)), nullptr);
        QTest::addRow("below 1e%d", k) << std::nextafter(power, 0.0);
        // From 1e23 on, the nearest double need not be the power itself. For 1e23 it is
        // 99999999999999991611392, so even 15 digits must carry through every nine to reach 1 with
        // exponent 24.
        QTest::addRow("at 1e%d", k) << power;
        QTest::addRow("above 1e%d", k) << std::nextafter(power, HUGE_VAL);
        // A value well inside the decade, near its lower end.
        QTest::addRow("1.1666e%d", k) << power * 1.1666666666666667;
    }
}

void TestNumberFormat::digitBoundaries()
{
    QFETCH(double, value);
    const Expansion exact = exactExpansion(value);
    // The same value is cut from the untouched expansion each time, as rounding a rounded result
    // again could shift a tie.
    for (const int precision : {5, 10, 15}) {
        const Expansion expected = roundedTo(exact, precision);
        const RoundedDecimal d = roundDecimal(value, precision);
        // The length comes from count, so the digits need no terminator; trailing zeros must
        // already be gone, as in roundedTo.
        QCOMPARE(QByteArray(d.digits, d.count), expected.digits);
        QCOMPARE(d.exponent, expected.exponent);
        QVERIFY(!d.negative);
        // Rounding away from zero is symmetric, so only the sign may differ.
        const RoundedDecimal negative = roundDecimal(-value, precision);
        QCOMPARE(QByteArray(negative.digits, negative.count), expected.digits);
        QVERIFY(negative.negative);

        // The text carries no more digits than the limit allows.
        const QString text = formatGeneral(value, precision, RegionalSettings());
        // Without an 'E' the section is the whole text, so plain and scientific results are
        // counted alike.
        const QString mantissa = text.section(QLatin1Char('E'), 0, 0);
        qsizetype significant = 0;
        bool leading = true;
        for (const QChar c : mantissa) {
            // Zeros count only after the first other digit: 0.0011667 has five significant digits,
            // while 100000 would have six and fail at a precision of five.
            if (!c.isDigit() || (leading && c == QLatin1Char('0')))
                continue;
            leading = false;
            ++significant;
        }
        QVERIFY2(significant <= precision, qPrintable(text));
    }
}

// No application object is created; locales and environments reach the functions as arguments. The
// moc output is included afterwards because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
