/*
 * Builds the one-row header data set that a bill template prints, and binds it with its alias
 * list. BillHeaderFields and BuildBillHeaderRecord must list fields and values in the same order.
 * In both, the sale-only client columns come after Money. BindBillHeader joins the record to the
 * alias list of the bill kind.
 */
#include "bill_print_record.h"

#include "amount_in_words.h"
#include "print_aliases.h"

namespace quorlin {

QStringList BillHeaderFields(BillPrintKind kind)
{
    QStringList fields{
        QStringLiteral("Provide"),  QStringLiteral("Depot"),         QStringLiteral("StockDate"),
        QStringLiteral("Due"),      QStringLiteral("Payment"),       QStringLiteral("Employee"),
        QStringLiteral("Operator"), QStringLiteral("StockBillID"),   QStringLiteral("ID"),
        QStringLiteral("IsCheck"),  QStringLiteral("CheckOperator"), QStringLiteral("CheckDate"),
        QStringLiteral("Remark"),   QStringLiteral("Money"),
    };
    if (kind == BillPrintKind::Sale) {
        fields += QStringList{QStringLiteral("Address"), QStringLiteral("QQ"),      QStringLiteral("Tel"),
                              QStringLiteral("Fax"),     QStringLiteral("Comp"),    QStringLiteral("Post"),
                              QStringLiteral("Mobile"),  QStringLiteral("WoNumber")};
    }
    return fields;
}

std::shared_ptr<MemoryDataSet> BuildBillHeaderRecord(BillPrintKind kind, const BillPrintHeader &header)
{
    auto record = std::make_shared<MemoryDataSet>(BillHeaderFields(kind));
    // There is one value per field above, in the same order. Payment is stored as text from
    // PlainDecimalText. Money holds AmountInWords of the due amount, not of the payment.
    QVariantList values{
        header.partner,
        header.depot,
        header.billDate,
        QVariant::fromValue(header.due),
        PlainDecimalText(header.payment),
        header.operatorName,
        header.employee,
        header.partnerBillId,
        header.billId,
        header.audited,
        header.checkOperator,
        header.checkDate,
        header.remark,
        AmountInWords(header.due.toDouble()),
    };
    if (kind == BillPrintKind::Sale) {
        const BillPrintClient &c = header.client;
        values += QVariantList{c.address, c.qq, c.tel, c.fax, c.comp, c.post, c.mobile, c.woNumber};
    }
    record->addRow(values);
    return record;
}

QStringList BillHeaderAliases(BillPrintKind kind)
{
    return kind == BillPrintKind::Sale ? SaleBillHeaderAliases() : PurchaseBillHeaderAliases();
}

void BindBillHeader(ReportDataSets &data, BillPrintKind kind, const BillPrintHeader &header)
{
    data.bind(QString::fromLatin1(HeaderDataSetName), BuildBillHeaderRecord(kind, header),
              BillHeaderAliases(kind));
}

QString PlainDecimalText(Money amount)
{
    // The raw value is read as ten-thousandths. Raw 125000 splits into 12 and 5000, which becomes
    // "5000", then "5" once trailing zeros are trimmed, giving 12.5. Raw 7 gives 0.0007. Negating
    // in unsigned arithmetic keeps even the most negative raw value from overflowing.
    const qint64 raw = amount.raw();
    const bool negative = raw < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    QString text = QString::number(magnitude / 10000);
    // A zero fraction writes no decimal point at all, so raw 1000000 gives 100.
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace quorlin
