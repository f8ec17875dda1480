#include "help/helpindex.h"

namespace tessaly {

QStringView typedKeywordStart(const QString &typed)
{
    qsizetype first = 0;
    while (first < typed.size() && typed.at(first).isSpace())
        ++first;
    return QStringView(typed).mid(first);
}

bool keywordMatches(const QString &keyword, const QString &typed)
{
    const QStringView text = typedKeywordStart(typed);
    if (text.isEmpty())
        return true;
    // A word begins at the start and after every character that is neither
    // a letter nor a digit: "print preview", "Term (months)", "Vendax.Ini".
    for (qsizetype at = 0; at < keyword.size(); ++at) {
        const bool wordStart = at == 0 || !keyword.at(at - 1).isLetterOrNumber();
        if (wordStart && QStringView(keyword).mid(at).startsWith(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void KeywordFilter::setTyped(const QString &typed)
{
    m_typed = typed;
    invalidateFilter();
}

bool KeywordFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    return keywordMatches(sourceModel()->index(row, 0, parent).data().toString(), m_typed);
}

} // namespace tessaly
