/*
 * Stores and saves stock transfers between two depots. Lines go into SWITCHPROD under a transfer
 * number while the transfer is being entered, through AddTransferLine or FilePickedTransferLines,
 * and under Claim these may move a new transfer to the number NewTransferNumber gives.
 * SaveTransfer then checks the header, inserts the SWITCHDEPOT row, posts the lines between the
 * depots and writes a log entry, all in one transaction. DiscardUnsavedTransferLines removes the
 * lines of a transfer that is dropped before saving. The line list is read back through
 * TransferLinesQuery, whose columns TransferLineFields names.
 */
#include "transfer_service.h"

#include "bills/bill_numbers.h"
#include "bills/picked_lines.h"
#include "bills/stock_posting.h"
#include "bills/working_lines.h"
#include "data/bill_kinds.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/transaction.h"
#include "data/write_log.h"

namespace quorlin {

// An id of zero or below counts as not chosen. The line count is read for header.id, so the lines
// must already be filed under that number. For example, a header whose two depots are both 3 fails
// the fourth check, and the table is never queried.
QString CheckTransferForSave(Connection &book, const TransferHeader &header)
{
    if (header.depotOutId <= 0)
        return QStringLiteral("调出仓库名不能为空，请选择正确的仓库。");
    if (header.depotInId <= 0)
        return QStringLiteral("调入仓库名不能为空，请选择正确的仓库。");
    if (header.employeeId <= 0)
        return QStringLiteral("经办人不能为空，请选择正确的经办人。");
    if (header.depotOutId == header.depotInId)
        return QStringLiteral("调出仓库名跟调入仓库名不能相同。");
    if (book.scalar(QStringLiteral("SELECT count(*) as xcount FROM SWITCHPROD WHERE SwitchID = ?"),
                    {header.id})
            .toInt() == 0)
        return QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。");
    return {};
}

namespace {

// The number lines of a transfer go under. Runs inside the write transaction that stores them, so no
// other desk can store lines under the number between this test and the insert.
QString numberToFileUnder(Connection &book, const QString &number, TransferNumberUse use)
{
    // Held skips the lookup. With Claim the number is kept only when neither a stored line nor a
    // saved header uses it; otherwise NewTransferNumber gives the number that is used.
    if (use == TransferNumberUse::Held ||
        book.isEmpty(QStringLiteral("SELECT 1 FROM SWITCHPROD WHERE (SwitchID = ?) "
                                    "UNION ALL SELECT 1 FROM SWITCHDEPOT WHERE (ID = ?)"),
                     {number, number}))
        return number;
    return NewTransferNumber(book);
}

} // namespace

QString AddTransferLine(Session &session, const QString &transferNumber, const QString &variantId,
                        double amount, Money price, TransferNumberUse use)
{
    Connection &book = session.book();
    Transaction transaction(book);
    // The number is settled inside the transaction, before the insert. Under Claim the returned
    // number may differ from transferNumber, and the caller must go on with the returned one.
    const QString number = numberToFileUnder(book, transferNumber, use);
    book.execCached(
        QStringLiteral("INSERT INTO SWITCHPROD (SwitchID,NewProductID,Price,Amount) VALUES(?,?,?,?)"),
        {number, variantId, writtenMoney(price, session.settings.hnum),
         writtenQuantity(amount, session.settings.pnum)});
    transaction.commit();
    return number;
}

FiledTransferLines FilePickedTransferLines(Session &session, const QString &transferNumber,
                                           TransferNumberUse use)
{
    Connection &book = session.book();
    Transaction transaction(book);
    // When nothing is picked, the function returns before claiming or committing, so the caller
    // gets its own number back with a count of 0.
    if (CountPickedLines(book) == 0)
        return {transferNumber, 0};
    FiledTransferLines filed;
    filed.number = numberToFileUnder(book, transferNumber, use);
    filed.count = CopyPickedVariants(session, QString::fromLatin1(TransferLineTable),
                                     QString::fromLatin1(TransferKeyColumn), filed.number, false);
    transaction.commit();
    return filed;
}

double SaveTransfer(Session &session, const TransferHeader &header)
{
    Connection &book = session.book();
    Transaction transaction(book);
    // The check runs inside the transaction, so the line count it tests matches the lines that are
    // then posted and counted.
    const QString message = CheckTransferForSave(book, header);
    if (!message.isEmpty())
        throw Refusal(RefusalReason::Invalid, message);
    // An invalid date falls back to the current time. A null operator name or remark is written as
    // an empty string, not as NULL.
    const QDateTime date = header.date.isValid() ? header.date : QDateTime::currentDateTime();
    book.exec(QStringLiteral(
                  "INSERT INTO SWITCHDEPOT(ID,SwitchDate,DepotOutID,DepotInID,EmployeeID,Operator,Remark) "
                  "VALUES(?,?,?,?,?,?,?)"),
              {header.id, date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), header.depotOutId,
               header.depotInId, header.employeeId,
               session.values.operatorName.isNull() ? QStringLiteral("") : session.values.operatorName,
               header.remark.isNull() ? QStringLiteral("") : header.remark});
    const QString lineTable = QString::fromLatin1(TransferLineTable);
    const QString keyColumn = QString::fromLatin1(TransferKeyColumn);
    // Posting comes after the header insert and before counting. The returned count is read back
    // from the stored lines: 3 lines give 3 and a log text ending in 3.00.
    PostTransferLines(session, header.depotOutId, header.depotInId, lineTable, keyColumn, header.id);
    const double count = CountBillLines(book, lineTable, keyColumn, header.id);
    WriteLog(book, session.values.operatorName, TransferSaveLogText(header.id, count));
    transaction.commit();
    return count;
}

