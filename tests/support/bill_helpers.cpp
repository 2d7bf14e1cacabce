#include "bill_helpers.h"

#include "bills/bill_numbers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quorlin::test {

QStringList BookSnapshot(Connection &book)
{
    QStringList tables;
    QSqlQuery names =
        book.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    names.finish();
    QStringList rows;
    for (const QString &table : tables) {
        if (table.startsWith(QLatin1String("test_fault")))
            continue;
        QSqlQuery q = book.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList cells{table};
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(u'|');
        }
    }
    return rows;
}

int AddPartner(BookFixture &fixture, BillKind kind, const QString &name)
{
    const bool supplier = billKindInfo(kind).isPurchaseKind();
    return fixture.book()
        .insertReturningKey(supplier ? QStringLiteral("INSERT INTO PROVIDE(PName) VALUES(?)")
                                     : QStringLiteral("INSERT INTO CLIENT(Name) VALUES(?)"),
                            {name})
        .toInt();
}

BillHeader MakeHeader(BookFixture &fixture, BillKind kind, int depotId, const QDateTime &now)
{
    BillHeader header;
    header.id = NewBillNumber(fixture.book(), kind, now.isValid() ? now : QDateTime::currentDateTime());
    header.date = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    header.depotId = depotId;
    header.partnerId = AddPartner(fixture, kind);
    header.employeeId = fixture.addEmployee(QStringLiteral("经办"));
    header.remark = QStringLiteral("备注");
    return header;
}

BillLine Line(const QString &variantId, double amount, Money price)
{
    return {variantId, amount, price, NewLineTotal(amount, price.toLongDouble()), {}};
}

double SaveBill(BookFixture &fixture, BillKind kind, const BillHeader &header, const QList<BillLine> &lines)
{
    AddWorkingLines(fixture.session(), header.id, lines);
    return SaveNewBill(fixture.session(), kind, header);
}

std::optional<StockFigures> StockOf(BookFixture &fixture, int depotId, const QString &variantId)
{
    const std::optional<StockRow> row = ReadStockRow(fixture.book(), depotId, variantId);
    if (!row)
        return std::nullopt;
    return row->figures;
}

int StockRowCount(BookFixture &fixture, int depotId, const QString &variantId)
{
    return fixture.book()
        .scalar(QStringLiteral("SELECT count(*) FROM DEPOTPROD WHERE DepotID = ? AND NewProductID = ?"),
                {depotId, variantId})
        .toInt();
}

Money M(const char *text)
{
    return round4(QString::fromLatin1(text).toDouble());
}

void FailNthStatement(Connection &book, const QString &table, const QString &event, int n)
{
    // The counter lives in a table of its own, so the trigger fires on exactly one statement and every
    // write of the failed operation, the counter's included, is rolled back with it.
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_fault_counter (n INTEGER)"));
    book.exec(QStringLiteral("DELETE FROM test_fault_counter"));
    book.exec(QStringLiteral("INSERT INTO test_fault_counter VALUES (0)"));
    book.exec(QStringLiteral("DROP TRIGGER IF EXISTS test_fault_trigger"));
    book.exec(
        QStringLiteral("CREATE TRIGGER test_fault_trigger BEFORE %1 ON %2 BEGIN "
                       "UPDATE test_fault_counter SET n = n + 1; "
                       "SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT n FROM test_fault_counter) = %3; "
                       "END")
            .arg(event, checkedName(table))
            .arg(n));
}

} // namespace quorlin::test
