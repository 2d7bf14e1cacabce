/*
 * Helpers for bill tests: a text snapshot of a whole book, partners, headers and lines, saving a
 * bill through the session, and reading stock back. MakeHeader calls AddPartner and the fixture's
 * addEmployee, so each header adds a new partner and employee row. SaveBill files the lines under
 * the header's id before saving, so the header must come from MakeHeader or carry its own number.
 */
#include "bill_helpers.h"

#include "bills/bill_numbers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quorlin::test {

QStringList BookSnapshot(Connection &book)
{
    QStringList tables = book.tableNames();
    tables.sort(Qt::CaseInsensitive);
    QStringList rows;
    for (const QString &table : tables) {
        // Tables named test_fault... are left out, so their contents never make two snapshots
        // differ.
        if (table.startsWith(QLatin1String("test_fault")))
            continue;
        // Rows in an order of their own, whatever order the engine gives them in.
        QSqlQuery q = book.exec(QStringLiteral("SELECT * FROM %1").arg(checkedName(table)));
        QStringList tableRows;
        while (q.next()) {
            // Each row starts with its upper-cased table name, so equal cells in different tables
            // stay distinct.
            QStringList cells{table.toUpper()};
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            tableRows << cells.join(u'|');
        }
        // Rows are sorted within each table and tables were sorted case-insensitively above, so
        // the result does not depend on the engine's order.
        tableRows.sort();
        rows << tableRows;
    }
    return rows;
}

int AddPartner(BookFixture &fixture, BillKind kind, const QString &name)
{
    // Purchase kinds take a PROVIDE row, every other kind a CLIENT row.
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
    // An invalid now falls back to the current time for numbering only; the bill date below is
    // fixed either way.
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
    // The total is NewLineTotal of the amount and the price as a long double; the last member is
    // left empty.
    return {variantId, amount, price, NewLineTotal(amount, price.toLongDouble()), {}};
}

double SaveBill(BookFixture &fixture, BillKind kind, const BillHeader &header, const QList<BillLine> &lines)
{
    AddWorkingLines(fixture.session(), header.id, lines);
    // Returns whatever SaveNewBill returns.
    return SaveNewBill(fixture.session(), kind, header);
}

std::optional<StockFigures> StockOf(BookFixture &fixture, int depotId, const QString &variantId)
{
    const std::optional<StockRow> row = ReadStockRow(fixture.book(), depotId, variantId);
    // No stored row gives nullopt rather than zero figures.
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
    // Parsed as a double and passed through round4; text that is no number parses as 0.
    return round4(QString::fromLatin1(text).toDouble());
}

} // namespace quorlin::test
