#pragma once

#include <QSettings>
#include <QString>

// The per-user settings of the program: text values under a section and a key, in the
// native store for organisation and application "KEZ". Key names compare without regard
// to letter case, as users of the program's settings have always relied on. One object
// reads the store once and, if a value changed, writes it back once, when it goes out of
// scope.
class SettingsStore
{
public:
    SettingsStore();

    // The stored text, or an empty text when the key is missing.
    QString get(const QString &section, const QString &key);
    // Stores nothing when the key already holds this text. Storing may fail (a settings
    // folder that cannot be written): the value is then not stored, and the program goes on.
    void save(const QString &section, const QString &key, const QString &value);

private:
    bool mayWrite();

    QSettings m_settings;
    int m_mayWrite = -1;  // not yet known
};
