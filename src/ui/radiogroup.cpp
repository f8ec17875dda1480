/*
 * Lays out radio buttons in a grid and makes them act as one control with a single chosen index.
 * Clicks and arrow keys both end in the button group's toggle signal, which updates the index,
 * moves the tab stop and reports the choice. A choice set by the program takes the same path but
 * is not reported.
 */
#include "radiogroup.h"

#include "platform/errorhook.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace tessaly {

RadioGroup::RadioGroup(const QStringList &items, int columns, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    // Rounded up, and filled column by column: 5 items in 2 columns give 3 rows, items 0 to 2 on
    // the left, 3 and 4 on the right. columns must not be 0.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        // Qt shares the item texts' escape: "&&" shows one ampersand.
        auto *radio = new QRadioButton(items[i], this);
        radio->setAccessibleName(QString(items[i]).replace(QLatin1String("&&"), QLatin1String("&")));
        // The id is the item's position, so ids run from 0 to count() - 1, which the lookups and
        // the arrow arithmetic rely on.
        m_group->addButton(radio, i);
        layout->addWidget(radio, i % rows, i / rows);
        radio->installEventFilter(this);
    }
    connectGuarded(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of choice toggles two buttons; the one being switched off is ignored.
        if (!checked || id == m_index)
            return;
        // Stored before the signal goes out, so a receiver that asks for the index gets the new
        // one.
        m_index = id;
        updateTabStop();
        if (!m_setting)
            emit itemChosen(id);
    });
    updateTabStop();
}

void RadioGroup::setItemIndex(int index)
{
    // Keeps itemChosen quiet while setChecked runs the toggle handler.
    m_setting = true;
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
    m_setting = false;
    m_index = index;
    updateTabStop();
}

void RadioGroup::updateTabStop()
{
    // The group is one stop of the tab order, at its chosen item (the first
    // when none is chosen); the others take the focus by a click only.
    const int stop = m_index >= 0 && m_index < count() ? m_index : 0;
    for (int i = 0; i < count(); ++i)
        button(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return QWidget::eventFilter(watched, event);
    // The arrow keys move the choice, in item order and round the ends, and
    // the focus goes with it.
    const int from = m_group->id(qobject_cast<QAbstractButton *>(watched));
    if (from < 0)
        return QWidget::eventFilter(watched, event);
    // Adding count() keeps the sum from going negative: with 4 items, Up on item 0 gives (0 - 1 +
    // 4) % 4 = 3.
    const int to = (from + step + count()) % count();
    QRadioButton *target = button(to);
    target->setFocus(Qt::TabFocusReason);
    // A click, unlike setItemIndex, lets itemChosen go out as for the mouse.
    target->click();
    return true;
}

void RadioGroup::fitItems()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    if (grid->minimumSize().width() <= width())
        return;
    // Spacing and margins are given up first; the group widens only if the items still do not fit,
    // and it never shrinks.
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(2, 2, 0, 2);
    grid->invalidate();
    resize(std::max(width(), grid->minimumSize().width()), height());
}

int RadioGroup::count() const
{
    return static_cast<int>(m_group->buttons().size());
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

QList<QWidget *> RadioGroup::focusChain() const
{
    QList<QWidget *> chain;
    for (int i = 0; i < count(); ++i)
        chain << button(i);
    return chain;
}

} // namespace tessaly
