/*
 * Saves, edits, deletes, audits and copies bills of several kinds against one shared layout, where
 * each kind supplies its table and column names through billKindInfo. Each public service opens a
 * Transaction and checks the header with CheckBillForSave. It then works in a fixed order (header
 * row, stored lines copied from the working lines, stock posting, line count, log line) and
 * commits last, so a throw leaves nothing behind. Stock is reversed from the stored header's depot
 * before lines are deleted or replaced, because the posting helpers are given only the line table,
 * key column and bill number, not the lines themselves. Table and column names reach the SQL
 * through checkedName, and values go in as bound parameters.
 */
#include "bill_service.h"

#include "bill_numbers.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/transaction.h"
#include "data/write_log.h"
#include "stock_posting.h"
#include "working_lines.h"

#include <QDate>

namespace quorlin {

namespace {

// The single text form dates are written in. dateOf also accepts ISO text when reading, so rows
// stored in either form still load.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Shared by DeleteBill and the delete path of SaveReturnFromSale, so both refuse with the same
// message.
QString deleteAuditedText()
{
    return QStringLiteral("当前单据已经审核过,不能进行删除操作。");
}

// Tries kDateFormat first, then the 'T'-separated ISO form. Text matching neither gives an invalid
// QDateTime, which dateText turns into the current time on the next save.
QDateTime dateOf(const QVariant &value)
{
    const QString text = value.toString();
    QDateTime date = QDateTime::fromString(text, kDateFormat);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    return date;
}

QVariant dateText(const QDateTime &date)
{
    // A bill always carries a date: the bill lists search by it.
    return (date.isValid() ? date : QDateTime::currentDateTime()).toString(kDateFormat);
}

// Turns a null QString into an empty one, so these columns receive '' rather than SQL NULL. An
// empty but non-null string passes through unchanged.
QVariant textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Turns the message of the first failing check into a Refusal with reason Invalid. Callers run it
// inside their transaction, so the working-line count is read in the same transaction as the save.
void refuseUnlessValid(Connection &book, BillKind kind, const BillHeader &header)
{
    const QString message = CheckBillForSave(book, kind, header);
    if (!message.isEmpty())
        throw Refusal(RefusalReason::Invalid, message);
}

// The nine values that insert and update share, in the column order both statements name. The
// operator comes from the session, not from header.operatorName, so whoever saves becomes the
// bill's operator.
QVariantList headerValues(const Session &session, const BillHeader &header)
{
    return {dateText(header.date),
            header.depotId,
            header.partnerId,
            header.due.toDouble(),
            header.payment.toDouble(),
            header.employeeId,
            textOrEmpty(session.values.operatorName),
            textOrEmpty(header.externalNumber),
            textOrEmpty(header.remark)};
}

// The id goes first to match the ID column. IsSelect and IsCheck are literal zeros, so a new bill
// is never saved as audited.
void insertHeader(Session &session, const BillKindInfo &info, const BillHeader &header)
{
    QVariantList values{header.id};
    values << headerValues(session, header);
    session.book().exec(
        QStringLiteral("INSERT INTO %1 (ID, %2, DepotID, %3, Due, Payment, EmployeeID, Operator, %4, "
                       "Remark, IsSelect, IsCheck) VALUES (?,?,?,?,?,?,?,?,?,?,0,0)")
            .arg(checkedName(info.headerTable), checkedName(info.dateColumn), checkedName(info.partnerColumn),
                 checkedName(info.externalColumn)),
        values);
}

// The id goes last, for the WHERE clause. The update also clears IsCheck and IsSelect;
// SaveEditedBill reaches this only after refusing an audited bill.
void updateHeader(Session &session, const BillKindInfo &info, const BillHeader &header)
{
    QVariantList values = headerValues(session, header);
    values << header.id;
    session.book().exec(
        QStringLiteral("UPDATE %1 SET %2 = ?, DepotID = ?, %3 = ?, Due = ?, Payment = ?, "
                       "EmployeeID = ?, Operator = ?, %4 = ?, Remark = ?, IsSelect = 0, IsCheck = 0 "
                       "WHERE (ID = ?)")
            .arg(checkedName(info.headerTable), checkedName(info.dateColumn), checkedName(info.partnerColumn),
                 checkedName(info.externalColumn)),
        values);
}

// Moves a bill's stored lines the way saving it does (forward) or the opposite way (reversal).
void postBillLines(Session &session, const BillKindInfo &info, int depotId, const QString &billNumber,
                   bool forward)
{
    // Forward keeps the kind's direction and reversal flips it. For example, an In kind posts in
    // when forward is true and out when it is false; an Out kind does the opposite.
    const bool in = (info.direction == StockDirection::In) == forward;
    if (in)
        PostLinesIn(session, depotId, info.lineTable, info.keyColumn, billNumber, info.atPrice);
    else
        PostLinesOut(session, depotId, info.lineTable, info.keyColumn, billNumber, info.atPrice);
}

// Removes every stored line keyed by the bill number in the kind's line table. The key column
// differs from kind to kind, so it comes from info.
void deleteStoredLines(Connection &book, const BillKindInfo &info, const QString &billNumber)
{
    book.exec(QStringLiteral("DELETE FROM %1 WHERE (%2 = ?)")
                  .arg(checkedName(info.lineTable), checkedName(info.keyColumn)),
              {billNumber});
}

// Reverses a stored bill in the depot it was posted to and removes it with its lines, then logs it.
void removeBill(Session &session, const BillKindInfo &info, const BillHeader &stored)
{
    Connection &book = session.book();
    // Uses the stored header's depot, because that is where these lines were posted.
    postBillLines(session, info, stored.depotId, stored.id, false);
    deleteStoredLines(book, info, stored.id);
    book.exec(QStringLiteral("DELETE FROM %1 WHERE (ID = ?)").arg(checkedName(info.headerTable)),
              {stored.id});
    WriteLog(book, session.values.operatorName, info.deleteLogText.arg(stored.id));
}

// The number a new bill is saved under. Two desks that open a bill window in the same second are given
// the same number, and the one that saves second would fail on it; its working lines (which no other
// desk sees) move to the next free number instead. Runs inside the caller's write transaction, so the
// number stays free until the commit.
QString freeNumber(Connection &book, BillKind kind, const QString &number)
{
    // An empty result means no header of this kind has the number yet, so the number is kept as
    // given.
    if (book.isEmpty(QStringLiteral("SELECT 1 FROM %1 WHERE (ID = ?)")
                         .arg(checkedName(billKindInfo(kind).headerTable)),
                     {number}))
        return number;
    // The working lines were filed under the old number, so they are rekeyed before the caller
    // stores them under the fresh one.
    const QString fresh = NewBillNumber(book, kind);
    RekeyWorkingLines(book, number, fresh);
    return fresh;
}

// Header, stored lines, posting and log of a new bill; runs inside the caller's transaction. Returns the
// line count; `header.id` becomes the number the bill was saved under.
double saveNew(Session &session, BillKind kind, BillHeader &header)
{
    const BillKindInfo &info = billKindInfo(kind);
    Connection &book = session.book();
    // header.id may change here, and every later step uses the new value.
    header.id = freeNumber(book, kind, header.id);
    insertHeader(session, info, header);
    SaveWorkingLines(session, info.lineTable, info.keyColumn, header.id);
    // Posting follows SaveWorkingLines because it is handed only the table, key column and number
    // to find the lines by.
    postBillLines(session, info, header.depotId, header.id, true);
    const double count = CountBillLines(book, info.lineTable, info.keyColumn, header.id);
    WriteLog(book, session.values.operatorName, BillSaveLogText(kind, header.id, count));
    return count;
}

} // namespace

// The column positions in the SELECT fix the indices read below, so inserting a column shifts
// every later index. Due and payment are read as doubles and converted to Money, and any nonzero
// IsCheck counts as audited.
std::optional<BillHeader> LoadBillHeader(Connection &book, BillKind kind, const QString &billNumber)
{
    const BillKindInfo &info = billKindInfo(kind);
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT ID, %2, DepotID, %3, EmployeeID, Due, Payment, Operator, %4, Remark, "
                       "IsCheck, CheckOperator, CheckDate FROM %1 WHERE (ID = ?)")
            .arg(checkedName(info.headerTable), checkedName(info.dateColumn), checkedName(info.partnerColumn),
                 checkedName(info.externalColumn)),
        {billNumber});
    if (!q.next())
        return std::nullopt;
    BillHeader header;
    header.id = q.value(0).toString();
    header.date = dateOf(q.value(1));
    header.depotId = q.value(2).toInt();
    header.partnerId = q.value(3).toInt();
    header.employeeId = q.value(4).toInt();
    header.due = Money::fromDouble(q.value(5).toDouble());
    header.payment = Money::fromDouble(q.value(6).toDouble());
    header.operatorName = q.value(7).toString();
    header.externalNumber = q.value(8).toString();
    header.remark = q.value(9).toString();
    header.isChecked = q.value(10).toInt() != 0;
    header.checkOperator = q.value(11).toString();
    header.checkDate = q.value(12).toString();
    return header;
}

