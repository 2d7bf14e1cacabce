/*
 * Saves the four list bills of one kind, making the depot and two variants on the first call and
 * reusing those of an earlier call when given. Partners are looked up by name and made only when
 * missing, so repeated names share a row per partner table.
 */
#include "bill_list_book.h"

#include "bill_helpers.h"
#include "bills/bill_numbers.h"

namespace quorlin::test {

namespace {

int partnerOf(BookFixture &fixture, BillKind kind, const QString &name)
{
    const bool supplier = billKindInfo(kind).isPurchaseKind();
    const QVariant id =
        fixture.book().scalar(supplier ? QStringLiteral("SELECT ID FROM PROVIDE WHERE PName = ?")
                                       : QStringLiteral("SELECT ID FROM CLIENT WHERE Name = ?"),
                              {name});
    // A null or absent ID means no partner of that name yet, so one is added; the three 利达 bills
    // therefore share a row.
    return id.isValid() && !id.isNull() ? id.toInt() : AddPartner(fixture, kind, name);
}

} // namespace

ListBills AddListBills(BookFixture &fixture, BillKind kind, const ListBills *shared)
{
    ListBills bills;
    // Only depot and variants are copied; numbers and dates always start empty for this kind.
    if (shared) {
        bills.depot = shared->depot;
        bills.shirt = shared->shirt;
        bills.bread = shared->bread;
    } else {
        bills.depot = fixture.addDepot(QStringLiteral("东仓"));
        bills.shirt = fixture.addVariant(fixture.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001")),
                                         QStringLiteral("M"));
        bills.bread = fixture.addVariant(fixture.addProduct(QStringLiteral("面包"), QStringLiteral("A002")));
    }
    struct Bill
    {
        QDateTime date;
        const char *partner;
        const char *remark;
        QList<BillLine> lines;
    };
    const QList<Bill> table = {
        {QDateTime(QDate(2026, 11, 30), QTime(12, 0)), "利达", "50%折扣", {Line(bills.bread, 4, M("1.00"))}},
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0)),
         "华强'_供应",
         "首单",
         {Line(bills.shirt, 2, M("5.00")), Line(bills.bread, 1, M("3.00"))}},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)), "利达", "", {Line(bills.shirt, 1, M("6.00"))}},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), "利达", "次日", {Line(bills.bread, 1, M("2.00"))}},
    };
    // Numbers a minute apart per kind, so the kinds never share one.
    const QDateTime numbered(QDate(2026, 12, 14), QTime(10 + int(kind), 0));
    // Bill i is numbered i seconds past the kind's hour: kind value 2 and bill 3 give 12:00:03.
    for (int i = 0; i < table.size(); ++i) {
        const Bill &bill = table.at(i);
        BillHeader header = MakeHeader(fixture, kind, bills.depot, numbered.addSecs(i));
        // MakeHeader has already added its default partner; that row stays in the book while the
        // header points at the named partner.
        header.partnerId = partnerOf(fixture, kind, QString::fromUtf8(bill.partner));
        // Date and remark replace MakeHeader's fixed ones after numbering, so the number comes
        // from the numbering time, not the bill date.
        header.date = bill.date;
        header.remark = QString::fromUtf8(bill.remark);
        SaveBill(fixture, kind, header, bill.lines);
        // Appended in table order, so index i of numbers and dates is bill i.
        bills.numbers << header.id;
        bills.dates << bill.date;
    }
    return bills;
}

} // namespace quorlin::test
