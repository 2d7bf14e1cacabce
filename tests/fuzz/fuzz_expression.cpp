// The bytes (UTF-8) as the text of a memo with [expressions] and as one expression, evaluated over a
// bill's data as a print does: a fault in the text is an error message, never a crash.
#include "fuzz_support.h"

#include "printing/report_expressions.h"

using namespace quorlin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::startQt();
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    BasicExpressionContext context(fuzz::sampleReportData());
    context.setRow(QStringLiteral("dbs"), 3);
    context.setSystemValue(QStringLiteral("Page#"), 2);
    context.setSystemValue(QStringLiteral("Page"), 2);
    context.setSystemValue(QStringLiteral("TotalPages#"), 3);
    context.setSystemValue(QStringLiteral("TotalPages"), 3);
    context.setSystemValue(QStringLiteral("Line#"), 7);
    context.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 9)));

    QStringList errors;
    const TextTemplate memo = TextTemplate::parse(text);
    memo.evaluate(context, {}, &errors);
    memo.evaluate(context, {FormatKind::Numeric, QStringLiteral("%2.2n")}, &errors);

    const Expression expression = Expression::parse(text);
    FUZZ_CHECK(expression.isValid() || !expression.error().isEmpty(), text);
    expression.dataSetsReferenced();
    try {
        expression.evaluate(context);
    } catch (const ExpressionError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), text);
    }
    return 0;
}
