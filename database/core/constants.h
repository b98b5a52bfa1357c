#pragma once

#include "baserecord.h"

#include <QString>

// Everything a maintainer may need to change about the program's fixed data lives here.
namespace Kez {

inline const QString AppTitle = QStringLiteral("KEZ search");
inline const QString DatabaseFileName = QStringLiteral("Mainbase.dat");
inline const QString HelpProgramName = QStringLiteral("Help");

// The store holds at most this many records; the number is the program's own, not a
// round one, and both the database load and the import reader honour it.
constexpr int RecordLimit = 32735;

// The record "Clear all base" leaves and a first run writes.
inline const QString DefaultDX = QStringLiteral("QZ9KVP");
inline const QString DefaultMGR = QString();
inline const QString MakerPostalAddress = QStringLiteral("P.O. Box 73, Kezhma 663490, Russia");
inline BaseRecord defaultRecord() { return {DefaultDX, DefaultMGR, MakerPostalAddress}; }

// The maker's addresses.
inline const QString MakerCallsign = QStringLiteral("QZ9KVP");
inline const QString MakerWebPage = QStringLiteral("http://www.qz9kvp.example.org/");
inline const QString MakerUpdatePage = QStringLiteral("http://www.qz9kvp.example.org/kez/updates.html");
inline const QString MakerEmail = QStringLiteral("qz9kvp@example.org");

// Per-user settings: organisation and application "KEZ".
inline const QString SettingsOrganization = QStringLiteral("KEZ");
inline const QString SettingsApplication = QStringLiteral("KEZ");
inline const QString PositionSection = QStringLiteral("frmMainPos");
inline const QString PositionLeftKey = QStringLiteral("left");
inline const QString PositionTopKey = QStringLiteral("top");

// Window places are kept in twips, 15 to a pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

} // namespace Kez
