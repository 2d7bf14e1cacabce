/*
 * Keeps program settings as SysConfig rows in the login database, keyed by Name, with the value
 * stored as text in Content. The typed readers parse the text of the key's lowest-ID row. The
 * writers update every row of the key and add a row only when none exists. LoadSettings and
 * SaveSettings move the four session settings through these functions; the save runs inside one
 * transaction.
 */
#include "settings_store.h"

#include "data/connection.h"
#include "data/money_format.h"
#include "data/session.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace quorlin {

namespace {

// The content of the key's first row, or an invalid QVariant when the key has no row.
QVariant storedContent(Connection &login, const QString &key)
{
    // ORDER BY ID makes the first row fixed when a key is stored more than once.
    QSqlQuery q =
        login.exec(QStringLiteral("SELECT Content FROM SysConfig WHERE Name = ? ORDER BY ID"), {key});
    if (!q.next())
        return {};
    const QVariant content = q.value(0);
    // A row with a NULL content still exists: report it as empty text, not as a missing row.
    return content.isNull() ? QVariant(QString()) : content;
}

void writeContent(Connection &login, const QString &key, const QString &content)
{
    // Every row of the key is set, so a duplicated key can never read back an older value.
    QSqlQuery q =
        login.exec(QStringLiteral("UPDATE SysConfig SET Content = ? WHERE Name = ?"), {content, key});
    // When no row was updated the key is new, so exactly one row is added.
    if (q.numRowsAffected() > 0)
        return;
    login.exec(QStringLiteral("INSERT INTO SysConfig(Name, Content) VALUES(?, ?)"), {key, content});
}

} // namespace

int ReadIntSetting(Connection &login, const QString &key, int def)
{
    const QVariant content = storedContent(login, key);
    if (!content.isValid())
        return def;
    bool ok = false;
    // Blanks around the number are ignored: " 12 " reads as 12, while "1.5", empty text or a NULL
    // content gives def.
    const int value = content.toString().trimmed().toInt(&ok);
    return ok ? value : def;
}

bool ReadBoolSetting(Connection &login, const QString &key, bool def)
{
    const QVariant content = storedContent(login, key);
    if (!content.isValid())
        return def;
    // Only exactly "1" is yes: "true", " 1", "0" or an empty or NULL content all read as no, not
    // as def.
    return content.toString() == QLatin1String("1");
}

QString ReadTextSetting(Connection &login, const QString &key, const QString &def)
{
    const QVariant content = storedContent(login, key);
    return content.isValid() ? content.toString() : def;
}

void WriteIntSetting(Connection &login, const QString &key, int value)
{
    writeContent(login, key, QString::number(value));
}

void WriteBoolSetting(Connection &login, const QString &key, bool value)
{
    writeContent(login, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteTextSetting(Connection &login, const QString &key, const QString &value)
{
    writeContent(login, key, value);
}

void LoadSettings(Session &session)
{
    Connection &login = session.login();
    // All reads go into a local copy that is assigned whole at the end, so session.settings stays
    // unchanged when any read throws.
    SettingsValues s;
    s.hnum = ClampDecimals(ReadIntSetting(login, settingkeys::HNum, 2));
    s.pnum = ClampDecimals(ReadIntSetting(login, settingkeys::PNum, 2));
    s.checkProdName = ReadBoolSetting(login, settingkeys::CheckProdName, true);
    s.checkUpdate = ReadBoolSetting(login, settingkeys::CheckUpdate, true);
    session.settings = s;
}

void SaveSettings(Session &session)
{
    Connection &login = session.login();
    const SettingsValues &s = session.settings;
    // A throw from any write skips commit, so the save stays all or nothing.
    Transaction transaction(login);
    WriteBoolSetting(login, settingkeys::CheckProdName, s.checkProdName);
    WriteIntSetting(login, settingkeys::HNum, s.hnum);
    WriteIntSetting(login, settingkeys::PNum, s.pnum);
    WriteBoolSetting(login, settingkeys::CheckUpdate, s.checkUpdate);
    transaction.commit();
}

} // namespace quorlin
