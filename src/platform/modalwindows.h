#pragma once

class QDialog;

namespace tessaly {

// Runs the modal windows that come up in the midst of a transfer (the
// update's wait, progress and read-me windows), which no message-box fake
// can answer. A test puts in one that sees each window once it is up and
// answers it instead of a user.
class ModalWindows {
public:
    virtual ~ModalWindows() = default;
    // Shows the window modally until it is done; returns its result.
    virtual int exec(QDialog *window) = 0;
};

class QtModalWindows : public ModalWindows {
public:
    int exec(QDialog *window) override;
};

} // namespace tessaly
