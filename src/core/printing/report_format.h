#pragma once

#include "report_model.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace quorlin {

// Display formats of report values, in the notations templates use (those of Delphi's formatting
// functions, which the ".fr3" format inherited).

// A value as plain text: numbers with up to 15 significant digits and no trailing zeros ("12.5", "3"),
// Money the same way, dates "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time), flags "是"/"否",
// null and binary data empty.
QString PlainText(const QVariant &value);

// The number in a value: numbers, Money, flags and numeric text; nullopt otherwise.
std::optional<double> NumberOf(const QVariant &value);
// The date and time in a value: QDate, QDateTime, or ISO text ("2024-03-05", "2024-03-05 14:30:00");
// nullopt otherwise.
std::optional<QDateTime> DateTimeOf(const QVariant &value);

// A number by a FormatFloat pattern: "0.00", "#,##0.00", "￥,0.00;￥-,0.00", "共0条". Sections split by
// ";" are for positive, negative and zero values; "0" is a digit, "#" an optional digit, "." the decimal
// point, "," anywhere asks for thousands separators, quoted or other characters are printed as they are.
QString FormatFloatPattern(const QString &pattern, double value);

// Text by a Format pattern: literal text with "%[-][width][.precision]kind" for each argument in
// turn, kind d (integer), f (fixed), n (thousands), m (money, "￥1,234.50"), g (general), e
// (scientific), s (text), x (hexadecimal); "%%" is a percent sign. Missing arguments print nothing.
QString FormatSpec(const QString &format, const QVariantList &arguments);

// A date and time by a FormatDateTime pattern: yyyy yy, m mm mmm mmmm (minutes right after an hour),
// d dd ddd dddd, h hh, n nn, s ss, z zzz, am/pm, "c" (date and time); quoted text as it is.
QString FormatDateTimePattern(const QString &pattern, const QDateTime &value);

// A value by a memo's display format. A value the kind does not fit (text under a numeric format)
// prints as plain text.
QString ApplyDisplayFormat(const QVariant &value, const ReportDisplayFormat &format);

} // namespace quorlin
