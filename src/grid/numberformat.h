#pragma once

#include "arith/converterror.h"
#include "arith/parseint.h"
#include "regional.h"

#include <QString>

#include <stdexcept>

namespace tessaly {

// A value rounded to a decimal digit string, ties away from zero: the value is
// 0.d1d2d3... x 10^exponent, so exponent counts the digits before the decimal
// point (0.0005 has exponent -3). Trailing zeros are dropped; zero has no digits.
struct RoundedDecimal {
    bool negative = false;
    int exponent = 0;
    int count = 0;
    char digits[48]; // only the first `count` are meaningful

    bool isZero() const { return count == 0; }
};

// Rounds to at most maxSignificant digits and, when maxDecimals >= 0, to at
// most that many digits after the decimal point.
RoundedDecimal roundDecimal(double value, int maxSignificant, int maxDecimals = -1);

// A short number text built in place, so a grid run costs no allocation per
// number: cells are written from it into strings that already have room.
class NumberText {
public:
    void add(char16_t c)
    {
        if (m_size < kCapacity)
            m_data[m_size++] = c;
    }
    void add(char c) { add(static_cast<char16_t>(static_cast<unsigned char>(c))); }
    void add(const QString &s)
    {
        for (const QChar c : s)
            add(c.unicode());
    }
    void clear() { m_size = 0; }
    QStringView view() const { return QStringView(m_data, m_size); }
    QString toString() const { return view().toString(); }

private:
    static constexpr int kCapacity = 128;
    char16_t m_data[kCapacity];
    int m_size = 0;
};

// The three number formats of the grid. Each falls back to the general format
// (without currency symbol) when the rounded value has more integer digits than
// the significant-digit limit allows.
void appendGeneral(NumberText &out, double value, int precision, const RegionalSettings &rs);
void appendFixed(NumberText &out, double value, int precision, int decimals, const RegionalSettings &rs);
void appendCurrency(NumberText &out, double value, int precision, int decimals, const RegionalSettings &rs);
QString formatGeneral(double value, int precision, const RegionalSettings &rs);
QString formatFixed(double value, int precision, int decimals, const RegionalSettings &rs);
QString formatCurrency(double value, int precision, int decimals, const RegionalSettings &rs);

// What a numeric entry field shows for a value: exactly `decimals` decimals,
// no grouping, halves away from zero ("0", "0.00", ...).
QString formatFieldValue(double value, int decimals, const RegionalSettings &rs);

// Parses a number as the entry fields and the settings file read it: optional
// surrounding blanks, an optional sign, digits with at most one regional
// decimal separator, an optional exponent. Anything else raises ConvertError
// "'<text>' is not a valid floating point value". A value beyond the range of
// a double raises MathError (overflow); one too small for it becomes 0.
double parseFloat(const QString &text, const RegionalSettings &rs);

} // namespace tessaly
