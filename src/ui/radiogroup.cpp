#include "radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace tessaly {

TRadioGroup::TRadioGroup(const QStringList &items, int columns, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        // Qt shares the item texts' escape: "&&" shows one ampersand.
        auto *radio = new QRadioButton(items[i], this);
        radio->setAccessibleName(QString(items[i]).replace(QLatin1String("&&"), QLatin1String("&")));
        m_group->addButton(radio, i);
        layout->addWidget(radio, i % rows, i / rows);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || id == m_index)
            return;
        m_index = id;
        if (!m_setting)
            emit itemChosen(id);
    });
}

void TRadioGroup::setItemIndex(int index)
{
    m_setting = true;
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
    m_setting = false;
    m_index = index;
}

int TRadioGroup::count() const
{
    return static_cast<int>(m_group->buttons().size());
}

QRadioButton *TRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

QList<QWidget *> TRadioGroup::focusChain() const
{
    QList<QWidget *> chain;
    for (int i = 0; i < count(); ++i)
        chain << button(i);
    return chain;
}

} // namespace tessaly
