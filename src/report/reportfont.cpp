#include "reportfont.h"

#include "pagegeometry.h"

#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace tessaly {

QString reportFontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
            return QStringLiteral("Arial");
        return QStringLiteral("Liberation Sans");
    }();
    return family;
}

QFont reportFont(int heightUnits, bool bold, int dpiY)
{
    QFont font(reportFontFamily());
    // The character height is the em height: QFont's pixel size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(heightUnits) * dpiY / kDesignDpi))));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    // Outline metrics without hinting and kerning, so a text measures the same
    // on the printer, in the PDF and in the preview at any zoom.
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace tessaly
