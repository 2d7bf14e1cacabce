#pragma once

#include "bills/bill_service.h"
#include "bills/stock_posting.h"
#include "bills/working_lines.h"
#include "book_fixture.h"
#include "data/bill_kinds.h"
#include "refusals.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorlin::test {

// Every row of every table of the book, as text, table by table in rowid order: two snapshots are equal
// exactly when the book's contents are.
QStringList BookSnapshot(Connection &book);

// A supplier or client row for bills of `kind`; returns its ID.
int AddPartner(BookFixture &fixture, BillKind kind, const QString &name = QStringLiteral("伙伴"));

// A header with the given depot, a partner of the kind and an employee made for it, numbered with the
// kind's next number (at `now` when given).
BillHeader MakeHeader(BookFixture &fixture, BillKind kind, int depotId, const QDateTime &now = {});

// A line of `amount` at `price` with its new-line total.
BillLine Line(const QString &variantId, double amount, Money price);

// Files the lines as working lines of the header's bill and saves it as a new bill.
double SaveBill(BookFixture &fixture, BillKind kind, const BillHeader &header, const QList<BillLine> &lines);

// The stock row of a depot and variant as stored, if any.
std::optional<StockFigures> StockOf(BookFixture &fixture, int depotId, const QString &variantId);
// The number of stock rows of a depot and variant.
int StockRowCount(BookFixture &fixture, int depotId, const QString &variantId);

// Money from a decimal text, for readable test tables: M("5.00").
Money M(const char *text);

} // namespace quorlin::test
