#pragma once

// The program's modules: the parts a first window does not need (help,
// update, printing), built as libraries of their own and opened on their
// first use, so that start-up maps neither them nor what they bring.

#include <QString>

#include <stdexcept>

namespace tessaly {

// A module that is not there or cannot be opened; its text says which and
// why, for the error window of the command that needed it.
class ModuleError : public std::runtime_error {
public:
    explicit ModuleError(const QString &message);
};

// The folder the modules are opened from: "modules" beside the program,
// never one named by the environment or the current folder.
QString moduleFolder();

// The entry `symbol` of the module `name` (its file is <name>.so in the
// module folder), opened on the first call and kept open for the rest of
// the run. Throws ModuleError when the module or its entry is missing.
void *moduleEntry(const QString &name, const char *symbol);

template <typename Function>
Function *moduleFunction(const QString &name, const char *symbol)
{
    // A library's entry is a function; POSIX lets its address pass as data.
    return reinterpret_cast<Function *>(moduleEntry(name, symbol));
}

} // namespace tessaly
