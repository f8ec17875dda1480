// Saves a picture of the whole X screen, for looking at the real window in the
// smoke tests, or of one area of it: screenshot OUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 6)
        return 2;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const auto number = [&](int i) { return argc == 6 ? std::atoi(argv[i]) : -1; };
    const int x = argc == 6 ? number(2) : 0, y = argc == 6 ? number(3) : 0;
    return screen->grabWindow(0, x, y, number(4), number(5)).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
