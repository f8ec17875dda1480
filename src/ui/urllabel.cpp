/*
 * Opens a link from a left click, a key or a screen reader's press, each of which ends in
 * activate(), and offers the caption for copying through a right-click menu. The mouse handlers
 * keep m_pressed and the text colour in step through setPressed(). The first label made also
 * installs the factory that gives labels of this class their accessible interface.
 */
#include "urllabel.h"

#include "platform/errorhook.h"
#include "platform/platform.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tessaly {

namespace {
// A screen reader meets a link: its caption as its name, and pressing it
// opens it as a click does.
class UrlLabelAccessible : public QAccessibleWidget {
public:
    explicit UrlLabelAccessible(UrlLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text type) const override
    {
        // A name the base class finds, such as one set with setAccessibleName, wins; the caption
        // fills in only when it finds none.
        const QString own = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && own.isEmpty())
            return static_cast<UrlLabel *>(widget())->text();
        return own;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString &name) override
    {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // The cast holds because the constructor takes nothing but a UrlLabel. With the label as
        // the queued call's context, Qt drops the call if the label is destroyed before it runs.
        auto *label = static_cast<UrlLabel *>(widget());
        // Opened from the event loop, not inside the screen reader's request.
        QMetaObject::invokeMethod(
            label, [label] { guarded(label, [label] { label->activate(); }); }, Qt::QueuedConnection);
    }
};

QAccessibleInterface *urlLabelFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<UrlLabel *>(object))
        return new UrlLabelAccessible(label);
    return nullptr;
}
} // namespace

UrlLabel::UrlLabel(QWidget *parent) : QLabel(parent), m_menu(new QMenu(this))
{
    // The initialiser of a static local runs once, so only the first label installs the factory.
    static const bool accessible = [] {
        QAccessible::installFactory(urlLabelFactory);
        return true;
    }();
    (void)accessible;
    // Captions are addresses, never markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and opened by Enter or Space, as by a click.
    setFocusPolicy(Qt::StrongFocus);
    // Only the underline is ours; family and size follow the window's font.
    QFont underlined;
    underlined.setUnderline(true);
    setFont(underlined);
    // m_pressed is false already; this call is for the palette, which gives the link its blue.
    setPressed(false);

    m_menu->setObjectName(QStringLiteral("urlMenu"));
    m_menu->setAccessibleName(QStringLiteral("Link menu"));
    QAction *copy = m_menu->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("urlCopyAction"));
    connectGuarded(copy, &QAction::triggered, this, [this] { copyCaption(); });
}

void UrlLabel::setTarget(const QString &target) { m_target = target; }

QColor UrlLabel::linkColor() { return QColor(0x00, 0x00, 0xff); }
QColor UrlLabel::pressedColor() { return QColor(0x80, 0x00, 0x80); }

void UrlLabel::setPressed(bool pressed)
{
    m_pressed = pressed;
    // Only WindowText is set, so the other roles still come from the parent or the application.
    QPalette colours;
    colours.setColor(QPalette::WindowText, pressed ? pressedColor() : linkColor());
    setPalette(colours);
}

void UrlLabel::activate() { openLink(m_target, text()); }

void UrlLabel::copyCaption() { QApplication::clipboard()->setText(text()); }

void UrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Qt sends the release here even when the pointer has left the label by then, so the
        // colour can be put back.
        setPressed(true);
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // The colour goes back before the position is tested: on a label 100 wide, a release at x =
    // 120 ends the press but opens nothing.
    setPressed(false);
    event->accept();
    // A press that is dragged off the link and let go elsewhere is no click.
    if (rect().contains(event->position().toPoint()))
        guarded(this, [this] { activate(); });
}

void UrlLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        guarded(this, [this] { activate(); });
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void UrlLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void UrlLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // Once accepted, the event does not go on to the parent, which could open a menu of its own.
    event->accept();
    m_menu->exec(event->globalPos());
}

} // namespace tessaly
