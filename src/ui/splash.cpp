#include "splash.h"

#include "platform/appinfo.h"
#include "platform/errorhook.h"

#include <QFrame>
#include <QPaintEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tessaly {

namespace {

const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kBevelLight(0xff, 0xff, 0xff);
const QColor kBevelShadow(0x80, 0x80, 0x80);
const QColor kNavy(0x1f, 0x4e, 0x8c);

// A one-pixel bevel just inside rect: raised is light above and to the left,
// dark below and to the right; lowered the other way round.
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
        drawBevel(p, rect().adjusted(1 + TSplashScreen::kBorderWidth, 1 + TSplashScreen::kBorderWidth,
                                     -1 - TSplashScreen::kBorderWidth, -1 - TSplashScreen::kBorderWidth),
                  false);
    }
};

} // namespace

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

    auto *panel2 = new BorderPanel(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(0, 0, 326, 184);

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

QString TSplashScreen::subtitle() { return QStringLiteral("Loan grid calculator ") + kAppVersion; }
QRect TSplashScreen::subtitleArea() { return QRect(0, kBandHeight + 4, 300, 18); }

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

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 4, 300, 52), Qt::AlignCenter, kAppTitle);

    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(12);
    p.setFont(line);
    p.setPen(kNavy);
    p.drawText(subtitleArea(), Qt::AlignCenter, subtitle());

    QFont maker(QStringLiteral("Arial"));
    maker.setPixelSize(17);
    maker.setBold(true);
    p.setFont(maker);
    p.setPen(kNavy);
    p.drawText(QRect(0, 110, 300, 26), Qt::AlignCenter, kMakerName);
    line.setPixelSize(11);
    p.setFont(line);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRect(0, 138, 300, 18), Qt::AlignCenter, QStringLiteral("Starting, please wait ..."));
    return picture;
}

} // namespace tessaly
