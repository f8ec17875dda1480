// The numeric field's typing rules, under any sequence of keys.
//
// Input: one byte for the field (decimals 0 to 9, regional settings, whether
// its minimum is below 0), four bytes of a starting value in cents, then one
// key per byte: digits, both decimal separators, minus, letters, blanks,
// Backspace, Delete, the caret keys with and without Shift, Select All and
// Enter.
//
// Properties after every key: the text holds only digits, the field's
// decimal separator and, when the minimum allows it, a leading minus; a field
// with decimals holds one separator and exactly its decimals after it, a
// field without none; the text reads as a number unless it is empty or a
// lone minus; a 0 typed at the very start changes nothing.

#include "fuzzcheck.h"

#include "grid/numberformat.h"
#include "ui/numericedit.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>

using namespace tessaly;

namespace {

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

Key keyFor(std::uint8_t b, const RegionalSettings &rs)
{
    static const Key fixed[] = {
        {Qt::Key_Backspace, Qt::NoModifier, {}},
        {Qt::Key_Delete, Qt::NoModifier, {}},
        {Qt::Key_Left, Qt::NoModifier, {}},
        {Qt::Key_Right, Qt::NoModifier, {}},
        {Qt::Key_Home, Qt::NoModifier, {}},
        {Qt::Key_End, Qt::NoModifier, {}},
        {Qt::Key_Left, Qt::ShiftModifier, {}},
        {Qt::Key_Right, Qt::ShiftModifier, {}},
        {Qt::Key_Home, Qt::ShiftModifier, {}},
        {Qt::Key_End, Qt::ShiftModifier, {}},
        {Qt::Key_A, Qt::ControlModifier, {}},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")},
        {Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")},
        {Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")},
        {Qt::Key_E, Qt::NoModifier, QStringLiteral("e")},
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")},
        {Qt::Key_Period, Qt::NoModifier, QStringLiteral(".")},
        {Qt::Key_Comma, Qt::NoModifier, QStringLiteral(",")},
        {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00b2")}, // a digit that is not 0 to 9
    };
    constexpr int kFixed = int(sizeof fixed / sizeof fixed[0]);
    const int pick = b % (kFixed + 11);
    if (pick < kFixed)
        return fixed[pick];
    if (pick < kFixed + 10)
        return {Qt::Key_0 + (pick - kFixed), Qt::NoModifier, QString(QChar(u'0' + (pick - kFixed)))};
    return {Qt::Key_unknown, Qt::NoModifier, rs.decimalSeparator};
}

const RegionalSettings &regional(int choice)
{
    static const RegionalSettings us;
    return choice ? fuzz::commaDecimal() : us;
}

QString describe(const NumericEdit &field)
{
    return QStringLiteral("'%1' (caret %2, %3 decimals)").arg(field.text()).arg(field.cursorPosition()).arg(field.decimals());
}

void checkText(const NumericEdit &field, const RegionalSettings &rs, bool negativeAllowed, const QString &keys)
{
    const QString text = field.text();
    const QString where = describe(field) + QStringLiteral(" after keys ") + keys;
    qsizetype separators = 0, decimals = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (QStringView(text).sliced(i).startsWith(rs.decimalSeparator)) {
            ++separators;
            i += rs.decimalSeparator.size();
            continue;
        }
        const QChar c = text[i];
        FUZZ_CHECK((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c == QLatin1Char('-') && i == 0 && negativeAllowed),
                   where);
        if (separators > 0)
            ++decimals;
        ++i;
    }
    if (field.decimals() > 0) {
        FUZZ_CHECK(separators == 1, where);
        FUZZ_CHECK(decimals == field.decimals(), where);
    } else {
        FUZZ_CHECK(separators == 0, where);
    }
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    try {
        field.value();
    } catch (const ConvertError &) {
        FUZZ_CHECK(false, where);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication<QApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const std::uint8_t choice = in.byte();
    const int decimals = choice % 10;
    const RegionalSettings &rs = regional(choice / 10 % 2);
    const bool negativeAllowed = choice / 20 % 2;
    qint32 cents = 0;
    for (int i = 0; i < 4; ++i)
        cents = qint32(quint32(cents) << 8 | in.byte());

    NumericEdit field(decimals, rs);
    if (negativeAllowed)
        field.setRange(-1e12, 1e12);
    field.setValue(negativeAllowed ? cents / 100.0 : std::abs(qint64(cents)) / 100.0);
    QString keys;
    checkText(field, rs, negativeAllowed, keys);

    while (!in.atEnd()) {
        const Key key = keyFor(in.byte(), rs);
        keys += QStringLiteral("[%1%2 %3]")
                    .arg(key.modifiers & Qt::ShiftModifier ? "shift+" : key.modifiers & Qt::ControlModifier ? "ctrl+" : "")
                    .arg(key.key, 0, 16)
                    .arg(key.text);
        const QString before = field.text();
        const bool zeroAtStart = key.text == QLatin1String("0") && field.cursorPosition() == 0 && !field.hasSelectedText();
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(&field, &release);
        if (zeroAtStart)
            FUZZ_CHECK(field.text() == before, describe(field) + QStringLiteral(" after keys ") + keys);
        checkText(field, rs, negativeAllowed, keys);
    }
    return 0;
}
