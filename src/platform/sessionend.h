#pragma once

#include <QObject>

class QSocketNotifier;

namespace tessaly {

// The ways a session ends a program without its close button: SIGTERM and
// SIGHUP (a logout where the toolkit takes no part in session management,
// `kill`, a service manager stopping the session) and the session manager's
// request to save. Each arrives as a signal of this object in the event
// loop, where the program can do what its close button does. One per
// program, living as long as the main window.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

signals:
    // SIGTERM or SIGHUP arrived: end as the close button does.
    void endRequested();
    // The session manager asks the program to save what it would lose.
    void saveRequested();

private:
    void readSignal();
};

} // namespace tessaly
