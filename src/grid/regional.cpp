/*
 * Builds the separators and currency patterns for number texts out of QLocale data. Environment
 * variables are reduced to one locale name per category, each name is turned into a locale, and
 * the numeric and monetary locales then overwrite their own fields of a default-constructed value.
 * A name that is not recognised counts as C, which leaves the defaults of its category standing.
 */
#include "regional.h"

#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace tessaly {

namespace {
// Turns a locale's rendering of a one-digit amount into a pattern, so the
// symbol's place, spacing and negative form come from the locale itself.
QString currencyPattern(const QLocale &locale, double probe)
{
    QString text = locale.toCurrencyString(probe, QStringLiteral("\u00a4"), 0);
    // Searched for in the locale's own numerals, which need not be 0 to 9.
    const QString digit = locale.toString(7);
    const qsizetype at = text.indexOf(digit);
    // An empty result tells fromLocales to keep its default patterns.
    if (at < 0)
        return {};
    text.replace(at, digit.size(), QStringLiteral("#"));
    return text;
}

bool isC(const QLocale &locale)
{
    return locale.language() == QLocale::C;
}
} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    return fromLocales(locale, locale);
}

RegionalSettings RegionalSettings::fromLocales(const QLocale &numeric, const QLocale &monetary)
{
    RegionalSettings settings;
    if (!isC(numeric)) {
        settings.decimalSeparator = numeric.decimalPoint();
        settings.thousandSeparator = numeric.groupSeparator();
    }
    if (!isC(monetary)) {
        const QString symbol = monetary.currencySymbol(QLocale::CurrencySymbol);
        if (!symbol.isEmpty())
            settings.currencySymbol = symbol;
        const QString positive = currencyPattern(monetary, 7);
        const QString negative = currencyPattern(monetary, -7);
        // The two patterns change together or not at all, so one value never mixes the forms of
        // two locales.
        if (!positive.isEmpty() && !negative.isEmpty()) {
            settings.positiveCurrencyPattern = positive;
            settings.negativeCurrencyPattern = negative;
        }
    }
    return settings;
}

RegionalSettings RegionalSettings::fromEnvironment(const QProcessEnvironment &environment)
{
    const auto category = [&](const QString &name) {
        // A name that is set but unknown ends the search: a bad LC_ALL yields C even when LANG is
        // good.
        return localeNamed(localeNameFor(environment, name)).value_or(QLocale::c());
    };
    return fromLocales(category(QStringLiteral("LC_NUMERIC")), category(QStringLiteral("LC_MONETARY")));
}

RegionalSettings RegionalSettings::system()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return fromEnvironment(QProcessEnvironment::systemEnvironment());
#else
    return fromLocale(QLocale::system());
#endif
}

std::optional<QLocale> localeNamed(const QString &name)
{
    // language[_Script][_TERRITORY][.codeset][@modifier]
    static const QRegularExpression pattern(QStringLiteral(
        "^([A-Za-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Za-z]{2}|[0-9]{3}))?(?:\\.[A-Za-z0-9_-]+)?(?:@[A-Za-z0-9_-]+)?$"));
    // Tested separately because the main pattern needs a language of two or three letters and
    // would reject both names.
    static const QRegularExpression cPattern(QStringLiteral("^(C|POSIX)(?:\\.[A-Za-z0-9_-]+)?$"));
    if (cPattern.match(name).hasMatch())
        return QLocale::c();
    // sr_Latn_RS captures sr, Latn and RS; de_DE@euro captures de and DE, its modifier matched but
    // dropped.
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QLocale::Language language = QLocale::codeToLanguage(m.captured(1));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    QLocale::Script script = QLocale::AnyScript;
    // A part left out stays "Any", which also exempts it from the comparison below.
    if (m.hasCaptured(2)) {
        script = QLocale::codeToScript(m.captured(2));
        if (script == QLocale::AnyScript)
            return std::nullopt;
    }
    QLocale::Territory territory = QLocale::AnyTerritory;
    if (m.hasCaptured(3)) {
        territory = QLocale::codeToTerritory(m.captured(3));
        if (territory == QLocale::AnyTerritory)
            return std::nullopt;
    }
    const QLocale locale(language, script, territory);
    // Without data for the combination, QLocale falls back to another locale
    // (or to C): that is not the one named.
    if (locale.language() != language || (script != QLocale::AnyScript && locale.script() != script)
        || (territory != QLocale::AnyTerritory && locale.territory() != territory))
        return std::nullopt;
    return locale;
}

QString localeNameFor(const QProcessEnvironment &environment, const QString &category)
{
    for (const QString &variable : {QStringLiteral("LC_ALL"), category, QStringLiteral("LANG")}) {
        const QString value = environment.value(variable);
        // An undefined variable also reads as empty, so one test covers both cases.
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

} // namespace tessaly
