#include "settingsstore.h"

#include "constants.h"

#include <QFileInfo>
#include <QLockFile>

#include <utility>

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

// QSettings waits for its lock file without end, and a stale one that it cannot remove
// (in a settings folder that cannot be written) would stop the program at every store.
// The lock is tried here first for about a second; after that, nothing more is stored
// in this run, so that each later store does not wait again.
bool SettingsStore::mayWrite()
{
    static bool gaveUp = false;
    if (m_mayWrite < 0) {
        const QString lockPath = m_settings.fileName() + QStringLiteral(".lock");
        bool free = !gaveUp;
        if (free && QFileInfo::exists(lockPath)) {
            QLockFile lock(lockPath);
            free = lock.tryLock(1000);
            gaveUp = !free;
        }
        m_mayWrite = free ? 1 : 0;
    }
    return m_mayWrite == 1;
}

// A store of the value the settings already hold, in the same form, writes nothing: each
// write takes a lock and a synced copy of the whole file, and most stores (every load,
// every save) find the window where it was.
void SettingsStore::save(const QString &section, const QString &key, const QString &value)
{
    m_settings.beginGroup(section);
    const QString folded = key.toLower();
    QStringList otherCase;
    const QStringList keys = m_settings.childKeys();
    for (const QString &k : keys) {
        if (k != folded && k.compare(key, Qt::CaseInsensitive) == 0)
            otherCase.append(k);
    }
    const QVariant held = m_settings.value(folded);
    const bool same = otherCase.isEmpty() && held.typeId() == QMetaType::QString
                      && held.toString() == value;
    if (!same && mayWrite()) {
        for (const QString &k : std::as_const(otherCase))
            m_settings.remove(k);
        m_settings.setValue(folded, value);
    }
    m_settings.endGroup();
}
