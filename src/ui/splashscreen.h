#pragma once

#include <QWidget>

class QTimer;

namespace tessaly {

// The start-up window: borderless, above all others, hidden (not destroyed)
// when its timer fires.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    QTimer *timer() const { return m_timer; }

    static QPixmap startUpPicture(); // 300 x 162: the product's and the maker's names
    // The line under the product's name, and where the picture has it.
    static QString subtitle();
    static QRect subtitleArea();

    static constexpr int kBorderWidth = 5; // silver, between the two bevels
    static constexpr int kBandHeight = 86; // the blue band behind the name

public slots:
    // What the timer (objectName Timer1) does when it fires.
    void hideSplash();

private:
    QTimer *m_timer;
};

} // namespace tessaly
