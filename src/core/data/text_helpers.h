#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quorlin {

// Pads short captions of edit dialogs so their edit boxes line up. Widths are counted as GBK counts
// bytes: a character below U+0080 is one byte, any other two.
//  - single-byte text of 1 to 6 characters: blanks up to 7 characters ("QQ" gives "QQ" and 5 blanks);
//  - double-byte text: 1 character gets 6 blanks; 2 characters get two ideographic spaces (U+3000)
//    between them; 3 characters get one blank between neighbours; 4 and more stay as they are;
//  - anything else (empty, mixed, 7 or more single-byte characters) is returned unchanged.
QString JustifyCaption(const QString &caption);

// JustifyCaption of the caption standing at the position of `field` in `fields` (letter case ignored),
// or empty text when the field is not listed.
QString CaptionForField(const QStringList &fields, const QStringList &captions, const QString &field);

// The bare file name when the file lies directly in `dataFolder` (given with or without its trailing
// "/"), otherwise `file` unchanged; the comparison is exact, letter case included. Account books in the
// data folder are listed by name only so the program folder can move.
QString RelativeBookPath(const QString &file, const QString &dataFolder);

// The file name without folder and extension ("dat/Vexadb1.vds" gives "Vexadb1"); a name without an
// extension gives empty text.
QString FileBaseName(const QString &file);

// The first day of the month of `date`; an invalid date stays invalid.
QDate FirstDayOfMonth(const QDate &date);

// The printf format writing a number with `decimals` fixed decimals: 2 gives "%.2f".
QString FixedDecimalFormat(int decimals);

// A new GUID as upper-case text in braces, 38 characters: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString NewGuidText();

// The text with every surrogate that has no partner replaced by U+FFFD. SQLite stores text as UTF-8
// and takes the code unit after a lone high surrogate as its partner, so such a text would lose the
// character that follows; every value is bound in this form.
QString WithoutLoneSurrogates(const QString &text);
// A value to bind: texts without lone surrogates, anything else as it is.
QVariant BindableValue(const QVariant &value);

} // namespace quorlin
