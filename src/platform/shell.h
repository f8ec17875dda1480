#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The desktop's "open" for addresses and documents, and starting a program
// with an argument list (never through a command interpreter).
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString &address) = 0;      // web or mailto: address, as given
    virtual bool openDocument(const QString &path) = 0;    // a local file in its default program
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0; // detached
};

class QtShell : public Shell {
public:
    bool openUrl(const QString &address) override;
    bool openDocument(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

// The rule every link of the program follows (the About window's, the
// menu's and the help pages'): the target with its blanks trimmed, or when
// that is empty the trimmed caption; nothing at all when both are empty.
// The text handed to the shell is the untrimmed one, and the shell's answer
// is not looked at: a machine without a browser or mail program simply does
// nothing.
void openLink(const QString &target, const QString &caption = QString());

} // namespace tessaly
