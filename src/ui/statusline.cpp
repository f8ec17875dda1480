#include "statusline.h"

#include "platform/errorhook.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace tessaly {

namespace {
// The smallest size a message too long for the line is set in.
constexpr int kSmallestPixelSize = 9;
// One blank ahead of the greeting's own seven.
const QString kWelcome = QStringLiteral("        Welcome to Orvanta Software's Tessaly");
} // namespace

StatusLine::StatusLine(QWidget *parent)
    : QWidget(parent), m_text(new QLabel(kWelcome, this)), m_clock(new QLabel(this)), m_timer(new QTimer(this)),
      m_locale(QLocale::system())
{
    m_text->setObjectName(QStringLiteral("NStatusLineText"));
    m_clock->setObjectName(QStringLiteral("NStatusLineClock"));
    m_text->setTextFormat(Qt::PlainText);
    m_clock->setTextFormat(Qt::PlainText);
    m_text->setFrameShape(QFrame::Panel);
    m_text->setFrameShadow(QFrame::Sunken);
    m_clock->setFrameShape(QFrame::Panel);
    m_clock->setFrameShadow(QFrame::Sunken);
    m_clock->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_clock, 0);
    m_timer->setInterval(1000);
    connectGuarded(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
    tick();
}

QString StatusLine::text() const
{
    return m_text->text();
}

QString StatusLine::clockText() const
{
    return m_clock->text().trimmed();
}

void StatusLine::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = m_locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + m_locale.toString(now.time(), QLocale::LongFormat);
    m_clock->setText(QStringLiteral("  ") + stamp + QStringLiteral("  "));
}

void StatusLine::updateHint(const QString &hint)
{
    if (hint == m_currentHint)
        return;
    m_currentHint = hint;
    showWhole(hint);
}

void StatusLine::showMessage(const QString &text)
{
    showWhole(text);
}

void StatusLine::showWhole(const QString &text)
{
    // A text wider than its area takes the clock's place until the next
    // one comes, and in a font too wide even for that it is set smaller,
    // so that the whole of it can be read.
    m_text->setFont(font());
    m_text->setText(text);
    const QMargins margins = layout()->contentsMargins();
    const int whole = width() - margins.left() - margins.right();
    const int beside = whole - m_clock->sizeHint().width() - layout()->spacing();
    const bool wide = m_text->sizeHint().width() > beside;
    m_clock->setVisible(!wide);
    if (!wide)
        return;
    QFont smaller = font();
    for (int size = font().pixelSize() - 1; size >= kSmallestPixelSize && m_text->sizeHint().width() > whole; --size) {
        smaller.setPixelSize(size);
        m_text->setFont(smaller);
    }
}

QString StatusLine::hintAt(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (w->isWindow())
            break;
    }
    return {};
}

HintTracker::HintTracker(StatusLine *line, QWidget *window) : QObject(line), m_line(line), m_window(window)
{
    qApp->installEventFilter(this);
}

void HintTracker::refresh()
{
    m_pending = false;
    if (!m_line || !m_window)
        return;
    // Any window of the program counts: the About window's links show their
    // hints here too.
    m_line->updateHint(StatusLine::hintAt(QApplication::widgetAt(QCursor::pos())));
}

bool HintTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverMove:
        // Widgets set their hints in their own handlers of this very event,
        // so the hint is read once the application is idle again.
        if (!m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] { guarded(this, [this] { refresh(); }); });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaly
