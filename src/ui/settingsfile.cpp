#include "settingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace tessaly {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Far beyond any settings file a person writes; a larger one is not read
// (and so never written over) rather than filling the memory.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// One line of the file: [begin, end) is its text, the line end excluded;
// next is where the following line begins.
struct Line {
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype at = bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        if (lf < 0) {
            lines.push_back({at, bytes.size(), bytes.size()});
            break;
        }
        const qsizetype end = lf > at && bytes[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back({at, end, lf + 1});
        at = lf + 1;
    }
    return lines;
}

QByteArray textOf(const QByteArray &bytes, const Line &line)
{
    return bytes.mid(line.begin, line.end - line.begin);
}

// The name of a section line ("[name]", blanks allowed around it and the
// name); none for any other line, a "[" without its "]" included.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine {
    QByteArray key;
    QByteArray value;
};

std::optional<KeyLine> keyLine(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.startsWith(';'))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    QByteArray value = t.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return KeyLine{t.left(eq).trimmed(), value};
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section is in the file: its header line and the lines up to the
// next section line.
struct SectionSpan {
    qsizetype header = -1;
    qsizetype last = -1; // the last line of the section that is not blank
    qsizetype stop = -1; // the first line after the section
};

std::optional<SectionSpan> findSection(const QByteArray &bytes, const std::vector<Line> &lines,
                                       const QByteArray &name)
{
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const auto header = sectionName(textOf(bytes, lines[i]));
        if (!header || !sameName(*header, name))
            continue;
        SectionSpan span{i, i, qsizetype(lines.size())};
        for (qsizetype j = i + 1; j < qsizetype(lines.size()); ++j) {
            const QByteArray text = textOf(bytes, lines[j]);
            if (sectionName(text)) {
                span.stop = j;
                break;
            }
            if (!text.trimmed().isEmpty())
                span.last = j;
        }
        return span;
    }
    return std::nullopt;
}

// The first line of a section that sets the key, and the value it gives.
struct KeyAt {
    qsizetype line;
    QByteArray value;
};

std::optional<KeyAt> findKey(const QByteArray &bytes, const std::vector<Line> &lines, const SectionSpan &span,
                             const QByteArray &name)
{
    for (qsizetype i = span.header + 1; i < span.stop; ++i) {
        const auto kv = keyLine(textOf(bytes, lines[i]));
        if (kv && sameName(kv->key, name))
            return KeyAt{i, kv->value};
    }
    return std::nullopt;
}

// The line end the file uses already, the platform's own for a new file.
QByteArray lineEndOf(const QByteArray &bytes)
{
    const qsizetype lf = bytes.indexOf('\n');
    if (lf > 0 && bytes[lf - 1] == '\r')
        return "\r\n";
    return "\n";
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::LoadResult IniFile::load()
{
    m_bytes.clear();
    m_loaded.clear();
    m_existed = false;
    m_unreadable = false;
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return LoadResult::Missing;
    m_existed = true;
    QFile file(m_path);
    // Only a regular file: a pipe would block the start, a device never end.
    if (!info.isFile() || info.size() > kLargestFile || !file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return LoadResult::Unreadable;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return LoadResult::Unreadable;
    }
    m_bytes = m_loaded = std::move(bytes);
    return LoadResult::Read;
}

void IniFile::setBytes(QByteArray bytes)
{
    m_bytes = std::move(bytes);
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return find(section, key).value_or(fallback);
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    const std::vector<Line> lines = splitLines(m_bytes);
    const auto span = findSection(m_bytes, lines, section.toUtf8());
    if (!span)
        return std::nullopt;
    const auto found = findKey(m_bytes, lines, *span, key.toUtf8());
    if (!found)
        return std::nullopt;
    constexpr qsizetype kBuffer = 1023; // what a 1024-character buffer holds
    return QString::fromUtf8(found->value).left(kBuffer);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &text)
{
    const std::vector<Line> lines = splitLines(m_bytes);
    const QByteArray name = key.toUtf8(), value = text.toUtf8();
    const QByteArray newLine = name + '=' + value;
    const QByteArray eol = lineEndOf(m_bytes);
    // Appending after a last line that has no line end gives it one first.
    const auto appendAt = [&](qsizetype at, const QByteArray &inserted) {
        const bool unterminated = at == m_bytes.size() && !m_bytes.isEmpty() && !m_bytes.endsWith('\n')
                                  && m_bytes != kByteOrderMark;
        m_bytes.insert(at, (unterminated ? eol : QByteArray()) + inserted);
    };

    const auto span = findSection(m_bytes, lines, section.toUtf8());
    if (!span) {
        appendAt(m_bytes.size(), '[' + section.toUtf8() + ']' + eol + newLine + eol);
        return;
    }
    if (const auto found = findKey(m_bytes, lines, *span, name)) {
        // A line that already says this is kept as the user wrote it.
        if (found->value != value) {
            const Line &line = lines[found->line];
            m_bytes.replace(line.begin, line.end - line.begin, newLine);
        }
        return;
    }
    const Line &after = lines[span->last];
    appendAt(after.next, newLine + eol);
}

bool IniFile::save()
{
    // A file that is there but could not be read is never written over: its
    // content would be lost.
    if (m_unreadable)
        return false;
    if (m_existed && m_bytes == m_loaded && QFileInfo::exists(m_path))
        return true;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(m_bytes) != m_bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tessaly
