#include "lastvalues.h"

#include "arith/matherror.h"
#include "grid/loaninputs.h"
#include "grid/numberformat.h"
#include "platform/errorhook.h"
#include "settingsfile.h"

#include <optional>

namespace tessaly {

namespace {
const QString kLastValues = QStringLiteral("LastValues");
} // namespace

LastValuesFile::LastValuesFile(QString path, const RegionalSettings &regional,
                               std::function<void(const QString &)> inform)
    : m_path(std::move(path)), m_regional(regional), m_inform(std::move(inform))
{
}

bool LastValuesFile::read(CalcState &state)
{
    // All four are read before any reaches a field: a value that does not
    // convert leaves every field at its design value.
    IniFile ini(m_path);
    if (ini.load() == IniFile::LoadResult::Unreadable) {
        // The built-in values; the file is left alone, close included.
        m_unreadable = true;
        m_inform(QStringLiteral("Unable to read %1.").arg(m_path));
        return false;
    }
    try {
        // The built-in values are numbers, never parsed; a value from the file
        // is read in the regional form or in the "." form, so a file written
        // in one locale keeps its values in another (the values carry no digit
        // grouping, so either reading is unambiguous).
        const auto readValue = [&](const char *key, LoanField field) {
            const std::optional<QString> text = ini.find(kLastValues, QString::fromLatin1(key));
            return store48(text ? parseStoredNumber(*text) : defaultValue(field));
        };
        state.lastLoan = readValue("Loan", LoanField::Loan);
        state.lastInterest = readValue("Interest", LoanField::Interest);
        state.lastTerm = readValue("Term", LoanField::Term);
        state.lastPayment = readValue("Payment", LoanField::Payment);
    } catch (...) {
        ErrorChain::defaultReport(std::current_exception());
        return false;
    }
    return true;
}

double LastValuesFile::parseStoredNumber(const QString &text) const
{
    try {
        return parseFloat(text, m_regional);
    } catch (const ConvertError &) {
        if (m_regional.decimalSeparator == QLatin1String("."))
            throw;
        try {
            return parseFloat(text, RegionalSettings{});
        } catch (const ConvertError &) {
        }
        throw; // the message names the text as the regional parser saw it
    }
}

LastValuesFile::WriteResult LastValuesFile::store(const CalcState &state)
{
    IniFile ini(m_path);
    // Writing would replace what the file holds with four values.
    if (ini.load() == IniFile::LoadResult::Unreadable)
        return WriteResult::Unreadable;
    const auto writeValue = [&](const char *key, Real48 value) {
        ini.setValue(kLastValues, QString::fromLatin1(key), formatGeneral(value, 15, m_regional));
    };
    writeValue("Loan", state.lastLoan);
    writeValue("Interest", state.lastInterest);
    writeValue("Term", state.lastTerm);
    writeValue("Payment", state.lastPayment);
    return ini.save() ? WriteResult::Written : WriteResult::Unwritable;
}

void LastValuesFile::write(const CalcState &state)
{
    switch (store(state)) {
    case WriteResult::Written: break;
    case WriteResult::Unreadable:
        if (!m_unreadable)
            m_inform(QStringLiteral("Unable to read %1.").arg(m_path));
        break;
    case WriteResult::Unwritable:
        // The program still ends: a folder that cannot be written must not
        // keep the user from closing it.
        m_inform(QStringLiteral("Unable to write to %1.").arg(m_path));
        break;
    }
}

bool LastValuesFile::writeSilently(const CalcState &state) { return store(state) == WriteResult::Written; }

} // namespace tessaly
