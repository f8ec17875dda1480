// The floor for a window's first open: an empty Qt main window from which
// F1 opens a new empty window (its native window made by the show) and F2
// shows one that was made, laid out and painted once after the first paint
// and then kept hidden, as a prepared first open is. The time from the key
// to each window's first paint (bench/input_latency --window) is the least
// any first open of a new window or of a prepared one can take.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace {

QWidget *emptyWindow(QWidget *owner, const QString &title)
{
    auto *window = new QWidget(owner, Qt::Window);
    window->setWindowTitle(title);
    window->resize(780, 560);
    return window;
}

class Floor : public QMainWindow {
public:
    Floor()
    {
        setWindowTitle(QStringLiteral("Floor 612x417"));
        setFixedSize(612, 417);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool result = QMainWindow::event(event);
        if (event->type() == QEvent::Paint && !m_prepared) {
            m_prepared = emptyWindow(this, QStringLiteral("Floor prepared window"));
            QTimer::singleShot(0, this, [this] {
                m_prepared->winId();
                m_prepared->grab();
            });
        }
        return result;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F1) {
            if (!m_opened)
                m_opened = emptyWindow(this, QStringLiteral("Floor new window"));
            m_opened->show();
        } else if (event->key() == Qt::Key_F2 && m_prepared) {
            m_prepared->show();
        } else {
            QMainWindow::keyPressEvent(event);
        }
    }

private:
    QPointer<QWidget> m_opened, m_prepared;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Floor window;
    window.show();
    return app.exec();
}
