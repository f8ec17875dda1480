#pragma once

#include <QLabel>

class QMenu;

namespace tessaly {

// A label that opens its target through the desktop shell: a web address or
// a "mailto:" address. Drawn blue and underlined, purple while the left
// button is held on it; Tab reaches it and Enter or Space opens it, as a
// click does; a right click offers "Copy" for its caption. Its
// hint goes to the status line only (statusTip), never to a tooltip.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    explicit UrlLabel(QWidget *parent = nullptr);

    void setTarget(const QString &target);
    QString target() const { return m_target; }

    // What a click does: opens the target, or the caption when the target is
    // blank, by the rule every link follows (openLink in platform/shell.h).
    void activate();

    // Puts the caption (not the target) on the clipboard.
    void copyCaption();

    // The right-click menu with its single item "Copy"; kept for the life of
    // the label.
    QMenu *contextMenu() const { return m_menu; }

    static QColor linkColor();
    static QColor pressedColor();
    bool isPressed() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setPressed(bool pressed);

    QString m_target;
    QMenu *m_menu;
    bool m_pressed = false;
};

} // namespace tessaly
