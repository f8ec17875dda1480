// The test's private print system as a program of its own, for tests that
// drive the real program from outside: starts cupsd with the cups-pdf queue
// (see localcups.h) and says where it is, then obeys its standard input.
//
//   out:    "socket <path>", "out <folder>", "ready"      (or "none <why>", exit 77)
//   in:     "stop"  ends the scheduler, answers "stopped"
//           "idle"  waits until the queue has no job, answers "idle" or "busy"
//   end of input ends everything.
#include "localcups.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace tessaly::testing;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    LocalCups cups;
    if (!cups.start(QStringLiteral("TessalyPDF")) || !cups.addQueue()) {
        out << "none " << cups.why() << Qt::endl;
        return 77;
    }
    out << "socket " << cups.socketPath() << Qt::endl;
    out << "out " << cups.outputFolder() << Qt::endl;
    out << "ready" << Qt::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "stop") {
            cups.stop();
            out << "stopped" << Qt::endl;
        } else if (line == "idle") {
            out << (cups.waitUntilIdle(120000) ? "idle" : "busy") << Qt::endl;
        }
    }
    return 0;
}
