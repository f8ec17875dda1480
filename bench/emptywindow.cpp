// The yardstick for start-up: an empty Qt main window of the main window's size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty 612x417"));
    window.setFixedSize(612, 417);
    window.show();
    return app.exec();
}
