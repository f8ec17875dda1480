#pragma once

// A scripted help viewer, installed for the lifetime of a FakeHelp, so that
// tests see which help requests were made and no help window opens.

#include "platform/platform.h"

#include <QList>
#include <QString>

#include <functional>

namespace tessaly::testing {

struct HelpRequest {
    QString helpFile;
    HelpCommand command;
    bool operator==(const HelpRequest &other) const
    {
        return helpFile == other.helpFile && command == other.command;
    }
};

class ScriptedHelpViewer : public HelpViewer {
public:
    void command(const QString &helpFile, HelpCommand command) override
    {
        requests.append({helpFile, command});
        if (onCommand)
            onCommand(requests.last());
    }
    QList<HelpCommand> commands() const
    {
        QList<HelpCommand> list;
        for (const HelpRequest &request : requests)
            list << request.command;
        return list;
    }
    QList<HelpRequest> requests;
    std::function<void(const HelpRequest &)> onCommand; // runs inside the request
};

class FakeHelp {
public:
    FakeHelp() { Platform::setHelpViewer(&viewer); }
    ~FakeHelp() { Platform::setHelpViewer(nullptr); }
    FakeHelp(const FakeHelp &) = delete;
    FakeHelp &operator=(const FakeHelp &) = delete;

    ScriptedHelpViewer viewer;
};

} // namespace tessaly::testing
