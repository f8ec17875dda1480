#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tessaly {

// What the tool prints, in the formats both commands share.

// CSV after RFC 4180: a field is quoted, its quotes doubled, when it holds a
// comma, a quote or a line break; a record ends with CR LF.
QString csvField(const QString &text);
QString csvRecord(const QStringList &fields);

// JSON. Strings, arrays, null and fractions are written by QJsonDocument;
// the tool lays out the document: members in the order the command gives
// them, an array's items one a line. Numbers that are whole or money are
// written as text: a count as its digits (as QJsonDocument would write it,
// without the cost of a document for each of a long schedule's rows), an
// amount as its exact cents with two decimals ("786.70", as in the CSV),
// which a double would shorten to 786.7.
QString jsonValue(const QJsonValue &value);
QString jsonCount(qint64 count);
QString jsonMoney(qint64 cents);

// "key": value pairs, each value already JSON text, joined by ", ". The keys
// are the tool's own names, plain letters that need no escape.
using JsonMembers = QList<std::pair<QString, QString>>;
QString jsonMembers(const JsonMembers &members);

// An array of JSON texts on one line: [a, b].
QString jsonList(const QStringList &items);

// An array of JSON texts one a line, indented by two spaces; the closing
// bracket starts a line of its own.
QString jsonLines(const QStringList &items);

} // namespace tessaly
