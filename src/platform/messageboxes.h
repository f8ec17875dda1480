#pragma once

#include <QString>

class QWidget;

namespace tessaly {

enum class MessageIcon { None, Information, Warning, Question, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

// Every modal message of the program goes through here, so tests answer
// them with a scripted fake instead of waiting on a box. Texts are always
// shown as plain text: some of them come from the network.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageResult show(QWidget *parent, const QString &caption, const QString &text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    MessageResult show(QWidget *parent, const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override;
};

} // namespace tessaly
