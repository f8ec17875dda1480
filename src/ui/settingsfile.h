#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaly {

// An INI file read and written as the program's last-values file, the way the
// system's private-profile functions treat one. Reading takes the first
// section of a name and the first key of a name in it, both compared without
// regard to letter case, with blanks around keys and values and one pair of
// surrounding quotes dropped. Writing edits the file's bytes in place: only
// the line of a key that is set changes (keeping its line end); a missing key
// goes at the end of its section and a missing section at the end of the
// file, in the file's own line ends. CR, LF and CRLF all end a line. Every
// other byte (comments, other sections, odd lines, a byte-order mark, NUL
// bytes) stays as it was. A write replaces the file in one step (a temporary
// file beside it, every byte checked, then a rename), so a crash or a full
// disk never leaves half a file, and it never replaces anything that is not
// a regular file. Reading and writing take memory of the file's size, not
// of its number of lines.
class IniFile {
public:
    enum class LoadResult {
        Read,      // the file was read (possibly empty)
        Missing,   // no file: reads as an empty one
        Unreadable // the file is there but could not be read; save() refuses
    };

    // A file of up to 64 MB keeps the last values: what the four keys add
    // to it is within the room above, and the largest file read is also the
    // largest written, so a file written always reads at the next start.
    static constexpr qint64 kLargestFile = 64 * 1024 * 1024;
    static constexpr qint64 kRoomForTheKeys = 4 * 1024;
    static constexpr qint64 kLargestRead = kLargestFile + kRoomForTheKeys;

    explicit IniFile(QString path = QString());

    const QString &path() const { return m_path; }

    LoadResult load();
    // The file's content as it would be written; setBytes() replaces it (as a
    // load would, without the file).
    const QByteArray &bytes() const { return m_bytes; }
    void setBytes(QByteArray bytes);

    // The key's text, at most 1023 characters; the fallback when the key, its
    // section or the file is absent. A key that is present gives its text even
    // when that is empty.
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    // The same, with none for an absent key.
    std::optional<QString> find(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &text);
    // False when the file cannot be written, or was there but unreadable.
    // Content unchanged since the load leaves the file untouched.
    bool save();
    // Why the last load or save failed, in words for a message ("it is a
    // folder", "No space left on device"); empty after one that worked.
    const QString &problem() const { return m_problem; }

private:
    QString m_path;
    QByteArray m_bytes;
    bool m_existed = false;
    bool m_unreadable = false;
    bool m_changed = false; // m_bytes differ from what was loaded
    QString m_problem;
};

} // namespace tessaly
