/*
 * Turns values into the CSV and JSON text that both commands print. The JSON functions return
 * finished pieces of text that nest in one another: results of jsonValue, jsonCount or jsonMoney
 * go into jsonMembers, jsonList or jsonLines, which join them as they are, without escaping or
 * checking.
 */
#include "output.h"

#include "grid/amortization.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessaly {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, which must stay single: a"b becomes
    // "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvRecord(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

QString jsonValue(const QJsonValue &value)
{
    // A document holds an array or an object: the value goes in an array of
    // one, whose brackets are then left off.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.sliced(1, text.size() - 2));
}

QString jsonCount(qint64 count)
{
    return QString::number(count);
}

QString jsonMoney(qint64 cents)
{
    return plainAmount(cents);
}

QString jsonMembers(const JsonMembers &members)
{
    QString out;
    for (const auto &[key, value] : members) {
        if (!out.isEmpty())
            out += QLatin1String(", ");
        out += QLatin1Char('"') + key + QLatin1String("\": ") + value;
    }
    return out;
}

QString jsonList(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString jsonLines(const QStringList &items)
{
    QString out = QStringLiteral("[\n");
    // The last item gets no comma, which JSON forbids there; an empty list gives the two brackets
    // on lines of their own.
    for (qsizetype i = 0; i < items.size(); ++i)
        out += QLatin1String("  ") + items[i] + (i + 1 < items.size() ? QLatin1String(",\n") : QLatin1String("\n"));
    return out + QLatin1Char(']');
}

} // namespace tessaly
