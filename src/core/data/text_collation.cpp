#include "text_collation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringView>
#include <QVariant>

#include <sqlite3.h>

namespace quorlin {

namespace {

// One collator per thread: grids read on connections of their own.
const QCollator &collator()
{
    thread_local const QCollator c = [] {
        QCollator made(QLocale(QLocale::Chinese, QLocale::China));
        made.setCaseSensitivity(Qt::CaseSensitive);
        return made;
    }();
    return c;
}

int compareUtf16(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    return CompareText(static_cast<const char16_t *>(a), aBytes / 2, static_cast<const char16_t *>(b),
                       bBytes / 2);
}

} // namespace

int CompareText(const char16_t *a, int aLength, const char16_t *b, int bLength)
{
    const QStringView left(a, aLength);
    const QStringView right(b, bLength);
    const int order = collator().compare(left, right);
    // Texts the collator holds equal (differing only in what it ignores) still differ: order them by
    // code point so the sort is total and repeatable.
    return order != 0 ? order : left.compare(right);
}

bool RegisterTextCollation(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h)
        return false;
    return sqlite3_create_collation_v2(h, "PINYIN", SQLITE_UTF16_ALIGNED, nullptr, compareUtf16, nullptr) ==
           SQLITE_OK;
}

} // namespace quorlin
