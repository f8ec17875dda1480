/*
 * Leads the user through one update, from the version page to the started installer. run() is the
 * main path: each step goes on only if the one before succeeded or was answered Yes, except the
 * read-me, which never holds up the download. The UpdateChecker does the transfers and keeps the
 * state in between, such as the page, the last error and the target file.
 */
#include "updateoffer.h"

#include "filenames.h"
#include "updatechecker.h"

#include "branding/branding.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

namespace tessaly {

namespace {

const QString kSaveFilters[] = {
    QStringLiteral("Application (*.EXE)"),
    QStringLiteral("Zipped File (*.ZIP)"),
    QStringLiteral("All Files (*.*)"),
};

QWidget *messageParent()
{
    // Null when none of the program's windows is active; the message then has no parent.
    return QApplication::activeWindow();
}

MessageResult say(const QString &caption, const QString &text, MessageIcon icon,
                  MessageButtons buttons = MessageButtons::Ok)
{
    return Platform::messages().show(messageParent(), caption, text, icon, buttons);
}

bool askYes(const QString &caption, const QString &question)
{
    return say(caption, question, MessageIcon::Question, MessageButtons::YesNo) == MessageResult::Yes;
}

// "<what>\rError unknown." or "<what>\rError: "<reason>."".
QString failure(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what + QStringLiteral("\rError unknown.")
                            : what + QStringLiteral("\rError: \"%1.\"").arg(reason);
}

} // namespace

QString UpdateOffer::versionOffer(const QString &question) const
{
    // Both versions go in through one arg() call, so a "%2" inside the first is left as text;
    // chained calls would replace it.
    return QStringLiteral("Current version is %1.\rVersion %2 is available.")
               .arg(m_checker.currentVersion(), m_checker.page().version) +
           QLatin1Char('\r') + question;
}

bool UpdateOffer::offerReadMe()
{
    // Called from run(), the page has just been read and this is skipped; called on its own, it
    // may be the first read.
    if (!m_checker.isActive() && !m_checker.readVersionPage())
        return false;
    if (!m_checker.hasReadMe())
        return false;
    if (!askYes(QStringLiteral("Update Available"),
                versionOffer(QStringLiteral("Would you like to view the ReadMe file?"))))
        return false;
    return m_checker.showReadMe();
}

bool UpdateOffer::run()
{
    if (!m_checker.readVersionPage()) {
        say(QStringLiteral("Connection Error"),
            failure(QStringLiteral("Could not retrieve version information from the Internet."), m_checker.lastError()),
            MessageIcon::Warning);
        return false;
    }
    if (!m_checker.isNewVersion()) {
        say(QStringLiteral("No Update Found"), QStringLiteral("There is no update available."),
            MessageIcon::Information);
        return false;
    }
    // The result is not used: a No, or a read-me that could not be shown, still leads to the
    // download question.
    if (m_checker.options().testFlag(UpdateOption::DisplayReadMe))
        offerReadMe();

    if (!askYes(QStringLiteral("Update Available"), versionOffer(QStringLiteral("Download the update?"))))
        return false;
    const QString path = askTargetPath();
    if (path.isEmpty())
        return false;
    if (!m_checker.downloadUpdate(path)) {
        say(QStringLiteral("Download Error"),
            failure(QStringLiteral("Error occurred while downloading update."), m_checker.lastError()),
            MessageIcon::Warning);
        return false;
    }
    if (m_checker.options().testFlag(UpdateOption::RunUpdate))
        install();
    return true;
}

QString UpdateOffer::askTargetPath() const
{
    QString selectedFilter = kSaveFilters[0];
    const QString path = Platform::fileDialogs().getSaveFileName(
        messageParent(), QString(), m_checker.downloadFileName(),
        QStringList{kSaveFilters[0], kSaveFilters[1], kSaveFilters[2]}.join(QStringLiteral(";;")), &selectedFilter);
    if (path.isEmpty())
        return {};
    // One-based, with 0 for a filter that matches none of ours: choosing the ZIP filter, at i = 1,
    // gives 2.
    int filterIndex = 0;
    for (int i = 0; i < 3; ++i) {
        if (selectedFilter == kSaveFilters[i])
            filterIndex = i + 1;
    }
    return applySaveExtension(path, filterIndex);
}

void UpdateOffer::install()
{
    // Read once, so that the question's warning about closing and the exit below agree.
    const bool exitAfter = m_checker.options().testFlag(UpdateOption::ExitDuringUpdate);
    const QString question =
        exitAfter ? QStringLiteral("Do you want to install the update now?\rThis will close %1.").arg(kAppTitle)
                  : QStringLiteral("Do you want to install the update now?");
    if (!askYes(QStringLiteral("Install Update"), question))
        return;

    const QString target = m_checker.targetFile();
    bool started = false;
    // The file is checked again as it now lies on disk, since the user's answer may have come long
    // after the download. It gets its execute permission only after passing.
    if (m_checker.verifySignature(m_checker.page().downloadUrl, target, UpdateChecker::kUpdateSignature)) {
        // Our own verified download: it may run. The parameters go to it as
        // an argument list, never through a command interpreter.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser);
        // Quotes group words: /quiet "/log=my file.txt" becomes two arguments, /quiet and /log=my
        // file.txt.
        started = Platform::shell().startProgram(target, QProcess::splitCommand(m_checker.page().runParams));
    }
    if (started) {
        if (exitAfter)
            m_checker.endApplication();
        return;
    }
    // Reached both when the signature check fails and when the program does not start.
    say(QStringLiteral("Error"), QStringLiteral("Can not start program."), MessageIcon::Warning);
}

} // namespace tessaly
