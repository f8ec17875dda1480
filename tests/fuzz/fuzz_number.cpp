// The number parser and the three number formats.
//
// Input: one byte of choices (regional settings, precision, decimals, whether
// a raw double follows), then either eight bytes of a double or the text to
// parse.
//
// Properties:
// - the parser's outcome does not change when zeros are put before the
//   mantissa or after its last decimal;
// - a stored value written in the general format with 15 digits, as the
//   settings file holds it, reads back to the same stored value;
// - the general format never shows more significant digits than its
//   precision; the fixed and currency formats never more than their
//   precision and exactly their decimals; the field format exactly its
//   decimals; and each reads back to the value it shows.

#include "fuzzcheck.h"

#include "arith/matherror.h"
#include "arith/real48.h"
#include "grid/numberformat.h"

#include <cmath>
#include <limits>
#include <variant>

using namespace tessaly;

namespace {

const RegionalSettings &regional(int choice)
{
    static const RegionalSettings us;
    // Separators of more than one character, and one outside Latin-1.
    static const RegionalSettings wide = [] {
        RegionalSettings rs;
        rs.decimalSeparator = QStringLiteral("\u066b");
        rs.thousandSeparator = QStringLiteral("\u202f\u202f");
        rs.currencySymbol = QStringLiteral("US$");
        return rs;
    }();
    switch (choice % 3) {
    case 0: return us;
    case 1: return fuzz::commaDecimal();
    default: return wide;
    }
}

struct Overflow {
    bool operator==(const Overflow &) const = default;
};
struct Rejected {
    bool operator==(const Rejected &) const = default;
};
using Outcome = std::variant<double, Overflow, Rejected>;

Outcome parse(const QString &text, const RegionalSettings &rs)
{
    try {
        return parseFloat(text, rs);
    } catch (const ConvertError &) {
        return Rejected{};
    } catch (const MathError &) {
        return Overflow{};
    }
}

QString describe(const Outcome &o)
{
    if (std::holds_alternative<Overflow>(o))
        return QStringLiteral("overflow");
    if (std::holds_alternative<Rejected>(o))
        return QStringLiteral("rejected");
    return QString::number(std::get<double>(o), 'g', 17);
}

bool sameOutcome(const Outcome &a, const Outcome &b)
{
    if (a.index() != b.index())
        return false;
    if (const double *x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x == y && std::signbit(*x) == std::signbit(y);
    }
    return true;
}

// Where the mantissa begins: after the blanks and the sign.
qsizetype mantissaStart(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    return i;
}

void checkParserAgainstZeros(const QString &text, const RegionalSettings &rs)
{
    const Outcome plain = parse(text, rs);
    const qsizetype at = mantissaStart(text);
    // Before a digit only: a zero before a lone separator makes a number.
    if (at >= text.size() || text[at] < QLatin1Char('0') || text[at] > QLatin1Char('9'))
        return;
    for (const int zeros : {1, 400}) {
        QString padded = text;
        padded.insert(at, QString(zeros, QLatin1Char('0')));
        const Outcome withZeros = parse(padded, rs);
        FUZZ_CHECK(sameOutcome(plain, withZeros),
                   QStringLiteral("'%1' gives %2, with %3 leading zeros %4")
                       .arg(text, describe(plain)).arg(zeros).arg(describe(withZeros)));
    }

    // Zeros after the last decimal: only in a mantissa that has a separator
    // and no exponent, where the end of the text is the end of the decimals.
    if (std::holds_alternative<double>(plain) && text.contains(rs.decimalSeparator)
        && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const QString trimmedEnd = text.trimmed();
        const Outcome withZeros = parse(trimmedEnd + QString(400, QLatin1Char('0')), rs);
        FUZZ_CHECK(sameOutcome(plain, withZeros),
                   QStringLiteral("'%1' gives %2, with trailing zeros %3")
                       .arg(text, describe(plain), describe(withZeros)));
    }
}

struct Digits {
    int significant = 0; // without leading and trailing zeros
    int decimals = -1;   // after the separator; -1: none
    bool scientific = false;
};

// The digits a number text shows. Anything but digits, the separators and an
// exponent (a currency symbol, signs, brackets, blanks) is passed over.
Digits countDigits(const QString &text, const RegionalSettings &rs)
{
    Digits d;
    QString mantissa;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).sliced(i);
        if (rest.startsWith(QLatin1Char('E'))) {
            d.scientific = true;
            break;
        }
        if (rest.startsWith(rs.decimalSeparator)) {
            d.decimals = 0;
            i += rs.decimalSeparator.size();
            continue;
        }
        if (!rs.thousandSeparator.isEmpty() && rest.startsWith(rs.thousandSeparator)) {
            i += rs.thousandSeparator.size();
            continue;
        }
        const QChar c = text[i++];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        mantissa += c;
        if (d.decimals >= 0)
            ++d.decimals;
    }
    qsizetype first = 0, last = mantissa.size();
    while (first < last && mantissa[first] == QLatin1Char('0'))
        ++first;
    while (last > first && mantissa[last - 1] == QLatin1Char('0'))
        --last;
    d.significant = int(last - first);
    return d;
}

