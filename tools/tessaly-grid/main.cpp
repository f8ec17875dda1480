#include "commandline.h"
#include "gridtool.h"

#include "files/safefile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIODevice>
#include <QStringList>
#include <QtGlobal>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // Writing the chart needs fonts, so a GUI application, but no display:
    // the offscreen platform serves unless the caller chose another.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> app;
    if (tessaly::wantsPdf(arguments)) {
        // Standard error carries the tool's own messages; the graphical
        // libraries' notes about the session (no runtime folder and the like)
        // are not among them.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The output is made whole in memory and then written with every write
    // checked: a full disk or /dev/full is a failure, not a short file.
    QByteArray output;
    QTextStream err(stderr);
    int status = 0;
    {
        QTextStream out(&output, QIODevice::WriteOnly);
        status = tessaly::runGridTool(QCoreApplication::arguments().mid(1), out, err);
        out.flush();
    }
    if (const QString why = tessaly::writeAllTo(STDOUT_FILENO, output); !why.isEmpty()) {
        err << "tessaly-grid: cannot write to standard output: " << why << Qt::endl;
        return 1;
    }
    return status;
}