// The names follow the select list of TransferLinesQuery one for one, so changing one means
// changing the other.
QStringList TransferLineFields()
{
    return {"ID",   "SwitchID", "NewProductID", "Amount", "Operator",  "DColor",  "DSpec",
            "Name", "Unit",     "NewID",        "Image",  "Trademark", "Factory", "Remark"};
}

ListQuery TransferLinesQuery(const QString &transferNumber)
{
    ListQuery query;
    // Read as a list of its own, so the grid's order and searches name its columns without a table.
    query.sql =
        QStringLiteral("SELECT * FROM (SELECT SP.ID, SP.SwitchID, SP.NewProductID, SP.Amount, SP.Operator, "
                       "NP.DColor, NP.DSpec, P.Name, P.Unit, P.NewID, P.Image, P.Trademark, P.Factory, "
                       "P.Remark FROM SWITCHPROD AS SP "
                       "JOIN NEWPRODUCT AS NP ON NP.ID = SP.NewProductID "
                       "JOIN PRODUCT AS P ON P.ID = NP.ProductID WHERE (SP.SwitchID = ?)) AS TL");
    query.values << transferNumber;
    // ID here is SP.ID from the wrapped list, so lines come back in line-ID order.
    query.order = QStringLiteral(" ORDER BY ID");
    return query;
}

void DeleteTransferLines(Session &session, const QString &transferNumber, const QList<int> &lineIds)
{
    Connection &book = session.book();
    Transaction transaction(book);
    // Each ID is matched together with the transfer number. An ID of another transfer, or one
    // already deleted, removes nothing and raises no error. All the deletions commit together.
    for (int id : lineIds)
        book.execCached(QStringLiteral("DELETE FROM SWITCHPROD WHERE ((ID = ?) AND (SwitchID = ?))"),
                        {id, transferNumber});
    transaction.commit();
}

int DiscardUnsavedTransferLines(Session &session, const QString &transferNumber)
{
    // The number is bound twice: once to select the lines and once for the header test. The result
    // is the statement's affected-row count.
    return session.book()
        .exec(QStringLiteral("DELETE FROM SWITCHPROD WHERE ((SwitchID = ?) AND NOT EXISTS "
                             "(SELECT 1 FROM SWITCHDEPOT AS SD WHERE SD.ID = ?))"),
              {transferNumber, transferNumber})
        .numRowsAffected();
}

std::optional<PickItem> DefaultEmployee(Connection &book)
{
    // Several employees may be marked default; ordering by ID makes the lowest ID win. PickItem is
    // built as name first, then ID.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, Name FROM EMPLOYEE WHERE (IsDefault = 1) ORDER BY ID"), {});
    if (!q.next())
        return std::nullopt;
    return PickItem{q.value(1).toString(), q.value(0).toInt()};
}

QString TransferSaveLogText(const QString &transferNumber, double lineCount)
{
    // The count is printed with two decimals, so 3 gives 3.00.
    return QStringLiteral("增加库存调拨单 %1,共 %2 种商品")
        .arg(transferNumber, QString::number(lineCount, 'f', 2));
}

} // namespace quorlin
