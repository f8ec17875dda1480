#include "splashscreen.h"

#include "branding/branding.h"
#include "branding/typeface.h"
#include "platform/errorhook.h"
#include "platform/windowstyle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tessaly {

namespace {

const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kBevelLight(0xff, 0xff, 0xff);
const QColor kBevelShadow(0x80, 0x80, 0x80);
const QColor kNavy(0x1f, 0x4e, 0x8c);

// A one-pixel bevel just inside rect: raised is light above and to the left,
// dark below and to the right; lowered the other way round.
// A Wayland compositor grants neither stay-on-top nor raise(), and takes
// a window's owner only when the window is mapped.
bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void drawBevel(QPainter &p, const QRect &rect, bool raised)
{
    const QColor &topLeft = raised ? kBevelLight : kBevelShadow;
    const QColor &bottomRight = raised ? kBevelShadow : kBevelLight;
    p.setPen(topLeft);
    p.drawLine(rect.topLeft(), rect.topRight());
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
}

// The frame around the picture: a raised outer bevel, a silver border 5
// pixels wide and a lowered inner bevel, drawn the same on every style.
class BorderPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kSilver);
        drawBevel(p, rect(), true);
        drawBevel(p, rect().adjusted(1 + SplashScreen::kBorderWidth, 1 + SplashScreen::kBorderWidth,
                                     -1 - SplashScreen::kBorderWidth, -1 - SplashScreen::kBorderWidth),
                  false);
    }
};

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(kAppTitle);
    setAccessibleName(kAppTitle);
    // The splash never keeps the program alive: closing the main window ends it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(326, 184);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setCursor(Qt::WaitCursor);

    auto *border = new BorderPanel(this);
    border->setObjectName(QStringLiteral("Panel2"));
    border->setGeometry(0, 0, 326, 184);

    auto *picturePanel = new QFrame(border);
    picturePanel->setObjectName(QStringLiteral("Panel1"));
    picturePanel->setGeometry(7, 7, 311, 169);
    picturePanel->setAutoFillBackground(true);
    picturePanel->setPalette(white);

    m_logo = new QLabel(picturePanel);
    m_logo->setObjectName(QStringLiteral("ImgLogo"));
    m_logo->setAccessibleName(kAppTitle + QStringLiteral(" by ") + kMakerName);
    m_logo->setGeometry(6, 5, 300, 162);

    centreOnScreen(this);

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(7000);
    connectGuarded(m_timer, &QTimer::timeout, this, [this] { hideSplash(); });
}

QString SplashScreen::subtitle() { return QStringLiteral("Loan grid calculator ") + kAppVersion; }
QRect SplashScreen::subtitleArea() { return QRect(0, kBandHeight + 4, 300, 18); }

void SplashScreen::stayInFrontOf(QWidget *window)
{
    if (!isVisible())
        return;
    setOwnerWindow(this, window);
    if (onWayland()) {
        hide();
        show();
        repaint();
    }
    raise();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    if (!m_pictureAfterShow)
        drawPicture();
    QWidget::showEvent(event);
}

void SplashScreen::drawPicture()
{
    if (m_logo->pixmap().isNull())
        m_logo->setPixmap(startUpPicture());
}

void SplashScreen::showPainted(const std::function<void()> &meanwhile)
{
    // The picture, then the caller's work, are done while the window system
    // maps the window, in time that would otherwise be spent waiting for
    // its exposure.
    m_painted = false;
    m_pictureAfterShow = true;
    show();
    drawPicture();
    m_pictureAfterShow = false;
    // A Wayland compositor takes the splash's owner only when it is mapped,
    // so there it is mapped again once the main window is up (stayInFrontOf)
    // and painted then; its first exposure is not waited for.
    if (onWayland()) {
        repaint();
        QCoreApplication::processEvents();
        m_painted = true;
        if (meanwhile)
            meanwhile();
        return;
    }
    if (meanwhile)
        meanwhile();
    if (m_painted)
        return;
    QWindow *window = windowHandle();
    QElapsedTimer waited;
    waited.start();
    // The timer wakes the wait below should the exposure never come.
    QTimer wake;
    wake.start(20);
    while (window && !window->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    sendPicture();
}

void SplashScreen::paintOnceExposed()
{
    if (m_painted || !isVisible())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (QWindow *window = windowHandle(); window && window->isExposed()) {
        sendPicture();
    }
}

void SplashScreen::sendPicture()
{
    // The exposure painted the window; this sends the picture on its way.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_painted = true;
}

void SplashScreen::hideSplash()
{
    m_timer->stop();
    hide();
    // What only the visible splash needs goes with it: the picture and the
    // window system's window with its image of the splash. Shown again, it
    // draws and makes them anew.
    m_logo->clear();
    destroy();
}

QPixmap SplashScreen::startUpPicture()
{
    QPixmap picture(300, 162);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // A band of rising bars, a loan paid down month by month, below the
    // name; every smaller line stands on white, where it reads clearly.
    QLinearGradient sky(0, 0, 0, kBandHeight);
    sky.setColorAt(0, kNavy);
    sky.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(QRect(0, 0, 300, kBandHeight), sky);
    for (int i = 0; i < 14; ++i) {
        const int h = 4 + i * 2;
        p.fillRect(QRect(18 + i * 19, kBandHeight - 2 - h, 12, h), QColor(255, 214, 64, 90 + i * 10));
    }

    p.setFont(programFont(44, true));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 4, 300, 52), Qt::AlignCenter, kAppTitle);

    p.setFont(programFont(12));
    p.setPen(kNavy);
    p.drawText(subtitleArea(), Qt::AlignCenter, subtitle());

    p.setFont(programFont(17, true));
    p.setPen(kNavy);
    p.drawText(QRect(0, 110, 300, 26), Qt::AlignCenter, kMakerName);
    p.setFont(programFont());
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRect(0, 138, 300, 18), Qt::AlignCenter, QStringLiteral("Starting, please wait ..."));
    return picture;
}

} // namespace tessaly
