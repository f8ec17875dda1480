#pragma once

#include <QString>

#include <optional>

namespace tessaly {

// An INI file read and written as the program's last-values file: other
// sections, keys and comments survive a write, and a write replaces the file
// in one step (a temporary file beside it, then a rename), so a crash or a
// full disk never leaves half a file.
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }

    // A missing file reads as an empty one.
    void load();
    // The key's text, at most 1023 characters; the default when the key, its
    // section or the file is absent. A key that is present gives its text even
    // when that is empty.
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    void setValue(const QString &section, const QString &key, const QString &text);
    // False when the file cannot be written.
    bool save();

private:
    struct Data;
    QString m_path;
    Data *m_data;
};

} // namespace tessaly