QString CheckBillForSave(Connection &book, BillKind kind, const BillHeader &header)
{
    if (header.partnerId <= 0)
        return billKindInfo(kind).partnerMissingText;
    if (header.depotId <= 0)
        return QStringLiteral("仓库名称不能为空，请选择正确的仓库。");
    if (header.employeeId <= 0)
        return QStringLiteral("经办人不能为空，请选择正确的经办人。");
    // Working lines are counted by header.id, so a new bill's header must carry the number its
    // working lines were filed under.
    if (CountWorkingLines(book, header.id) == 0)
        return QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。");
    return {};
}

double SaveNewBill(Session &session, BillKind kind, const BillHeader &header, QString *savedNumber)
{
    Connection &book = session.book();
    Transaction transaction(book);
    refuseUnlessValid(book, kind, header);
    // The caller's header stays unchanged; only this copy receives the number freeNumber settles
    // on.
    BillHeader saved = header;
    const double count = saveNew(session, kind, saved);
    transaction.commit();
    // Written only after the commit, so a throw leaves savedNumber untouched.
    if (savedNumber)
        *savedNumber = saved.id;
    return count;
}

double SaveEditedBill(Session &session, BillKind kind, const BillHeader &header)
{
    const BillKindInfo &info = billKindInfo(kind);
    Connection &book = session.book();
    Transaction transaction(book);
    refuseUnlessValid(book, kind, header);
    // Loaded inside the transaction after the checks, so the audit flag and the old depot are read
    // together with the changes made below.
    const std::optional<BillHeader> stored = LoadBillHeader(book, kind, header.id);
    if (!stored)
        throw Refusal(RefusalReason::Missing, QStringLiteral("当前单据已经不存在,不能保存修改。"));
    if (stored->isChecked)
        throw Refusal(RefusalReason::Audited, QStringLiteral("当前单据已经审核过,不能进行修改操作。"));

    updateHeader(session, info, header);
    // The stored lines leave the depot they were posted to, which the header still names until now.
    postBillLines(session, info, stored->depotId, header.id, false);
    deleteStoredLines(book, info, header.id);
    SaveWorkingLines(session, info.lineTable, info.keyColumn, header.id);
    // Example: a bill moved from depot 2 to depot 5 has its old lines taken out of 2
    // (stored->depotId) and the new working lines posted into 5 (header.depotId).
    postBillLines(session, info, header.depotId, header.id, true);
    const double count = CountBillLines(book, info.lineTable, info.keyColumn, header.id);
    WriteLog(book, session.values.operatorName, BillSaveLogText(kind, header.id, count));
    transaction.commit();
    return count;
}

