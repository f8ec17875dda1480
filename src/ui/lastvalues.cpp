#include "lastvalues.h"

#include "arith/converterror.h"
#include "arith/matherror.h"
#include "branding/branding.h"
#include "grid/loaninputs.h"
#include "grid/numberformat.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <optional>
#include <unistd.h>

namespace tessaly {

namespace {
const QString kLastValues = QStringLiteral("LastValues");
const QString kFolderName = QStringLiteral("Tessaly");

struct Key {
    const char *name;
    LoanField field;
    Real48 CalcState::*value;
};
constexpr Key kKeys[] = {{"Loan", LoanField::Loan, &CalcState::lastLoan},
                         {"Interest", LoanField::Interest, &CalcState::lastInterest},
                         {"Term", LoanField::Term, &CalcState::lastTerm},
                         {"Payment", LoanField::Payment, &CalcState::lastPayment}};

QString notSaved(const QString &path)
{
    return QStringLiteral("The last values were not saved in %1.").arg(path);
}
} // namespace

SettingsPlace settingsPlace(const QString &programFolder, const QString &configFolder)
{
    const QString beside = programFolder + QLatin1Char('/') + kSettingsFileName;
    // The folder, not the file: the file is replaced by a new one beside it.
    // Without a home for configuration there is nowhere else to keep them:
    // the close then says that the program's folder could not be written.
    if (::access(QFile::encodeName(programFolder).constData(), W_OK) == 0 || configFolder.isEmpty())
        return {beside, QString(), false};
    return {configFolder + QLatin1Char('/') + kFolderName + QLatin1Char('/') + kSettingsFileName, beside, true};
}

SettingsPlace settingsPlaceOfProgram()
{
    return settingsPlace(QCoreApplication::applicationDirPath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

LastValuesFile::LastValuesFile(SettingsPlace place, const RegionalSettings &regional,
                               std::function<void(const QString &)> inform)
    : m_place(std::move(place)), m_regional(regional), m_inform(std::move(inform))
{
}

bool LastValuesFile::read(CalcState &state)
{
    IniFile ini(m_place.path);
    IniFile::LoadResult loaded = ini.load();
    if (loaded == IniFile::LoadResult::Missing && !m_place.firstValues.isEmpty()) {
        // The first run of this user: the values of the copy beside the
        // program, if it has any, become the user's own at the close.
        IniFile first(m_place.firstValues);
        if (first.load() == IniFile::LoadResult::Read)
            ini = std::move(first);
    }
    if (loaded == IniFile::LoadResult::Unreadable) {
        m_inform(QStringLiteral("Unable to read %1.").arg(ini.path()));
        return false;
    }
    // The built-in values are numbers, never parsed; a value from the file
    // that does not read keeps its key's built-in value and no other.
    QStringList problems;
    for (const Key &key : kKeys) {
        const std::optional<QString> text = ini.find(kLastValues, QString::fromLatin1(key.name));
        Real48 value = store48(defaultValue(key.field));
        try {
            if (text)
                value = store48(parseStoredNumber(*text));
        } catch (const std::exception &e) {
            problems << QStringLiteral("%1 in %2: %3.").arg(QString::fromLatin1(key.name), ini.path(),
                                                            QString::fromUtf8(e.what()));
        }
        state.*key.value = value;
    }
    if (!problems.isEmpty())
        m_inform(problems.join(QLatin1Char('\n')) + QStringLiteral("\nThe built-in value is used instead."));
    return true;
}

double LastValuesFile::parseStoredNumber(const QString &text) const
{
    try {
        return parseFloat(text, m_regional);
    } catch (const ConvertError &) {
        // The values carry no digit grouping, so a "." or a "," can only be
        // the decimal separator: a file written in one locale reads in any.
        QString point = text;
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        try {
            return parseFloat(point, RegionalSettings{});
        } catch (const ConvertError &) {
        }
        throw; // the message names the text as it is in the file
    }
}

void LastValuesFile::write(const CalcState &state)
{
    store(state, m_inform);
}

void LastValuesFile::writeSilently(const CalcState &state)
{
    store(state, [](const QString &) {});
}

void LastValuesFile::store(const CalcState &state, const std::function<void(const QString &)> &inform)
{
    IniFile ini(m_place.path);
    if (ini.load() == IniFile::LoadResult::Unreadable) {
        // Writing would replace what the file holds with four values.
        inform(QStringLiteral("Unable to read %1: %2. %3").arg(ini.path(), ini.problem(), notSaved(ini.path())));
        return;
    }
    for (const Key &key : kKeys)
        ini.setValue(kLastValues, QString::fromLatin1(key.name), formatGeneral(state.*key.value, 15, m_regional));
    const QString folder = QFileInfo(m_place.path).path();
    if (m_place.createFolder)
        QDir().mkpath(folder);
    if (!ini.save()) {
        // The program still ends: a folder that cannot be written must not
        // keep the user from closing it.
        inform(QStringLiteral("Unable to write to %1: %2. %3").arg(m_place.path, ini.problem(), notSaved(m_place.path)));
    }
}

} // namespace tessaly
