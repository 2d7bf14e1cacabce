// The bytes as an amount printed in Chinese capital figures (大写金额): eight bytes are taken as the
// double itself (every NaN, infinity and denormal included), anything else as the text of a number.
#include "fuzz_support.h"

#include "printing/amount_in_words.h"

#include <cmath>
#include <cstring>

using namespace quorlin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double amount = 0;
    if (size == sizeof amount) {
        std::memcpy(&amount, data, sizeof amount);
    } else {
        bool ok = false;
        amount = fuzz::bytesOf(data, size).toDouble(&ok);
        if (!ok)
            return 0;
    }
    const QString words = AmountInWords(amount);
    static const QString figures = QStringLiteral("负零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整");
    FUZZ_CHECK(!words.isEmpty(), QString::number(amount, 'g', 17));
    for (const QChar c : words)
        FUZZ_CHECK(figures.contains(c), words + QStringLiteral(" for ") + QString::number(amount, 'g', 17));
    // Every amount names its yuan and ends with 整 or with a fen or jiao figure.
    FUZZ_CHECK(words.contains(u'元') || words.endsWith(u'分') || words.endsWith(u'角'), words);
    FUZZ_CHECK(words.startsWith(u'负') ==
                   (words != QStringLiteral("零元整") && amount < 0 && std::isfinite(amount)),
               words + QStringLiteral(" for ") + QString::number(amount, 'g', 17));
    return 0;
}
