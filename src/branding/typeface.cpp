/*
 * Settles on one font family at first use and keeps it in a single string that later font requests
 * read and a caller may overwrite.
 */
#include "branding/typeface.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tessaly {

namespace {
const QString kArial = QStringLiteral("Arial");
const QString kLiberationSans = QStringLiteral("Liberation Sans");

// Empty means that no family is settled yet.
QString &chosenFamily()
{
    static QString family;
    return family;
}

// The family the font system gives for a sans-serif request.
QString systemSansFamily()
{
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}
} // namespace

QString chooseProgramFontFamily(const QStringList &installed, const QString &fallback)
{
    for (const QString &wanted : {kArial, kLiberationSans}) {
        // The match ignores case, but the constant's own spelling is returned: an installed
        // "ARIAL" yields "Arial".
        if (installed.contains(wanted, Qt::CaseInsensitive))
            return wanted;
    }
    return fallback;
}

QString programFontFamily()
{
    QString &family = chosenFamily();
    if (family.isEmpty())
        family = chooseProgramFontFamily(QFontDatabase::families(), QString());
    // Matching the system's sans family costs a font look-up: only without
    // either typeface.
    if (family.isEmpty())
        family = systemSansFamily();
    return family;
}

bool programFontIsMetricCompatible()
{
    // With the current family as the whole list, "Arial" comes back non-empty, while "DejaVu Sans"
    // matches neither name and leaves the empty fallback, so false.
    return !chooseProgramFontFamily({programFontFamily()}, QString()).isEmpty();
}

void setProgramFontFamily(const QString &family)
{
    // An empty family clears the choice, and the next programFontFamily() picks from the installed
    // fonts again.
    chosenFamily() = family;
}

QFont programFont(int pixelSize, bool bold)
{
    QFont font(programFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace tessaly
