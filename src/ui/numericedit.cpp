#include "numericedit.h"

#include "grid/numberformat.h"
#include "platform/errorhook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace tessaly {

NumericEdit::NumericEdit(int decimals, const RegionalSettings &regional, QWidget *parent)
    : QLineEdit(parent), m_decimals(decimals), m_regional(regional)
{
    setAlignment(Qt::AlignCenter);
    // The focus that went to the menu bar may go on from there to another
    // control of the window: that is when the field has been left.
    m_focusWatch = connectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!m_leftForMenuBar || !now || qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
            return;
        m_leftForMenuBar = false;
        if (now != this && now->window() == window())
            leave();
    });
}

// QWidget's destructor gives the focus away, and the application reports that
// while this part of the object is already gone: stop listening first.
NumericEdit::~NumericEdit()
{
    disconnect(m_focusWatch);
}

double NumericEdit::value() const
{
    return parseFloat(text(), m_regional);
}

void NumericEdit::setValue(double value)
{
    const QString shown = formatFieldValue(value, m_decimals, m_regional);
    if (shown != text())
        setText(shown);
}

void NumericEdit::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

qsizetype NumericEdit::separatorAt() const
{
    return m_decimals > 0 ? text().indexOf(m_regional.decimalSeparator) : -1;
}

void NumericEdit::removeSelection()
{
    if (!hasSelectedText())
        return;
    // Selected decimals turn to zeros so the field keeps its decimals; the
    // rest of the selection is removed.
    QString t = text();
    const qsizetype start = selectionStart();
    const qsizetype end = start + selectedText().size();
    const qsizetype sep = separatorAt();
    QString kept;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const bool selected = i >= start && i < end;
        const bool inDecimals = sep >= 0 && i >= sep;
        if (!selected || (inDecimals && i == sep))
            kept += t[i];
        else if (inDecimals)
            kept += QLatin1Char('0');
    }
    setText(kept);
    setCursorPosition(static_cast<int>(start));
}

void NumericEdit::typeDigit(QChar digit)
{
    removeSelection();
    QString t = text();
    const int at = cursorPosition();
    const qsizetype sep = separatorAt();
    if (sep >= 0 && at > sep) {
        // Decimal part: the digit replaces the one under the caret.
        if (at >= t.size())
            return;
        t[at] = digit;
        setText(t);
        setCursorPosition(at + 1);
        return;
    }
    if (at == 0 && digit == QLatin1Char('0'))
        return;
    // Nothing goes in front of the sign.
    if (at == 0 && t.startsWith(QLatin1Char('-')))
        return;
    t.insert(at, digit);
    // A pasted text or a selection taken away with it may have removed the
    // decimal part: the digit brings it back, so the field keeps its decimals.
    if (m_decimals > 0 && t.indexOf(m_regional.decimalSeparator) < 0)
        t += m_regional.decimalSeparator + QString(m_decimals, QLatin1Char('0'));
    setText(t);
    setCursorPosition(at + 1);
}

void NumericEdit::typeSeparator()
{
    if (m_decimals == 0)
        return;
    removeSelection();
    qsizetype sep = separatorAt();
    if (sep < 0) {
        // A pasted or emptied text: restore the decimal part.
        setText(text() + m_regional.decimalSeparator + QString(m_decimals, QLatin1Char('0')));
        sep = separatorAt();
    }
    setCursorPosition(static_cast<int>(sep + m_regional.decimalSeparator.size()));
}

void NumericEdit::eraseBackward()
{
    if (hasSelectedText()) {
        removeSelection();
        return;
    }
    QString t = text();
    const int at = cursorPosition();
    if (at == 0)
        return;
    const qsizetype sep = separatorAt();
    if (sep >= 0 && at > sep) {
        const qsizetype afterSep = sep + m_regional.decimalSeparator.size();
        if (at <= afterSep) { // just behind the separator: step over it
            setCursorPosition(static_cast<int>(sep));
            return;
        }
        t[at - 1] = QLatin1Char('0');
        setText(t);
        setCursorPosition(at - 1);
        return;
    }
    t.remove(at - 1, 1);
    setText(t);
    setCursorPosition(at - 1);
}

void NumericEdit::eraseForward()
{
    if (hasSelectedText()) {
        removeSelection();
        return;
    }
    QString t = text();
    const int at = cursorPosition();
    if (at >= t.size())
        return;
    const qsizetype sep = separatorAt();
    if (sep >= 0 && at >= sep) {
        const qsizetype afterSep = sep + m_regional.decimalSeparator.size();
        if (at < afterSep) {
            setCursorPosition(static_cast<int>(afterSep));
            return;
        }
        t[at] = QLatin1Char('0');
        setText(t);
        setCursorPosition(at + 1);
        return;
    }
    t.remove(at, 1);
    setText(t);
    setCursorPosition(at);
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    guarded(this, [&] {
        if (event->matches(QKeySequence::Cut)) {
            // As the edit menu's Cut: selected decimals turn to zeros.
            copy();
            removeSelection();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll)
            || event->matches(QKeySequence::Undo)) {
            QLineEdit::keyPressEvent(event); // pasted text is taken as it is
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept(); // Enter does not calculate; only leaving the field does
            return;
        case Qt::Key_Backspace:
            eraseBackward();
            event->accept();
            return;
        case Qt::Key_Delete:
            eraseForward();
            event->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
        }
        const QString typed = event->text();
        if (typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128) {
            typeDigit(typed[0]);
            event->accept();
            return;
        }
        if (!typed.isEmpty() && typed == m_regional.decimalSeparator) {
            typeSeparator();
            event->accept();
            return;
        }
        if (typed == QLatin1String("-") && m_minimum < 0) {
            const QString t = text();
            setText(t.startsWith(QLatin1Char('-')) ? t.mid(1) : QLatin1Char('-') + t);
            event->accept();
            return;
        }
        if (!typed.isEmpty() && typed[0].isPrint()) {
            event->accept(); // any other character is ignored
            return;
        }
        event->ignore(); // Tab and the other keys belong to the window
    });
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Focus lost to the menu bar, a menu, another window or a message box is
    // not leaving the field: the user has not moved on within the window.
    switch (event->reason()) {
    case Qt::MenuBarFocusReason:
        m_leftForMenuBar = true;
        return;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return;
    default:
        break;
    }
    guarded(this, [this] { leave(); });
}

bool NumericEdit::leave()
{
    bool inRange = true;
    if (m_minimum != m_maximum) {
        const double v = value();
        if (v < m_minimum || v > m_maximum) {
            inRange = false;
            emit invalidEntry();
        }
    }
    emit left();
    return inRange;
}

void NumericEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The usual edit menu of a field; its erasing commands follow the
    // field's own rules (selected decimals turn to zeros).
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("editMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString &caption, QKeySequence::StandardKey key, bool enabled, auto &&run) {
        QAction *action = menu->addAction(caption + QLatin1Char('\t')
                                          + QKeySequence(key).toString(QKeySequence::NativeText));
        action->setEnabled(enabled);
        connectGuarded(action, &QAction::triggered, this, run);
    };
    const bool selection = hasSelectedText();
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, selection, [this] {
        copy();
        removeSelection();
    });
    add(tr("&Copy"), QKeySequence::Copy, selection, [this] { copy(); });
    add(tr("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(), [this] { paste(); });
    add(tr("Delete"), QKeySequence::Delete, selection, [this] { removeSelection(); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(),
        [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tessaly
