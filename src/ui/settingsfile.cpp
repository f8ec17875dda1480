#include "settingsfile.h"

#include <QFile>
#include <QSaveFile>

#include <SimpleIni.h>

#include <string>

namespace tessaly {

struct IniFile::Data {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile(QString path) : m_path(std::move(path)), m_data(new Data)
{
    m_data->ini.SetSpaces(false); // key=value, as private-profile files have them
}

IniFile::~IniFile()
{
    delete m_data;
}

void IniFile::load()
{
    m_data->ini.Reset();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_data->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    const char *text = m_data->ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!text)
        return fallback;
    constexpr qsizetype kBuffer = 1023; // what a 1024-character buffer holds
    return QString::fromUtf8(text).left(kBuffer);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &text)
{
    const QByteArray s = section.toUtf8(), k = key.toUtf8(), v = text.toUtf8();
    m_data->ini.SetValue(s.constData(), k.constData(), v.constData());
}

bool IniFile::save()
{
    std::string text;
    if (m_data->ini.Save(text) < 0)
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tessaly
