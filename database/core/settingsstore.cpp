#include "settingsstore.h"

#include "constants.h"

SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, Kez::SettingsOrganization,
                 Kez::SettingsApplication)
{
}

QString SettingsStore::get(const QString &section, const QString &key)
{
    m_settings.beginGroup(section);
    QString value;
    const QString folded = key.toLower();
    if (m_settings.contains(folded)) {
        value = m_settings.value(folded).toString();
    } else {
        // A key written by hand in another letter case is the same key.
        const QStringList keys = m_settings.childKeys();
        for (const QString &k : keys) {
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                value = m_settings.value(k).toString();
                break;
            }
        }
    }
    m_settings.endGroup();
    return value;
}

void SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    m_settings.beginGroup(section);
    const QString folded = key.toLower();
    const QStringList keys = m_settings.childKeys();
    for (const QString &k : keys) {
        if (k != folded && k.compare(key, Qt::CaseInsensitive) == 0)
            m_settings.remove(k);
    }
    m_settings.setValue(folded, value);
    m_settings.endGroup();
}