void DeleteBill(Session &session, BillKind kind, const QString &billNumber)
{
    const BillKindInfo &info = billKindInfo(kind);
    Connection &book = session.book();
    Transaction transaction(book);
    const std::optional<BillHeader> stored = LoadBillHeader(book, kind, billNumber);
    // A missing header is refused with the same Audited reason and message as an audited one.
    if (!stored || stored->isChecked)
        throw Refusal(RefusalReason::Audited, deleteAuditedText());
    removeBill(session, info, *stored);
    transaction.commit();
}

double SaveReturnFromSale(Session &session, const BillHeader &returnHeader, const QString &saleNumber,
                          ReturnedSaleChoice choice, QString *savedNumber)
{
    Connection &book = session.book();
    Transaction transaction(book);
    // The return is checked before the sale is touched, so an invalid return is refused before
    // anything happens to the sale.
    refuseUnlessValid(book, BillKind::CustomerReturn, returnHeader);
    switch (choice) {
    case ReturnedSaleChoice::DeleteSale:
        // A sale that no longer exists is skipped without a refusal, and the return is still
        // saved.
        if (const std::optional<BillHeader> sale = LoadBillHeader(book, BillKind::Sale, saleNumber)) {
            if (sale->isChecked)
                throw Refusal(RefusalReason::Audited, deleteAuditedText());
            removeBill(session, billKindInfo(BillKind::Sale), *sale);
        }
        break;
    case ReturnedSaleChoice::MarkSaleAudited:
        // Only the flag: who audited and when stays as it was.
        book.exec(QStringLiteral("UPDATE SALE SET IsCheck = 1 WHERE (ID = ?)"), {saleNumber});
        break;
    case ReturnedSaleChoice::KeepSale:
        break;
    }
    // Saved in the same transaction as the sale's deletion or audit flag, so either both take
    // effect or neither does.
    BillHeader saved = returnHeader;
    const double count = saveNew(session, BillKind::CustomerReturn, saved);
    transaction.commit();
    if (savedNumber)
        *savedNumber = saved.id;
    return count;
}

