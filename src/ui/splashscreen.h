#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace tessaly {

// The start-up window: borderless, above all others, hidden (not destroyed)
// when its timer fires.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    QTimer *timer() const { return m_timer; }

    // Shows the splash and returns once it is on the screen: a paint before
    // the window system exposes the window reaches no screen, so the events
    // that bring the exposure are handled first (for at most half a second).
    // While the window system maps it, its picture is drawn and then
    // `meanwhile` runs. On Wayland, where it is shown again in front of the
    // main window, it is painted without waiting and `meanwhile` runs then.
    void showPainted(const std::function<void()> &meanwhile = {});
    // For `meanwhile` to call between parts of its work: handles the window
    // system's events that have come (user input excepted), and once the
    // window is exposed, paints it there rather than when the work is done.
    void paintOnceExposed();

    static QPixmap startUpPicture(); // 300 x 162: the product's and the maker's names
    // The line under the product's name, and where the picture has it.
    static QString subtitle();
    static QRect subtitleArea();

    static constexpr int kBorderWidth = 5; // silver, between the two bevels
    static constexpr int kBandHeight = 86; // the blue band behind the name

    // Keeps the splash in front of the main window for the rest of its time:
    // it becomes that window's transient. Stay-on-top and raise() are wishes
    // a Wayland compositor does not grant, and it takes a window's owner only
    // when the window is mapped, so there the splash is mapped again.
    void stayInFrontOf(QWidget *window);

public slots:
    // What the timer (objectName Timer1) does when it fires.
    void hideSplash();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The picture in the logo, drawn when the splash is first shown.
    void drawPicture();
    // Paints the exposed window and sends the picture to the screen.
    void sendPicture();

    QTimer *m_timer;
    QLabel *m_logo;
    bool m_pictureAfterShow = false;
    bool m_painted = false;
};

} // namespace tessaly
