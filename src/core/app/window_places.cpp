/*
 * Remembers window positions in the SAVEFORM table of the login database, one row per key derived
 * from a window caption. Loading and storing catch DbError, so a failing table never stops a
 * window from opening or closing. Clearing lets the error through to its caller.
 */
#include "window_places.h"

#include "data/connection.h"

#include <QSqlQuery>

namespace quorlin {

QString WindowKey(const QString &caption)
{
    const qsizetype dash = caption.indexOf(u'-');
    // For "Sales - Shop" the dash is at index 6, so left(5) gives "Sales"; for "Stock-List" the
    // dash is at index 5 and the key is "Stoc". A caption without a dash is its own key.
    if (dash < 0)
        return caption;
    // dash is p - 1 for the 1-based position p; keep p - 2 characters (none when the dash leads).
    return caption.left(qMax<qsizetype>(0, dash - 1));
}

std::optional<WindowPlace> LoadWindowPlace(Connection &login, const QString &key)
{
    try {
        QSqlQuery q = login.exec(
            QStringLiteral(
                R"(SELECT "Top", "Left", "Width", "Height", State FROM SAVEFORM WHERE Caption = ?)"),
            {key});
        // With no row for the key, nullopt leaves the placement to the caller.
        if (!q.next())
            return std::nullopt;
        WindowPlace place;
        place.top = q.value(0).toInt();
        place.left = q.value(1).toInt();
        place.width = q.value(2).toInt();
        place.height = q.value(3).toInt();
        place.state = q.value(4).toString().trimmed();
        return place;
    } catch (const DbError &) {
        return std::nullopt;
    }
}

void StoreWindowPlace(Connection &login, const QString &key, const WindowPlace &place)
{
    try {
        // The existence check decides between adding a row and updating the row that is there.
        const bool known =
            !login.isEmpty(QStringLiteral("SELECT Caption FROM SAVEFORM WHERE Caption = ?"), {key});
        if (!known) {
            login.execQuiet(
                QStringLiteral(R"(INSERT INTO SAVEFORM (Caption, "Top", "Left", "Width", "Height", State) )"
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {key, place.top, place.left, place.width, place.height, place.state});
        } else if (!place.isNormal()) {
            // When place.isNormal() is false, only State is written, so the stored geometry keeps
            // the last normal one.
            login.execQuiet(QStringLiteral("UPDATE SAVEFORM SET State = ? WHERE Caption = ?"),
                            {place.state, key});
        } else {
            login.execQuiet(
                QStringLiteral(R"(UPDATE SAVEFORM SET "Top" = ?, "Left" = ?, "Width" = ?, "Height" = ?, )"
                               "State = ? WHERE Caption = ?"),
                {place.top, place.left, place.width, place.height, place.state, key});
        }
    } catch (const DbError &) {
        // A place that cannot be remembered is simply not remembered.
    }
}

void ClearWindowPlaces(Connection &login)
{
    // Unlike loading and storing, a DbError here is not caught and reaches the caller.
    login.exec(QStringLiteral("DELETE FROM SAVEFORM"));
}

} // namespace quorlin
