#pragma once

#include <QByteArray>
#include <QList>
#include <QRawFont>
#include <QString>

#include <functional>

namespace quorlin {

// CJK fonts draw a Kangxi radical (U+2F47 ⽇) and its unified ideograph (U+65E5 日) with one glyph, and the
// PDF writer names each glyph by the lowest code point that reaches it, so the text layer of a PDF says
// "打印⽇期" where the page shows 打印日期, and a search for "日期" finds nothing. This rewrites the
// ToUnicode maps of `pdf` to name, for each radical or stroke, the ideograph `ideographOf` gives. Each
// replaced code has the same length, so every object keeps its offset and the cross-reference table stays
// valid. Maps written as linear ranges (a run of consecutive code points) are left alone: a radical there
// would shift the whole run.
using IdeographOf = std::function<char16_t(char16_t)>;
QByteArray NameUnifiedIdeographs(QByteArray pdf, const IdeographOf &ideographOf);

// The ideograph a radical stands for in a document that drew `drawn` with `fonts`: the drawn ideograph
// that one of the fonts shows with the radical's glyph (the simplified-Chinese fonts give ⼾ the glyph of
// 户, where Unicode's equivalent is 戶), else Unicode's equivalent, else the code point itself.
IdeographOf DrawnIdeographs(const QString &drawn, const QList<QRawFont> &fonts);

// Unicode's EquivalentUnifiedIdeograph of a radical or stroke, or `codePoint` itself.
char16_t EquivalentUnifiedIdeograph(char16_t codePoint);

} // namespace quorlin
