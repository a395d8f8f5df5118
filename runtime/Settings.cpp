/*
 * Reads, writes and removes settings as strings under a "section/key" path. A new QSettings is
 * made for each call, so a path given to setSettingsFile takes effect from the next call on.
 */
#include "Settings.h"

#include <QSettings>

#include <memory>

namespace rt {
namespace {
QString& overrideFile()
{
    static QString f;
    return f;
}
std::unique_ptr<QSettings> open()
{
    if (!overrideFile().isEmpty()) return std::make_unique<QSettings>(overrideFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("QV"), QStringLiteral("Zephany"));
}
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return open()->value(section + "/" + key, defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    open()->setValue(section + "/" + key, value);
}

void DeleteSetting(const QString& section, const QString& key)
{
    // With a slash left at its end the path would not name the group; the bare section removes all
    // its keys.
    open()->remove(key.isEmpty() ? section : section + "/" + key);
}

void setSettingsFile(const QString& path) { overrideFile() = path; }

} // namespace rt
