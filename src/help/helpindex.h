#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringView>

namespace tessaly {

// Whether a keyword of the help index is listed for the typed text: when the
// keyword, or one of its words, begins with it (case aside).
bool keywordMatches(const QString &keyword, const QString &typed);

// The typed text as the index reads it: blanks in front are no part of a
// word; a blank at the end is ("print " asks for the word "print" itself).
QStringView typedKeywordStart(const QString &typed);

// The keywords whose own text, or one of whose words, begins with the typed
// text, in the order of the index.
class KeywordFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setTyped(const QString &typed);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QString m_typed;
};

} // namespace tessaly
