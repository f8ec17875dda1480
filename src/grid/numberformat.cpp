#include "numberformat.h"

#include "arith/matherror.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tessaly {

namespace {

constexpr int kExactPowers = 22; // 10^k is exact in a double for 0 <= k <= 22
constexpr std::array<double, kExactPowers + 1> kPowersOfTen{
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// E of a scientific text from to_chars (d.ddd...e+XX), the value being
// 0.dddd... x 10^E; `e` points at its 'e'. to_chars writes no terminator: the
// exponent is read within the text's bounds.
int scientificExponent(const char *e, const char *end)
{
    if (e < end)
        ++e;
    if (e < end && *e == '+')
        ++e;
    int exponent = 0;
    std::from_chars(e, end, exponent);
    return exponent + 1;
}

// Exact for every double: a double's decimal expansion ends within 767
// significant digits, so that many digits are the value itself and cannot
// round up across a power of ten.
int exactDecimalExponent(double a)
{
    char buffer[800];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 766).ptr;
    return scientificExponent(std::find(buffer, end, 'e'), end);
}

// Whether a >= 10^k, exactly.
bool atLeastPowerOfTen(double a, int k)
{
    if (k >= 0 && k <= kExactPowers)
        return a >= kPowersOfTen[k];
    if (k < 0 && -k <= kExactPowers) {
        // a * 10^-k >= 1 with one rounding: the sign of the fused a * m - 1
        // is the sign of the exact difference.
        const double m = kPowersOfTen[-k];
        const double product = a * m;
        if (product != 1)
            return product > 1;
        return std::fma(a, m, -1.0) >= 0;
    }
    return exactDecimalExponent(a) > k;
}

// Digits before the decimal point of a (> 0), so that 10^(E-1) <= a < 10^E.
// The estimate from the binary exponent is that of the power of two at or
// below a, so it is exact or one short; one exact comparison settles which.
int decimalExponent(double a)
{
    int binary = 0;
    std::frexp(a, &binary); // a lies in [2^(binary-1), 2^binary)
    const int e10 = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521)) + 1;
    return atLeastPowerOfTen(a, e10) ? e10 + 1 : e10;
}

void setDigits(RoundedDecimal &d, std::uint64_t n, int decimalsKept)
{
    const auto end = std::to_chars(d.digits, d.digits + sizeof d.digits, n).ptr;
    int length = static_cast<int>(end - d.digits);
    d.exponent = length - decimalsKept;
    while (length > 0 && d.digits[length - 1] == '0')
        --length;
    d.count = length;
}

// Correct for every value: rounds the exact decimal expansion (to 41 digits,
// far beyond any tie that a double can come close to without meeting it).
void roundExact(RoundedDecimal &d, double magnitude, bool negative, int maxSignificant, int maxDecimals)
{
    char buffer[80];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, 40).ptr;
    char digits[48];
    int count = 0;
    const char *p = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    const int e10 = scientificExponent(p, end);

    int keep = maxSignificant;
    if (maxDecimals >= 0 && e10 + maxDecimals < keep)
        keep = e10 + maxDecimals;
    if (keep < 0)
        return;

    int exponent = e10;
    bool up = keep < count && digits[keep] >= '5';
    int length = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            length = 1;
            ++exponent;
        }
    }
    while (length > 0 && digits[length - 1] == '0')
        --length;
    if (length == 0)
        return;
    d.negative = negative;
    d.exponent = exponent;
    d.count = length;
    std::memcpy(d.digits, digits, length);
}

// Integer digits (at least "0"), then exactly `decimals` decimals, or all that
// remain when decimals < 0; groups of three split by `groupSeparator` when given.
void addPlain(NumberText &out, const RoundedDecimal &d, int decimals, const RegionalSettings &rs,
              const QString *groupSeparator = nullptr)
{
    if (d.exponent <= 0) {
        out.add('0');
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            if (groupSeparator && i > 0 && (d.exponent - i) % 3 == 0)
                out.add(*groupSeparator);
            out.add(i < d.count ? d.digits[i] : '0');
        }
    }
    const int available = d.count - std::max(d.exponent, 0) + std::max(-d.exponent, 0);
    const int wanted = decimals < 0 ? available : decimals;
    if (wanted > 0) {
        out.add(rs.decimalSeparator);
        for (int k = 0; k < wanted; ++k) {
            const int i = d.exponent + k; // index into digits of the k-th decimal
            out.add(i >= 0 && i < d.count ? d.digits[i] : '0');
        }
    }
}

void addScientific(NumberText &out, const RoundedDecimal &d, const RegionalSettings &rs)
{
    if (d.negative)
        out.add('-');
    out.add(d.digits[0]);
    if (d.count > 1) {
        out.add(rs.decimalSeparator);
        for (int i = 1; i < d.count; ++i)
            out.add(d.digits[i]);
    }
    out.add('E');
    char exponent[8];
    const auto end = std::to_chars(exponent, exponent + sizeof exponent, d.exponent - 1).ptr;
    for (const char *p = exponent; p < end; ++p)
        out.add(*p);
}

} // namespace

