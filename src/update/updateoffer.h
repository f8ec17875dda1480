#pragma once

// The questions around an update, asked in turn when the user retrieves it:
// is there one at all, the read-me first, download it, where to, install it
// now. The transfers themselves are the UpdateChecker's.

#include <QString>

namespace tessaly {

class UpdateChecker;

class UpdateOffer {
public:
    explicit UpdateOffer(UpdateChecker &checker) : m_checker(checker) {}

    // Reads the page, offers the read-me (with UpdateOption::DisplayReadMe),
    // the download and, with UpdateOption::RunUpdate, starting it. True
    // once the update has been downloaded, whatever the user then chose.
    bool run();

    // Asks whether to see the read-me and shows it on Yes. False when the
    // page cannot be read, names no read-me or the user says No.
    bool offerReadMe();

private:
    // "Current version is ...\rVersion ... is available.\r<question>"
    QString versionOffer(const QString &question) const;
    // The save dialog, with the extension its filter implies; empty when
    // the user cancelled.
    QString askTargetPath() const;
    void install();

    UpdateChecker &m_checker;
};

} // namespace tessaly
