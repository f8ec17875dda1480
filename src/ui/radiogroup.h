#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

namespace tessaly {

// A frameless group of radio items in a grid of columns, filled column by
// column like the panel's increment groups. It reports a change of the
// chosen item only: choosing the item already chosen raises nothing. Tab
// reaches the group at its chosen item, and the arrow keys move the choice.
class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }
    void setItemIndex(int index); // raises no itemChosen
    int count() const;
    QRadioButton *button(int index) const;
    QList<QWidget *> focusChain() const; // the items, for the panel's tab order

    // Keeps every item's text whole in the font and style in use: when the
    // columns do not fit the group's width, the gaps between them close, and
    // when that is not enough the group grows to the right.
    void fitItems();

signals:
    void itemChosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabStop();

    QButtonGroup *m_group;
    int m_index = -1;
    bool m_setting = false;
};

} // namespace tessaly
