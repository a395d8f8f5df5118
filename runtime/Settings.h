#pragma once
// The registry area of the program ("QV\Zephany"), kept with QSettings. Sections and
// keys as the windows name them:
//
//   rt::SaveSetting("Settings", "MainLeft", QString::number(left));
//   int left = rt::GetSetting("Settings", "MainLeft", "0").toInt();
//
// Tests point the area at a file of their own with setSettingsFile.
#include <QString>

namespace rt {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key = QString());   // empty key: whole section

// An INI file in place of the user's settings; empty restores them.
void setSettingsFile(const QString& path);

} // namespace rt
