#include "numberformat.h"

#include "arith/matherror.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tessaly {

ConvertError::ConvertError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

constexpr int kExactPowers = 27; // 10^k is exact in long double for |k| <= 27

const std::array<long double, kExactPowers + 1> &powersOfTen()
{
    static const std::array<long double, kExactPowers + 1> table = [] {
        std::array<long double, kExactPowers + 1> t{};
        long double p = 1;
        for (auto &v : t) {
            v = p;
            p *= 10;
        }
        return t;
    }();
    return table;
}

// Digits before the decimal point of a (> 0), from the binary exponent and
// corrected against exact powers of ten; only valid where those are exact.
int decimalExponent(long double a)
{
    int binary = 0;
    std::frexp(a, &binary);
    int e10 = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521L)) + 1;
    const auto &p = powersOfTen();
    const auto power = [&](int k) { return k >= 0 ? p[k] : 1 / p[-k]; };
    if (e10 <= kExactPowers && e10 >= -kExactPowers && a >= power(e10))
        ++e10;
    else if (e10 - 1 <= kExactPowers && e10 - 1 >= -kExactPowers && a < power(e10 - 1))
        --e10;
    return e10;
}

void setDigits(RoundedDecimal &d, std::uint64_t n, int decimalsKept)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    int length = static_cast<int>(end - buffer);
    d.exponent = length - decimalsKept;
    while (length > 0 && buffer[length - 1] == '0')
        --length;
    std::memcpy(d.digits, buffer, length);
    d.count = length;
}

// Correct for every value: rounds the exact decimal expansion (to 41 digits,
// far beyond any tie that a double can come close to without meeting it).
RoundedDecimal roundExact(double magnitude, bool negative, int maxSignificant, int maxDecimals)
{
    RoundedDecimal d;
    char buffer[80];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, 40).ptr;
    char digits[48];
    int count = 0;
    const char *p = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    const int e10 = std::atoi(p + 1) + 1;

    int keep = maxSignificant;
    if (maxDecimals >= 0 && e10 + maxDecimals < keep)
        keep = e10 + maxDecimals;
    if (keep < 0)
        return d;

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
        return d;
    d.negative = negative;
    d.exponent = exponent;
    d.count = length;
    std::memcpy(d.digits, digits, length);
    return d;
}

QString plainDigits(const RoundedDecimal &d, int decimals, const RegionalSettings &rs)
{
    // Integer part, then exactly `decimals` decimals (or all remaining digits
    // when decimals < 0), padded with zeros.
    QString text;
    text.reserve(24);
    if (d.exponent <= 0) {
        text += QLatin1Char('0');
    } else {
        for (int i = 0; i < d.exponent; ++i)
            text += QLatin1Char(i < d.count ? d.digits[i] : '0');
    }
    const int available = d.count - std::max(d.exponent, 0) + std::max(-d.exponent, 0);
    const int wanted = decimals < 0 ? available : decimals;
    if (wanted > 0) {
        text += rs.decimalSeparator;
        for (int k = 0; k < wanted; ++k) {
            const int i = d.exponent + k; // index into digits of the k-th decimal
            text += QLatin1Char(i >= 0 && i < d.count ? d.digits[i] : '0');
        }
    }
    return text;
}

QString grouped(const QString &integerDigits, const RegionalSettings &rs)
{
    QString text;
    text.reserve(integerDigits.size() + integerDigits.size() / 3 * rs.thousandSeparator.size());
    const qsizetype n = integerDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            text += rs.thousandSeparator;
        text += integerDigits[i];
    }
    return text;
}

QString scientific(const RoundedDecimal &d, const RegionalSettings &rs)
{
    QString text;
    if (d.negative)
        text += QLatin1Char('-');
    text += QLatin1Char(d.digits[0]);
    if (d.count > 1) {
        text += rs.decimalSeparator;
        text += QLatin1String(d.digits + 1, d.count - 1);
    }
    text += QLatin1Char('E');
    text += QString::number(d.exponent - 1);
    return text;
}

} // namespace

