#pragma once

// Counts the events of one type an object gets, as its event filter.

#include <QEvent>
#include <QObject>

namespace tessaly::testing {

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
};

} // namespace tessaly::testing
