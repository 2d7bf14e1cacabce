#pragma once

class QSqlDatabase;

namespace quorlin {

// Chinese readers expect names in pinyin order (跑步鞋, 牛仔裤, 男士T恤, 袜子), not in code-point order.
// The book connection gets a collation that compares text as a zh_CN collator does; the dialect's
// textOrder() puts it on the terms of a sort. Numbers are not text and keep their numeric order.

// Registers the collation on an open SQLite connection. False when the driver gives no handle.
bool RegisterTextCollation(const QSqlDatabase &db);

// Compares two texts the way the collation does: negative, 0 or positive.
int CompareText(const char16_t *a, int aLength, const char16_t *b, int bLength);

} // namespace quorlin
