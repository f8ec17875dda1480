#include "branding/typeface.h"

#include <QFontDatabase>
#include <QStringList>

namespace tessaly {

QString programFontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
            return QStringLiteral("Arial");
        return QStringLiteral("Liberation Sans");
    }();
    return family;
}

QFont programFont(int pixelSize, bool bold)
{
    QFont font(programFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace tessaly
