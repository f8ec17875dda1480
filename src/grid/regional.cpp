#include "regional.h"

#include <QLocale>

namespace tessaly {

namespace {
// Turns a locale's rendering of a one-digit amount into a pattern, so the
// symbol's place, spacing and negative form come from the locale itself.
QString currencyPattern(const QLocale &locale, double probe)
{
    QString text = locale.toCurrencyString(probe, QStringLiteral("\u00a4"), 0);
    const QString digit = locale.toString(7);
    const qsizetype at = text.indexOf(digit);
    if (at < 0)
        return {};
    text.replace(at, digit.size(), QStringLiteral("#"));
    return text;
}
} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings settings;
    if (locale.language() == QLocale::C)
        return settings;

    settings.decimalSeparator = locale.decimalPoint();
    settings.thousandSeparator = locale.groupSeparator();
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty())
        settings.currencySymbol = symbol;
    const QString positive = currencyPattern(locale, 7);
    const QString negative = currencyPattern(locale, -7);
    if (!positive.isEmpty() && !negative.isEmpty()) {
        settings.positiveCurrencyPattern = positive;
        settings.negativeCurrencyPattern = negative;
    }
    return settings;
}

RegionalSettings RegionalSettings::system()
{
    return fromLocale(QLocale::system());
}

} // namespace tessaly
