/*
 * Passes addresses, files and programs to the desktop through Qt; links go through the Shell in
 * place, so a test's fake receives them too.
 */
#include "shell.h"

#include "platform.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tessaly {

bool QtShell::openUrl(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

bool QtShell::openDocument(const QString &path)
{
    // Built as a file URL, so that a # or ? in the name stays part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShell::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void openLink(const QString &target, const QString &caption)
{
    QString text = target;
    if (text.trimmed().isEmpty())
        text = caption;
    if (text.trimmed().isEmpty())
        return;
    Platform::shell().openUrl(text);
}

} // namespace tessaly
