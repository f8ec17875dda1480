#pragma once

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

class QtFileDialogs : public FileDialogs {
public:
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                            const QString &filters, QString *selectedFilter) override;
};

} // namespace tessaly
