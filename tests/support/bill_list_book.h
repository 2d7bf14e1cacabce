#pragma once

#include "book_fixture.h"
#include "data/bill_kinds.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin::test {

// Four saved bills of one kind for the bill lists, in one depot "东仓" with two products, 白衬衫 (A001,
// variant M) and 面包 (A002):
//   0  2026-11-30 12:00:00  利达               remark "50%折扣"  面包 4 at 1.00
//   1  2026-12-01 00:00:00  华强'_供应          remark "首单"     白衬衫 2 at 5.00, 面包 1 at 3.00
//   2  2026-12-13 23:59:59  利达               remark ""         白衬衫 1 at 6.00
//   3  2026-12-14 00:00:00  利达               remark "次日"     面包 1 at 2.00
// Partner names and remarks hold the characters a keyword search must take literally (', %, _).
struct ListBills
{
    int depot = 0;
    QString shirt;       // the variant of 白衬衫
    QString bread;       // the variant of 面包
    QStringList numbers; // the bills above, by index
    QList<QDateTime> dates;
};

// Adds the bills of `kind` (the depot and products are made by the first call, shared by later ones).
ListBills AddListBills(BookFixture &fixture, BillKind kind, const ListBills *shared = nullptr);

} // namespace quorlin::test