RoundedDecimal roundDecimal(double value, int maxSignificant, int maxDecimals)
{
    RoundedDecimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    const bool negative = value < 0;
    const long double a = std::fabs(static_cast<long double>(value));
    const int e10 = decimalExponent(a);
    int keep = maxSignificant - e10;
    if (maxDecimals >= 0 && maxDecimals < keep)
        keep = maxDecimals;

    if (e10 >= -kExactPowers + 1 && e10 <= kExactPowers && keep >= -kExactPowers && keep <= kExactPowers
        && maxSignificant <= 18) {
        const auto &p = powersOfTen();
        // One rounding of a 64-bit product: only a value this close to a tie
        // needs the exact expansion.
        const long double scaled = keep >= 0 ? a * p[keep] : a / p[-keep];
        const long double whole = std::floor(scaled);
        const long double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5L) > scaled * 0x1p-60L + 0x1p-62L) {
            const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
            if (n == 0)
                return d;
            setDigits(d, n, keep);
            d.negative = negative;
            return d;
        }
    }
    return roundExact(static_cast<double>(a), negative, maxSignificant, maxDecimals);
}

QString formatGeneral(double value, int precision, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision);
    if (d.isZero())
        return QStringLiteral("0");
    if (d.exponent > precision || d.exponent < -3)
        return scientific(d, rs);
    const QString digits = plainDigits(d, -1, rs);
    return d.negative ? QLatin1Char('-') + digits : digits;
}

QString formatFixed(double value, int precision, int decimals, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision, decimals);
    if (d.exponent > precision)
        return formatGeneral(value, precision, rs);
    const QString digits = plainDigits(d, decimals, rs);
    return d.negative ? QLatin1Char('-') + digits : digits;
}

QString formatCurrency(double value, int precision, int decimals, const RegionalSettings &rs)
{
    const RoundedDecimal d = roundDecimal(value, precision, decimals);
    if (d.exponent > precision)
        return formatGeneral(value, precision, rs);

    const QString plain = plainDigits(d, decimals, rs);
    const qsizetype point = decimals > 0 ? plain.size() - decimals - rs.decimalSeparator.size() : plain.size();
    const QString amount = grouped(plain.left(point), rs) + plain.mid(point);

    const QString &pattern = d.negative ? rs.negativeCurrencyPattern : rs.positiveCurrencyPattern;
    QString text;
    text.reserve(pattern.size() + amount.size() + rs.currencySymbol.size());
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#'))
            text += amount;
        else if (c == QChar(0x00a4))
            text += rs.currencySymbol;
        else
            text += c;
    }
    return text;
}

QString formatFieldValue(double value, int decimals, const RegionalSettings &rs)
{
    constexpr int kFieldPrecision = 18;
    const RoundedDecimal d = roundDecimal(value, kFieldPrecision, decimals);
    if (d.exponent > kFieldPrecision)
        return formatGeneral(value, kFieldPrecision, rs);
    const QString digits = plainDigits(d, decimals, rs);
    return d.negative ? QLatin1Char('-') + digits : digits;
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
    int mantissaDigits = 0, integerDigits = 0;
    bool seenSeparator = false, nonZero = false;
    while (i < end) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii += static_cast<char>(c.unicode());
            ++mantissaDigits;
            if (!seenSeparator)
                ++integerDigits;
            nonZero = nonZero || c != QLatin1Char('0');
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
        if (integerDigits + exponent > 0)
            throw MathError(MathError::Overflow);
        return 0.0;
    }
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return fail();
    return negative ? -value : value;
}

qint32 parseInt32(const QString &text)
{
    const auto fail = [&]() -> qint32 {
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    if (i == text.size())
        return fail();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fail();
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(1) << 31)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return fail();
    return static_cast<qint32>(value);
}

} // namespace tessaly
