#pragma once

// Scripted stand-ins for the platform services, installed for the lifetime
// of a FakePlatform so no test ever waits on a modal box or starts a program.

#include "platform/platform.h"

#include <QList>
#include <functional>
#include <QQueue>
#include <QStringList>

namespace tessaly::testing {

struct ShownMessage {
    QString caption;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
};

class ScriptedMessageBoxes : public MessageBoxes {
public:
    MessageResult show(QWidget *, const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        shown.append({caption, text, icon, buttons});
        if (onShow)
            onShow(shown.last());
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
    }
    // "caption|text" of every box shown so far, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage &m : shown)
            out << m.caption + QLatin1Char('|') + m.text;
        return out;
    }
    // From now on every question is answered Yes, every other box OK.
    void answerYesToAll()
    {
        onShow = [this](const ShownMessage &m) {
            answers.enqueue(m.buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok);
        };
    }

    QList<ShownMessage> shown;
    QQueue<MessageResult> answers; // taken in order; when empty: Ok, or No for Yes/No
    std::function<void(const ShownMessage &)> onShow;
};

class ScriptedShell : public Shell {
public:
    bool openUrl(const QString &address) override
    {
        openedUrls << address;
        return result;
    }
    bool openDocument(const QString &path) override
    {
        openedDocuments << path;
        return result;
    }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return result;
    }
    QStringList openedUrls;
    QStringList openedDocuments;
    QList<QPair<QString, QStringList>> started;
    bool result = true;
};

class ScriptedFileDialogs : public FileDialogs {
public:
    QString getSaveFileName(QWidget *, const QString &caption, const QString &initialPath, const QString &filters,
                            QString *selectedFilter) override
    {
        asked.append({caption, initialPath, filters, selectedFilter ? *selectedFilter : QString()});
        if (selectedFilter && !answerFilter.isEmpty())
            *selectedFilter = answerFilter;
        return answerPath;
    }
    struct Request {
        QString caption, initialPath, filters, selectedFilter;
    };
    QList<Request> asked;
    QString answerPath;   // empty: the user cancels
    QString answerFilter; // the filter the user ends on, when set
};

class FakePlatform {
public:
    FakePlatform()
    {
        Platform::setMessages(&messages);
        Platform::setShell(&shell);
        Platform::setFileDialogs(&files);
    }
    ~FakePlatform()
    {
        Platform::setMessages(nullptr);
        Platform::setShell(nullptr);
        Platform::setFileDialogs(nullptr);
    }
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;

    ScriptedMessageBoxes messages;
    ScriptedShell shell;
    ScriptedFileDialogs files;
};

} // namespace tessaly::testing