// The text, without currency symbol, brackets and digit groups, as the
// parser reads it.
QString plainNumber(const QString &text, const RegionalSettings &rs)
{
    QString out = text;
    if (!rs.thousandSeparator.isEmpty())
        out.remove(rs.thousandSeparator);
    out.remove(rs.currencySymbol);
    const bool bracketed = out.contains(QLatin1Char('('));
    out.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    out = out.trimmed();
    if (bracketed)
        out.prepend(QLatin1Char('-'));
    return out;
}

// How far a text rounded to `precision` significant digits and at most
// `decimals` decimals may lie from the value (with room for the double's own
// rounding of the text).
long double tolerance(double value, int precision, int decimals)
{
    const int e10 = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value)))) + 1;
    int step = e10 - precision;
    if (decimals >= 0 && -decimals > step)
        step = -decimals;
    return 0.5L * std::pow(10.0L, step) * (1 + 1e-9L) + std::fabs(value) * 1e-15L;
}

void checkReadsBack(const QString &shown, double value, int precision, int decimals, const RegionalSettings &rs,
                    const char *format)
{
    const Outcome back = parse(plainNumber(shown, rs), rs);
    // Rounded up past the largest double, the text is right and reads as an
    // overflow.
    if (std::holds_alternative<Overflow>(back)
        && std::fabs(static_cast<long double>(value)) + tolerance(value, precision, decimals)
               > std::numeric_limits<double>::max())
        return;
    FUZZ_CHECK(std::holds_alternative<double>(back),
               QStringLiteral("%1 of %2 shows '%3', which reads as %4")
                   .arg(QLatin1String(format), QString::number(value, 'g', 17), shown, describe(back)));
    const long double error = std::fabs(static_cast<long double>(std::get<double>(back)) - value);
    FUZZ_CHECK(error <= tolerance(value, precision, decimals),
               QStringLiteral("%1 of %2 (precision %3, decimals %4) shows '%5', %6 away")
                   .arg(QLatin1String(format), QString::number(value, 'g', 17))
                   .arg(precision).arg(decimals)
                   .arg(shown, QString::number(double(error), 'g', 6)));
}

void checkGeneral(double value, int precision, const RegionalSettings &rs)
{
    const QString shown = formatGeneral(value, precision, rs);
    const Digits d = countDigits(shown, rs);
    FUZZ_CHECK(d.significant <= precision,
               QStringLiteral("general format of %1 with %2 digits shows '%3'")
                   .arg(QString::number(value, 'g', 17)).arg(precision).arg(shown));
    checkReadsBack(shown, value, precision, -1, rs, "general format");
}

