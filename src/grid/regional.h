#pragma once

#include <QString>

class QLocale;

namespace tessaly {

// The regional settings that number texts follow. A default-constructed value
// is the United States reference in which the grid's fixed texts are written.
struct RegionalSettings {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(",");
    QString currencySymbol = QStringLiteral("$");
    // Patterns for currency amounts: '#' stands for the digits, '\u00a4' for
    // the currency symbol.
    QString positiveCurrencyPattern = QStringLiteral("\u00a4#");
    QString negativeCurrencyPattern = QStringLiteral("(\u00a4#)");

    // Settings of the given locale; the C/POSIX locale, which carries no
    // currency, maps to the United States reference.
    static RegionalSettings fromLocale(const QLocale &locale);
    // The user's settings, from QLocale::system().
    static RegionalSettings system();

    bool operator==(const RegionalSettings &) const = default;
};

} // namespace tessaly