AuditStamp SetBillAudited(Session &session, BillKind kind, const QString &billNumber, bool audited)
{
    const BillKindInfo &info = billKindInfo(kind);
    // today is read once, so the returned stamp and the stored CheckDate name the same day. The
    // stored value is midnight of that day in kDateFormat; the stamp holds only the day.
    const QDate today = QDate::currentDate();
    AuditStamp stamp{session.values.operatorName, today.toString(QStringLiteral("yyyy-MM-dd"))};
    QSqlQuery q = session.book().exec(
        QStringLiteral("UPDATE %1 SET IsCheck = ?,CheckOperator = ?,CheckDate = ? WHERE (ID = ?)")
            .arg(checkedName(info.headerTable)),
        {audited ? 1 : 0, textOrEmpty(stamp.operatorName),
         QDateTime(today, QTime(0, 0)).toString(kDateFormat), billNumber});
    // No affected row means no header has this number. This function opens no Transaction of its
    // own.
    if (q.numRowsAffected() == 0)
        throw Refusal(RefusalReason::Missing, QStringLiteral("当前单据已经不存在。"));
    return stamp;
}

QString CopyBillAsNew(Session &session, BillKind sourceKind, const QString &sourceNumber, BillKind targetKind,
                      const QDateTime &now)
{
    const BillKindInfo &source = billKindInfo(sourceKind);
    Connection &book = session.book();
    Transaction transaction(book);
    // Only the sale-to-return copy checks the audit flag; every other copy goes ahead whatever the
    // source's state.
    if (sourceKind == BillKind::Sale && targetKind == BillKind::CustomerReturn &&
        IsBillAudited(book, source.headerTable, sourceNumber))
        throw Refusal(RefusalReason::Audited, QStringLiteral("当前单据已经审核过,不能进行退货操作。"));
    const QString number = NewBillNumber(book, targetKind, now);
    // Working lines left behind under a number that is free again must not join the copy.
    book.exec(QStringLiteral("DELETE FROM PRODVIEW WHERE SID = ?"), {number});
    // The source's stored lines, found by its kind's key column, become working lines under the
    // new number.
    LoadWorkingLines(session, source.lineTable, source.keyColumn, sourceNumber, number);
    transaction.commit();
    return number;
}

QString BillSaveLogText(BillKind kind, const QString &billNumber, double lineCount)
{
    // The line count is printed with two decimals, so 3 becomes "3.00".
    return billKindInfo(kind).saveLogText.arg(billNumber, QString::number(lineCount, 'f', 2));
}

} // namespace quorlin
