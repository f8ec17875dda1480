#include "modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <dlfcn.h>

namespace tessaly {

ModuleError::ModuleError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString moduleFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/modules");
}

void *moduleEntry(const QString &name, const char *symbol)
{
    // Opened once and never closed: what a module made (windows, objects
    // with its virtual tables) may live until the program ends.
    static QHash<QString, void *> opened;
    void *&handle = opened[name];
    const QString path = moduleFolder() + QLatin1Char('/') + name + QStringLiteral(".so");
    if (!handle) {
        // That file and no other: no search path, no name variants.
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
        if (!handle)
            throw ModuleError(QStringLiteral("The program's %1 module cannot be opened (%2)")
                                  .arg(name, QString::fromLocal8Bit(dlerror())));
    }
    dlerror();
    if (void *entry = dlsym(handle, symbol))
        return entry;
    throw ModuleError(QStringLiteral("The program's %1 module %2 has no entry %3")
                          .arg(name, QDir::toNativeSeparators(path), QLatin1StringView(symbol)));
}

} // namespace tessaly
