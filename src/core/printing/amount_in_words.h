#pragma once

#include <QString>

namespace quorlin {

// The amount in Chinese capital figures (大写金额) as printed on bills, e.g. 1005 gives "壹仟零伍元整" and
// 3000.07 gives "叁仟元零柒分". The fraction is rounded half up to whole fen from the double's exact value,
// so a value whose binary form lies just below a half fen goes down; 100 fen carry into the yuan. A
// negative amount is written as "负" and the words of its absolute value. Digits from 10^16 up are dropped.
QString AmountInWords(double amount);

} // namespace quorlin
