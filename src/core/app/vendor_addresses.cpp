/*
 * Gives the vendor addresses configured in SysConfig, falling back to the built-in defaults when
 * the key is missing, holds only blanks, or cannot be read.
 */
#include "vendor_addresses.h"

#include "app/settings_store.h"
#include "data/db_error.h"

namespace quorlin {

namespace {

QString configured(Connection &login, const QString &key, const QString &fallback)
{
    try {
        // The trim makes content of only blanks fall back too.
        const QString value = ReadTextSetting(login, key, fallback).trimmed();
        return value.isEmpty() ? fallback : value;
    } catch (const DbError &) {
        return fallback;
    }
}

} // namespace

QString VendorHomePage(Connection &login)
{
    return configured(login, settingkeys::HomePage, QString::fromUtf16(DefaultHomePage));
}

QString VendorMailAddress(Connection &login)
{
    return configured(login, settingkeys::MailAddress, QString::fromUtf16(DefaultMailAddress));
}

} // namespace quorlin
