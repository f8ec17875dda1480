#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace tessaly {

// The save-file dialog. Returns the chosen path, or an empty string when the
// user cancels; selectedFilter carries the filter in and the chosen one out.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                    const QString &filters, QString *selectedFilter) = 0;
};

// The program's save dialog: Qt's own widget dialog on every platform, so it
// behaves the same everywhere and a test can drive the very dialog a user
// gets. It asks before replacing a file, keeps the name the user has (Qt
// would put the selected filter's extension on a proposed or typed name),
// and refuses a folder that does not exist, asking again.
class SaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveFileDialog(QWidget *parent, const QString &caption, const QString &initialPath, const QString &filters,
                   const QString &selectedFilter);

    // The options every save dialog of the program is opened with.
    static constexpr QFileDialog::Options kOptions = QFileDialog::DontUseNativeDialog;

protected:
    void accept() override;
};

class QtFileDialogs : public FileDialogs {
public:
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                            const QString &filters, QString *selectedFilter) override;
};

} // namespace tessaly
