#pragma once

#include "converterror.h"

#include <QString>

#include <limits>

namespace tessaly {

// A whole number that fits 32 bits: an optional minus sign and digits.
// Anything else raises ConvertError "'<text>' is not a valid integer value".
// Inline beside ConvertError, for the same reason: the version page reads its
// numbers with it and needs nothing else of the number formats.
// The error of a text that is no such number.
inline ConvertError notAnInteger(const QString &text)
{
    return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

inline qint32 parseInt32(const QString &text)
{
    const auto fail = [&]() -> qint32 { throw notAnInteger(text); };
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
