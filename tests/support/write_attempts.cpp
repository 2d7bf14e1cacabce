/*
 * Builds a small book through the fixture: two depots, an employee, one product with two variants,
 * two saved purchases and a sale. It then stages the unsaved input each write needs and returns
 * one named closure per write. The closures capture the session by reference and the headers,
 * transfer, count ids and sheet by value, so the fixture must outlive the returned list. Working
 * lines are cleared before the new bill's and the edited sale's lines are added, so only the lines
 * added here are pending when a save runs.
 */
#include "write_attempts.h"

#include "basic/import_service.h"
#include "bill_helpers.h"
#include "bills/bill_numbers.h"
#include "data/refusal.h"
#include "inventory/stock_count.h"
#include "inventory/transfer_service.h"

namespace quorlin::test {

QList<WriteAttempt> PrepareWriteAttempts(BookFixture &fixture)
{
    Session &session = fixture.session();
    const int depot = fixture.addDepot(QStringLiteral("总仓"));
    const int shop = fixture.addDepot(QStringLiteral("门店"));
    const int employee = fixture.addEmployee(QStringLiteral("经办"));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"), QStringLiteral("C001"));
    const QString shirt = fixture.addVariant(product, QStringLiteral("M"));
    const QString coat = fixture.addVariant(product, QStringLiteral("L"));

    // Every bill is dated from this one morning and spaced a minute apart: the purchases at +0 s
    // and +60 s, the sale at +120 s and the new bill at +180 s.
    const QDateTime early(QDate(2026, 1, 5), QTime(8, 0));
    // This purchase stocks the depot with 100 of one variant and 50 of the other before the sale,
    // the transfer and the count draw on them.
    SaveBill(fixture, BillKind::Purchase, MakeHeader(fixture, BillKind::Purchase, depot, early),
             {Line(shirt, 100, M("10.00")), Line(coat, 50, M("30.00"))});
    const BillHeader toDelete = MakeHeader(fixture, BillKind::Purchase, depot, early.addSecs(60));
    SaveBill(fixture, BillKind::Purchase, toDelete, {Line(shirt, 5, M("12.00"))});
    const BillHeader sale = MakeHeader(fixture, BillKind::Sale, depot, early.addSecs(120));
    SaveBill(fixture, BillKind::Sale, sale, {Line(shirt, 3, M("25.00"))});

    // The new bill's and the edited sale's working lines, as their windows hold them.
    ClearWorkingLines(fixture.book());
    BillHeader fresh = MakeHeader(fixture, BillKind::Purchase, depot, early.addSecs(180));
    QList<BillLine> many;
    // i % 2 alternates the two variants and 1 + i % 7 cycles the quantity from 1 to 7; for example
    // i = 3 gives shirt with 4, and i = 8 gives coat with 2.
    for (int i = 0; i < 200; ++i)
        many << Line(i % 2 ? shirt : coat, 1 + i % 7, M("9.50"));
    AddWorkingLines(session, fresh.id, many);
    AddWorkingLines(session, sale.id, {Line(shirt, 4, M("26.00")), Line(coat, 1, M("60.00"))});

    TransferHeader transfer;
    // The number is drawn for a time four minutes after the first bill, while the transfer's own
    // date stays at that first moment.
    transfer.id = NewTransferNumber(fixture.book(), early.addSecs(240));
    transfer.date = early;
    transfer.depotOutId = depot;
    transfer.depotInId = shop;
    transfer.employeeId = employee;
    AddTransferLine(session, transfer.id, shirt, 6, M("10.00"));
    AddTransferLine(session, transfer.id, coat, 2, M("30.00"));

    // AddCountLine's results are kept so the apply step names exactly these two count lines.
    const QList<int> counts{AddCountLine(session, shirt, depot, 77), AddCountLine(session, coat, depot, 33)};

    SheetData sheet;
    sheet.header = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("备注")};
    sheet.columnCount = 3;
    for (int i = 0; i < 300; ++i)
        sheet.rows.append({QStringLiteral("IMP%1").arg(i), QStringLiteral("导入商品%1").arg(i),
                           QStringLiteral("备注").repeated(20)});

    // Each entry pairs a readable name with a closure, and only the session is captured by
    // reference.
    return {
        {QStringLiteral("save a new bill"),
         [&session, fresh] { SaveNewBill(session, BillKind::Purchase, fresh); }},
        {QStringLiteral("edit a bill"), [&session, sale] { SaveEditedBill(session, BillKind::Sale, sale); }},
        {QStringLiteral("delete a bill"),
         [&session, id = toDelete.id] { DeleteBill(session, BillKind::Purchase, id); }},
        {QStringLiteral("save a transfer"), [&session, transfer] { SaveTransfer(session, transfer); }},
        {QStringLiteral("apply a count"),
         [&session, depot, counts] { ApplyStockCounts(session, depot, counts); }},
        {QStringLiteral("import products"),
         [&session, sheet] {
             Connection &book = session.book();
             ImportMapping mapping(ImportSourcesOf(sheet),
                                   LoadImportTargets(book, QStringLiteral("PRODUCT")));
             // autoMap matches the sheet's header columns to the product import targets before the
             // import runs.
             mapping.autoMap();
             const ImportResult result = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping,
                                                     session.settings.hnum, session.settings.pnum);
             // An import that stops reports through its result instead of throwing, so it is
             // turned into a Refusal carrying the import's message, as the other attempts throw.
             if (!result.completed)
                 throw Refusal(RefusalReason::Invalid, result.message);
         }},
        {QStringLiteral("audit a bill"),
         [&session, id = sale.id] { SetBillAudited(session, BillKind::Sale, id, false); }},
    };
}

} // namespace quorlin::test
