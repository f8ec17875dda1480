#pragma once

#include <QString>

#include <optional>

class QLocale;
class QProcessEnvironment;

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
    // Separators from the numeric locale; symbol, its place and the negative
    // form from the monetary one. Each maps to the United States reference
    // on its own when it is the C/POSIX locale.
    static RegionalSettings fromLocales(const QLocale &numeric, const QLocale &monetary);
    // The user's settings. Where the environment names locales (POSIX
    // systems), each category follows its own variables: LC_ALL, then
    // LC_NUMERIC or LC_MONETARY, then LANG, a null value counting as unset; a
    // category that none names, or names a locale not known, is C. Elsewhere
    // the platform's own settings, from QLocale::system().
    static RegionalSettings system();
    static RegionalSettings fromEnvironment(const QProcessEnvironment &environment);

    bool operator==(const RegionalSettings &) const = default;
};

// The locale a name such as de_DE, de_DE.UTF-8, sr_Latn_RS or de_DE@euro
// means, C and POSIX (with or without a codeset) included; nothing when its
// language, script or territory is not known.
std::optional<QLocale> localeNamed(const QString &name);

// The locale name in effect for a category ("LC_NUMERIC", "LC_MONETARY"):
// LC_ALL, then the category, then LANG, the first that is set and not null;
// "C" when none is.
QString localeNameFor(const QProcessEnvironment &environment, const QString &category);

} // namespace tessaly
