#include "settingsfile.h"

#include "files/safefile.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tessaly {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// One line of the file: [begin, end) is its text, the line end excluded;
// next is where the following line begins. CR, LF and CRLF each end a line.
struct Line {
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

// Where the first line begins: after a byte-order mark.
qsizetype firstLine(const QByteArray &bytes)
{
    return bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The line that begins at `at` (at < bytes.size()). Lines are visited one
// at a time, so that a file of many lines costs no memory beyond its bytes.
Line lineAt(const QByteArray &bytes, qsizetype at)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype end = at;
    while (end < size && data[end] != '\n' && data[end] != '\r')
        ++end;
    qsizetype next = end;
    if (end < size)
        next = data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? end + 2 : end + 1;
    return {at, end, next};
}

QByteArrayView textOf(const QByteArray &bytes, const Line &line)
{
    return QByteArrayView(bytes.constData() + line.begin, line.end - line.begin);
}

// The name of a section line ("[name]", blanks allowed around it and the
// name); none for any other line, a "[" without its "]" included.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.sliced(1, close - 1).trimmed();
}

struct KeyLine {
    QByteArrayView key;
    QByteArrayView value;
};

std::optional<KeyLine> keyLine(QByteArrayView line)
{
    const QByteArrayView t = line.trimmed();
    if (t.startsWith(';'))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    QByteArrayView value = t.sliced(eq + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return KeyLine{t.first(eq).trimmed(), value};
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What a look-up of one key found, as byte offsets: the section's header
// line, the end of its last line that is not blank, and the key's line.
struct Found {
    bool section = false;
    Line afterLast{0, 0, 0}; // the section's last line that is not blank
    std::optional<Line> key;
    QByteArrayView value;
};

// One pass over the file up to the key's line (or the section's end).
Found findKey(const QByteArray &bytes, QByteArrayView section, QByteArrayView key)
{
    Found found;
    bool inside = false;
    const char *data = bytes.constData();
    for (qsizetype at = firstLine(bytes); at < bytes.size();) {
        // Empty lines are passed at once: a file may hold millions.
        while (at < bytes.size() && (data[at] == '\n' || data[at] == '\r'))
            ++at;
        if (at == bytes.size())
            break;
        const Line line = lineAt(bytes, at);
        at = line.next;
        const QByteArrayView text = textOf(bytes, line);
        if (text.trimmed().isEmpty())
            continue;
        if (const auto header = sectionName(text)) {
            if (inside)
                break; // the first section of the name is the one
            if (sameName(*header, section)) {
                inside = found.section = true;
                found.afterLast = line;
            }
            continue;
        }
        if (!inside)
            continue;
        if (const auto kv = keyLine(text); kv && sameName(kv->key, key)) {
            found.key = line;
            found.value = kv->value;
            break;
        }
        found.afterLast = line;
    }
    return found;
}

// The line end the file uses already (its first), LF for a new file.
QByteArray lineEndOf(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] == '\n')
            return "\n";
        if (bytes[i] == '\r')
            return i + 1 < size && bytes[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\n";
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::LoadResult IniFile::load()
{
    m_bytes.clear();
    m_changed = false;
    m_existed = false;
    m_unreadable = false;
    m_problem.clear();
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return LoadResult::Missing;
    m_existed = true;
    const auto unreadable = [this](QString why) {
        m_unreadable = true;
        m_problem = std::move(why);
        return LoadResult::Unreadable;
    };
    // Only a regular file: a pipe would block the start, a device never end.
    if (info.isDir())
        return unreadable(QStringLiteral("it is a folder"));
    if (!info.isFile())
        return unreadable(QStringLiteral("it is not a regular file"));
    if (info.size() > kLargestRead)
        return unreadable(QStringLiteral("it is larger than %1").arg(megabytes(kLargestFile)));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    // One buffer of the file's size, filled once, with the room the four
    // keys take, so that setting them moves nothing.
    QByteArray bytes;
    bytes.reserve(info.size() + kRoomForTheKeys);
    bytes.resize(info.size());
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return unreadable(file.errorString());
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew since its size was taken is read to the cap at most.
    char more = 0;
    if (file.read(&more, 1) > 0)
        return unreadable(QStringLiteral("it is larger than %1").arg(megabytes(kLargestFile)));
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    m_bytes = std::move(bytes);
    return LoadResult::Read;
}

void IniFile::setBytes(QByteArray bytes)
{
    m_changed = m_changed || bytes != m_bytes;
    m_bytes = std::move(bytes);
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return find(section, key).value_or(fallback);
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    const Found found = findKey(m_bytes, section.toUtf8(), key.toUtf8());
    if (!found.key)
        return std::nullopt;
    constexpr qsizetype kBuffer = 1023; // what a 1024-character buffer holds
    return QString::fromUtf8(found.value).left(kBuffer);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &text)
{
    const QByteArray name = key.toUtf8(), value = text.toUtf8();
    const QByteArray newLine = name + '=' + value;
    const QByteArray eol = lineEndOf(m_bytes);
    // Appending after a last line that has no line end gives it one first.
    const auto appendAt = [&](qsizetype at, const QByteArray &inserted) {
        const bool unterminated = at == m_bytes.size() && !m_bytes.isEmpty() && !m_bytes.endsWith('\n')
                                  && !m_bytes.endsWith('\r') && m_bytes != kByteOrderMark;
        m_bytes.insert(at, (unterminated ? eol : QByteArray()) + inserted);
        m_changed = true;
    };

    const Found found = findKey(m_bytes, section.toUtf8(), name);
    if (!found.section) {
        appendAt(m_bytes.size(), '[' + section.toUtf8() + ']' + eol + newLine + eol);
        return;
    }
    if (found.key) {
        // A line that already says this is kept as the user wrote it, and a
        // changed one keeps its own line end.
        if (found.value != value) {
            m_bytes.replace(found.key->begin, found.key->end - found.key->begin, newLine);
            m_changed = true;
        }
        return;
    }
    appendAt(found.afterLast.next, newLine + eol);
}

bool IniFile::save()
{
    m_problem.clear();
    // A file that is there but could not be read is never written over: its
    // content would be lost.
    if (m_unreadable) {
        m_problem = QStringLiteral("it could not be read, so it is left as it is");
        return false;
    }
    if (m_existed && !m_changed && QFileInfo::exists(m_path))
        return true;
    // What is written must read again at the next start.
    if (m_bytes.size() > kLargestRead) {
        m_problem = QStringLiteral("it would be larger than %1").arg(megabytes(kLargestFile));
        return false;
    }
    m_problem = replaceFile(m_path, m_bytes);
    return m_problem.isEmpty();
}

} // namespace tessaly
