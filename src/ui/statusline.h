#pragma once

#include "grid/regional.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace tessaly {

// The status line: the hint of the control under the pointer at the left,
// the date and time at the right, renewed every second.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    QString text() const;
    QString clockText() const;

    // The hint of the widget under the pointer: the nearest widget, walking
    // up through its containers, whose status tip is not empty.
    static QString hintAt(QWidget *widget);

public slots:
    // Called whenever the current hint may have changed; shows it when it did.
    void updateHint(const QString &hint);
    // A message in the hint's place (why a command did nothing), shown until
    // the hint next changes.
    void showMessage(const QString &text);
    void tick();

private:
    void showWhole(const QString &text);

    QLabel *m_text;
    QLabel *m_clock;
    QTimer *m_timer;
    QString m_currentHint;
    QLocale m_locale;
};

// Watches pointer movement across the application and, once the events of
// the moment are handled, feeds the status line the hint under the pointer.
class HintTracker : public QObject {
    Q_OBJECT
public:
    HintTracker(StatusLine *line, QWidget *window);

    // Reads the hint under the pointer now.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<StatusLine> m_line;
    QPointer<QWidget> m_window;
    bool m_pending = false;
};

} // namespace tessaly
