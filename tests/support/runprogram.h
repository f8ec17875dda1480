#pragma once

// A program run to its end, as a script would run it, with what it wrote.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tessaly::testing {

struct ProgramRun {
    int exitCode = -1; // -1: it crashed, or did not end in time
    QString out;
    QString err;
};

inline ProgramRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                             int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace tessaly::testing
