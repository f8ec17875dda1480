#include "messageboxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace tessaly {

MessageResult QtMessageBoxes::show(QWidget *parent, const QString &caption, const QString &text, MessageIcon icon,
                                   MessageButtons buttons)
{
    // A box over a window that is not shown yet (at start-up) would sit at
    // the screen's corner where that window lies; alone, it is centred on
    // the screen, where the main window will appear.
    QMessageBox box(parent && parent->isVisible() ? parent : nullptr);
    // Nor may a window that stays on top (the splash) hide it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.begin(), windows.end(), [](const QWidget *w) {
            return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    // Line breaks arrive as CR, LF or both; the box wants LF alone.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    // A screen reader says what the picture says.
    if (auto *picture = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
        static const char *const kIconNames[] = {"", "Information", "Warning", "Question", "Error"};
        picture->setAccessibleName(QString::fromLatin1(kIconNames[int(icon)]));
    }
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    default: return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
    }
}

} // namespace tessaly
