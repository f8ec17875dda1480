#include "filedialogs.h"

#include "errorhook.h"
#include "platform.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace tessaly {

SaveFileDialog::SaveFileDialog(QWidget *parent, const QString &caption, const QString &initialPath,
                               const QString &filters, const QString &selectedFilter)
    : QFileDialog(parent, caption)
{
    setObjectName(QStringLiteral("SaveFileDialog"));
    setOptions(kOptions);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(filters);
    // The filter first: choosing a filter rewrites the extension of the name
    // already in the name field.
    if (!selectedFilter.isEmpty())
        selectNameFilter(selectedFilter);
    if (!initialPath.isEmpty())
        selectFile(initialPath);

    // A filter the user picks later decides what the list shows, never the
    // name: the file-type box reaches the dialog through our handler only,
    // which puts the name back as it was.
    auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (types && name) {
        disconnect(types, &QComboBox::activated, nullptr, nullptr);
        connectGuarded(types, &QComboBox::activated, this, [this, types, name](int index) {
            const QString kept = name->text();
            selectNameFilter(types->itemText(index));
            name->setText(kept);
        });
    }
}

void SaveFileDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo file(chosen.first());
        const QDir folder = file.absoluteDir();
        if (!file.isDir() && !folder.exists()) {
            Platform::messages().show(this, windowTitle(),
                                      QStringLiteral("The folder \"%1\" does not exist.\rChoose a folder that exists.")
                                          .arg(QDir::toNativeSeparators(folder.absolutePath())),
                                      MessageIcon::Warning, MessageButtons::Ok);
            return;
        }
    }
    QFileDialog::accept();
}

QString QtFileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                       const QString &filters, QString *selectedFilter)
{
    SaveFileDialog dialog(parent, caption, initialPath, filters, selectedFilter ? *selectedFilter : QString());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace tessaly
