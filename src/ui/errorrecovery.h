#pragma once

#include "platform/errorhook.h"

#include <QObject>
#include <QString>

namespace tessaly {

class MainWindow;

// What the recovery tells the user. The line breaks are the message box's
// own pairs, kept as the window has always shown them.
inline const QString kArithmeticMessage = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
inline const QString kUnidentifiedMessage = QStringLiteral("An unidentified error has occurred.");

// The main window's error handler, at the bottom of the error chain. An
// arithmetic failure puts the mode's fields back to their defaults and
// calculates again; any other error is reported as unidentified (with the
// file not written, or the module not opened, on a line of its own). Either way
// the print commands go off until the next grid.
class ErrorRecovery : public QObject, public ErrorHook {
    Q_OBJECT
public:
    explicit ErrorRecovery(MainWindow &window);
    ~ErrorRecovery() override; // leaves the error chain

    void handleError(QObject *sender, std::exception_ptr error) override;

    // While the recovery moves the focus, and until the event that failed
    // has finished its own focus change, the recovery's recalculation covers
    // a field being left: calculating there as well would report the same
    // failure again.
    bool isRecovering() const { return m_inHandler || m_settling; }
    // Only the second half of that: the failed event is still settling.
    bool isSettling() const { return m_settling; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
    bool m_inHandler = false;
    bool m_settling = false;
};

} // namespace tessaly
