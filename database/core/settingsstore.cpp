#include "settingsstore.h"

#include "constants.h"

#include <QSettings>


namespace SettingsStore {

QString get(const QString &section, const QString &key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Kez::SettingsOrganization,
                       Kez::SettingsApplication);
    settings.beginGroup(section);
    const QString folded = key.toLower();
    if (settings.contains(folded))
        return settings.value(folded).toString();
    // A key written by hand in another letter case is the same key.
    const QStringList keys = settings.childKeys();
    for (const QString &k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return settings.value(k).toString();
    }
    return QString();
}

void save(const QString &section, const QString &key, const QString &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Kez::SettingsOrganization,
                       Kez::SettingsApplication);
    settings.beginGroup(section);
    const QString folded = key.toLower();
    const QStringList keys = settings.childKeys();
    for (const QString &k : keys) {
        if (k != folded && k.compare(key, Qt::CaseInsensitive) == 0)
            settings.remove(k);
    }
    settings.setValue(folded, value);
}

} // namespace SettingsStore