void appendGeneral(NumberText &out, double value, int precision, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision);
    if (d.isZero()) {
        out.add('0');
    } else if (d.exponent > precision || d.exponent < -3) {
        addScientific(out, d, rs);
    } else {
        if (d.negative)
            out.add('-');
        addPlain(out, d, -1, rs);
    }
}

void appendFixed(NumberText &out, double value, int precision, int decimals, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision, decimals);
    if (d.exponent > precision)
        return appendGeneral(out, value, precision, rs);
    if (d.negative)
        out.add('-');
    addPlain(out, d, decimals, rs);
}

void appendCurrency(NumberText &out, double value, int precision, int decimals, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision, decimals);
    if (d.exponent > precision)
        return appendGeneral(out, value, precision, rs);
    const QString &pattern = d.negative ? rs.negativeCurrencyPattern : rs.positiveCurrencyPattern;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#'))
            addPlain(out, d, decimals, rs, &rs.thousandSeparator);
        else if (c == QChar(0x00a4))
            out.add(rs.currencySymbol);
        else
            out.add(c.unicode());
    }
}

RoundedDecimal roundDecimal(double value, int maxSignificant, int maxDecimals)
{
    RoundedDecimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    const bool negative = value < 0;
    const double a = std::fabs(value);
    const int e10 = decimalExponent(a);
    int keep = maxSignificant - e10;
    if (maxDecimals >= 0 && maxDecimals < keep)
        keep = maxDecimals;

    // One rounding of a double product, exact below 2^53: only a value within
    // that rounding of a tie needs the exact expansion.
    if (maxSignificant <= 15 && keep >= -kExactPowers && keep <= kExactPowers) {
        const double scaled = keep >= 0 ? a * kPowersOfTen[keep] : a / kPowersOfTen[-keep];
        const auto whole = static_cast<std::uint64_t>(scaled);
        const double fraction = scaled - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) > scaled * 0x1p-50 + 0x1p-52) {
            const std::uint64_t n = whole + (fraction > 0.5 ? 1 : 0);
            if (n == 0)
                return d;
            setDigits(d, n, keep);
            d.negative = negative;
            return d;
        }
    }
    roundExact(d, a, negative, maxSignificant, maxDecimals);
    return d;
}

QString formatGeneral(double value, int precision, const RegionalSettings &rs)
{
    NumberText out;
    appendGeneral(out, value, precision, rs);
    return out.toString();
}

QString formatFixed(double value, int precision, int decimals, const RegionalSettings &rs)
{
    NumberText out;
    appendFixed(out, value, precision, decimals, rs);
    return out.toString();
}

QString formatCurrency(double value, int precision, int decimals, const RegionalSettings &rs)
{
    NumberText out;
    appendCurrency(out, value, precision, decimals, rs);
    return out.toString();
}

QString formatFieldValue(double value, int decimals, const RegionalSettings &rs)
{
    constexpr int kFieldPrecision = 18;
    const RoundedDecimal d = roundDecimal(value, kFieldPrecision, decimals);
    if (d.exponent > kFieldPrecision)
        return formatGeneral(value, kFieldPrecision, rs);
    NumberText out;
    if (d.negative)
        out.add('-');
    addPlain(out, d, decimals, rs);
    return out.toString();
}

double parseFloat(const QString &text, const RegionalSettings &rs)
{
    const auto fail = [&]() -> double {
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    };

    qsizetype i = 0, end = text.size();
    while (i < end && text[i] == QLatin1Char(' '))
        ++i;
    while (end > i && text[end - 1] == QLatin1Char(' '))
        --end;

    // Rebuilt in the C form that from_chars reads, which never depends on the
    // process locale.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(end - i) + 1);
    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Zeros before the first significant digit, on either side of the
    // separator, say nothing about the value's size.
    int mantissaDigits = 0, integerDigits = 0, leadingZeros = 0;
    bool seenSeparator = false, nonZero = false;
    while (i < end) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii += static_cast<char>(c.unicode());
            ++mantissaDigits;
            if (!seenSeparator)
                ++integerDigits;
            nonZero = nonZero || c != QLatin1Char('0');
            if (!nonZero)
                ++leadingZeros;
            ++i;
        } else if (!seenSeparator && !rs.decimalSeparator.isEmpty()
                   && QStringView(text).sliced(i, end - i).startsWith(rs.decimalSeparator)) {
            seenSeparator = true;
            ascii += '.';
            i += rs.decimalSeparator.size();
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return fail();

    long long exponent = 0;
    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ascii += static_cast<char>(text[i].unicode());
            ++i;
        }
        const qsizetype digitsStart = i;
        bool exponentNegative = ascii.back() == '-';
        while (i < end && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            ascii += static_cast<char>(text[i].unicode());
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (i == digitsStart)
            return fail();
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != end)
        return fail();

    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (!nonZero)
            return 0.0;
        // Out of range either way: too large is an overflow, too small is 0.
        // The value lies below 10^order, order counting significant digits only.
        const long long order = integerDigits - leadingZeros;
        if (order + exponent > 0)
            throw MathError(MathError::Overflow);
        return 0.0;
    }
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return fail();
    return negative ? -value : value;
}

} // namespace tessaly