void checkFixedAndCurrency(double value, int precision, int decimals, const RegionalSettings &rs)
{
    const QString fixed = formatFixed(value, precision, decimals, rs);
    const QString currency = formatCurrency(value, precision, decimals, rs);
    for (const auto &[shown, name] : {std::pair{fixed, "fixed format"}, std::pair{currency, "currency format"}}) {
        const Digits d = countDigits(shown, rs);
        FUZZ_CHECK(d.significant <= precision,
                   QStringLiteral("%1 of %2 with %3 digits and %4 decimals shows '%5'")
                       .arg(QLatin1String(name), QString::number(value, 'g', 17))
                       .arg(precision).arg(decimals).arg(shown));
        // Too many integer digits fall back to the general format.
        if (shown != formatGeneral(value, precision, rs)) {
            FUZZ_CHECK(std::max(d.decimals, 0) == decimals,
                       QStringLiteral("%1 of %2 with %3 decimals shows '%4'")
                           .arg(QLatin1String(name), QString::number(value, 'g', 17))
                           .arg(decimals).arg(shown));
            checkReadsBack(shown, value, precision, decimals, rs, name);
        }
    }
}

void checkField(double value, int decimals, const RegionalSettings &rs)
{
    if (std::fabs(value) >= 1e15)
        return; // the field shows such values in the general format
    const QString shown = formatFieldValue(value, decimals, rs);
    const Digits d = countDigits(shown, rs);
    FUZZ_CHECK(std::max(d.decimals, 0) == decimals,
               QStringLiteral("field with %1 decimals shows %2 as '%3'")
                   .arg(decimals).arg(QString::number(value, 'g', 17), shown));
    checkReadsBack(shown, value, 18, decimals, rs, "field format");
}

// The settings file's round trip: the stored value, written with 15 digits,
// reads back to the same stored value.
void checkStoredRoundTrip(double value, const RegionalSettings &rs)
{
    Real48 stored = 0;
    try {
        stored = store48(value);
    } catch (const MathError &) {
        return; // beyond the 6-byte range: the program reports it, stores nothing
    }
    const QString written = formatGeneral(stored, 15, rs);
    const Outcome back = parse(written, rs);
    FUZZ_CHECK(std::holds_alternative<double>(back),
               QStringLiteral("stored %1 is written as '%2', which reads as %3")
                   .arg(QString::number(stored, 'g', 17), written, describe(back)));
    Real48 again = 0;
    try {
        again = store48(std::get<double>(back));
    } catch (const MathError &) {
        FUZZ_CHECK(false, QStringLiteral("stored %1 is written as '%2', which overflows when stored")
                              .arg(QString::number(stored, 'g', 17), written));
    }
    FUZZ_CHECK(again == stored, QStringLiteral("stored %1 is written as '%2', which stores as %3")
                                    .arg(QString::number(stored, 'g', 17), written,
                                         QString::number(again, 'g', 17)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const std::uint8_t choice = in.byte();
    const RegionalSettings &rs = regional(choice & 3);
    const int precision = 1 + (choice >> 2 & 15) + (choice >> 6 & 1) * 2; // 1 to 18
    const int decimals = (choice >> 2 & 15) % 10;                         // 0 to 9

    double value = 0;
    if (choice & 0x80) {
        value = in.rawDouble();
        if (!std::isfinite(value))
            return 0;
    } else {
        const QByteArray bytes = in.rest();
        const QString text = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        checkParserAgainstZeros(text, rs);
        const Outcome parsed = parse(text, rs);
        if (!std::holds_alternative<double>(parsed))
            return 0;
        value = std::get<double>(parsed);
    }

    checkStoredRoundTrip(value, rs);
    checkGeneral(value, precision, rs);
    checkFixedAndCurrency(value, precision, decimals, rs);
    checkField(value, decimals, rs);
    return 0;
}
