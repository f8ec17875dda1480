#include "splash.h"

#include "platform/appinfo.h"
#include "platform/errorhook.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tessaly {

TSplashScreen::TSplashScreen(QWidget *parent)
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

    auto *panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(0, 0, 326, 184);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel2->setLineWidth(5);
    panel2->setAutoFillBackground(true);
    QPalette silver = panel2->palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    panel2->setPalette(silver);

    auto *panel1 = new QFrame(panel2);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(7, 7, 311, 169);
    panel1->setAutoFillBackground(true);
    panel1->setPalette(white);

    auto *logo = new QLabel(panel1);
    logo->setObjectName(QStringLiteral("ImgLogo"));
    logo->setAccessibleName(kAppTitle + QStringLiteral(" by ") + kMakerName);
    logo->setGeometry(6, 5, 300, 162);
    logo->setPixmap(startUpPicture());

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(7000);
    connect(m_timer, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
}

void TSplashScreen::Timer1Timer()
{
    m_timer->stop();
    hide();
}

QPixmap TSplashScreen::startUpPicture()
{
    QPixmap picture(300, 162);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // A band of rising bars, a loan paid down month by month.
    QLinearGradient sky(0, 0, 0, 162);
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(QRect(0, 0, 300, 100), sky);
    for (int i = 0; i < 14; ++i) {
        const int h = 12 + i * 5;
        p.fillRect(QRect(18 + i * 19, 96 - h, 12, h), QColor(255, 214, 64, 90 + i * 10));
    }

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 14, 300, 60), Qt::AlignCenter, kAppTitle);

    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(12);
    p.setFont(line);
    p.drawText(QRect(0, 66, 300, 20), Qt::AlignCenter, QStringLiteral("Loan grid calculator ") + kAppVersion);

    QFont maker(QStringLiteral("Arial"));
    maker.setPixelSize(17);
    maker.setBold(true);
    p.setFont(maker);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QRect(0, 108, 300, 28), Qt::AlignCenter, kMakerName);
    line.setPixelSize(11);
    p.setFont(line);
    p.setPen(Qt::darkGray);
    p.drawText(QRect(0, 136, 300, 18), Qt::AlignCenter, QStringLiteral("Starting, please wait ..."));
    return picture;
}

} // namespace tessaly
