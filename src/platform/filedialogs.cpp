#include "filedialogs.h"

#include <QFileDialog>

namespace tessaly {

QString QtFileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                       const QString &filters, QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, initialPath, filters, selectedFilter);
}

} // namespace tessaly
