// Looks an icon up by its name as a desktop does, through Qt's implementation
// of the freedesktop.org icon theme rules (the named theme, what it inherits,
// then hicolor), in the icon folders of an installation:
//
//   tessaly-iconcheck NAME THEME ICON_FOLDER...
//
// The folders are searched in their order, as XDG_DATA_DIRS orders them; the
// themes' index files may lie in any of them (hicolor's is the system's).
// Prints the sizes the lookup found ("sizes: 16 22 ...") and the colour at the
// centre of the 48-pixel picture ("centre: #rrggbb"). Exit status 0 when the
// icon was found, 1 when not, 2 for a usage error.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        out << "usage: tessaly-iconcheck NAME THEME ICON_FOLDER...\n";
        return 2;
    }
    QIcon::setThemeSearchPaths(arguments.mid(3));
    QIcon::setThemeName(arguments[2]);
    const QIcon icon = QIcon::fromTheme(arguments[1]);
    if (icon.isNull()) {
        out << "no icon named " << arguments[1] << " in the theme " << arguments[2] << '\n';
        return 1;
    }
    out << "sizes:";
    for (const QSize &size : icon.availableSizes())
        out << ' ' << size.width();
    const QImage picture = icon.pixmap(QSize(48, 48)).toImage();
    out << "\ncentre: " << picture.pixelColor(picture.width() / 2, picture.height() / 2).name() << '\n';
    return 0;
}
