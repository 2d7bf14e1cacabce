#pragma once

#include <QLatin1StringView>
#include <QString>

namespace quorlin {

class Connection;
class Session;

// Program-wide settings, one SysConfig row (Name, Content) per key in the login database.
namespace settingkeys {
inline constexpr QLatin1StringView HNum{"HNum"};
inline constexpr QLatin1StringView PNum{"PNum"};
inline constexpr QLatin1StringView CheckProdName{"CheckProdName"};
inline constexpr QLatin1StringView CheckUpdate{"CheckUpdate"};
// The vendor's addresses behind 访问主页, 发送邮件 and the about box.
inline constexpr QLatin1StringView HomePage{"HomePage"};
inline constexpr QLatin1StringView MailAddress{"MailAddress"};
} // namespace settingkeys

// The stored integer, or `def` when the key has no row or its content is not an integer. Throws DbError.
int ReadIntSetting(Connection &login, const QString &key, int def);
// Yes exactly when the stored content is "1"; `def` when the key has no row. Throws DbError.
bool ReadBoolSetting(Connection &login, const QString &key, bool def);

// The stored text, or `def` when the key has no row. Throws DbError.
QString ReadTextSetting(Connection &login, const QString &key, const QString &def);

// Stores the value in the key's row, adding the row when there is none. Throws DbError.
void WriteIntSetting(Connection &login, const QString &key, int value);
// As WriteIntSetting with "1" for yes and "0" for no.
void WriteBoolSetting(Connection &login, const QString &key, bool value);
// As WriteIntSetting with the text as it is.
void WriteTextSetting(Connection &login, const QString &key, const QString &value);

// Reads the four settings into session.settings (decimal counts clamped into 0 to 8); missing keys
// give two decimals and both checks on. Throws DbError.
void LoadSettings(Session &session);
// Stores session.settings, all four keys or none. Throws DbError.
void SaveSettings(Session &session);

} // namespace quorlin
