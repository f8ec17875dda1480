#pragma once

#include "grid/regional.h"

#include <QLineEdit>

namespace tessaly {

// The numeric entry field: a fixed number of decimals kept while typing,
// digits and the regional decimal separator only, Enter swallowed, and a
// leave signal on which the window calculates.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    NumericEdit(int decimals, const RegionalSettings &regional, QWidget *parent = nullptr);
    ~NumericEdit() override;

    int decimals() const { return m_decimals; }

    // The number parsed from the current text; ConvertError when it is none.
    double value() const;
    // Shows the value with the field's decimals, rounded half away from zero;
    // the text is replaced only when it differs.
    void setValue(double value);

    // A range check on leaving, only when the two differ (both 0: off).
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum);

    // What leaving the field does: the range check (invalidEntry), then the
    // leave signal. False when the value was out of range. For a focus that
    // the program itself moves away from the field.
    bool leave();

signals:
    void invalidEntry();
    void left(); // the keyboard focus moved to another control of the window

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void typeDigit(QChar digit);
    void typeSeparator();
    void eraseBackward();
    void eraseForward();
    void removeSelection();
    qsizetype separatorAt() const;

    int m_decimals;
    const RegionalSettings &m_regional;
    double m_minimum = 0;
    double m_maximum = 0;
    bool m_leftForMenuBar = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace tessaly
