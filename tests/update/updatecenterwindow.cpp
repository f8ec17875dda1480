// The Update Center on its own, for the desktop tests: the program's own
// dialog with the program's update settings, reading its version page from
// the address given, a web server the test runs on 127.0.0.1, so that
// nothing leaves the machine. Usage: tessaly-updatecenter URL
#include "app/updatesettings.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaly-updatecenter URL\n");
        return 2;
    }
    tessaly::UpdateChecker checker;
    tessaly::applyUpdateSettings(checker);
    checker.setHomeUrl(QString::fromLocal8Bit(argv[1]));
    tessaly::UpdateCenter center(checker);
    center.exec();
    return 0;
}
