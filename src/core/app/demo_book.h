#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace quorlin {

class Progress;
class Session;

// A demo book is a freshly made account book filled with a plausible year of a small clothing, shoe,
// bag, household and phone-accessory business: depots, partners, employees, a category tree, products
// with their variants, and a time-ordered history of bills, transfers, edits, deletions, audits and
// one stock count at the end. Everything that moves stock goes through the same services as the
// windows, so the book is what those windows would have left behind. The same seed gives the same
// book (variant GUIDs aside, which the variant service draws itself).
struct DemoOptions
{
    int products = 200;
    int bills = 500; // purchases, returns, sales and transfers saved (deleted ones included)
    quint32 seed = 1;
};

struct DemoReport
{
    QString operatorName;
    int depots = 0;
    int suppliers = 0;
    int clients = 0;
    int employees = 0;
    int categories = 0;
    int products = 0;
    int variants = 0;

    // Documents saved, each counted once when it was first saved.
    int purchases = 0;
    int purchaseReturns = 0;
    int sales = 0;
    int customerReturns = 0;
    int transfers = 0;
    int lines = 0; // lines of every saved document, as first saved

    int edited = 0;  // bills saved again with changed lines or depot
    int deleted = 0; // bills deleted from their list (stock moved back)
    int audited = 0; // bills marked audited

    int countDepotId = 0;     // the depot counted at the end
    int countLines = 0;       // count lines entered and applied
    int countDifferences = 0; // of those, lines whose counted quantity differed from the book

    QDate firstDay;
    QDate lastDay;

    int documents() const { return purchases + purchaseReturns + sales + customerReturns + transfers; }
};

// Fills the open, empty account book of the session. Writes under the session's operator name, or
// "演示" when none is set. Refused (Refusal) for a book that already holds products, partners, depots
// or bills; a failing statement throws DbError. The work is committed in batches, so a failure leaves
// the batches before it in place: the caller should discard the book then. `progress` receives short
// texts on the way ("商品 500/2000", "单据 1000/5000").
DemoReport FillDemoBook(Session &session, const DemoOptions &options,
                        std::function<void(QString)> progress = {});
// The same, counting the products and bills made (of options.products + options.bills) and stopping
// with Cancelled when the user cancels.
DemoReport FillDemoBook(Session &session, const DemoOptions &options, Progress &progress);

// Makes the account book `bookName` in the session's program folder (its login database open), lists
// it, opens it on the session's book connection under `creator` and fills it. A failure or a cancel
// (NewBookError, DbError, Refusal, Cancelled) leaves no book behind: a half-filled one is closed and
// deleted with its list entry before the exception goes on. Returns the book's file.
QString MakeDemoBook(Session &session, const QString &bookName, const QString &creator,
                     const DemoOptions &options, Progress &progress, DemoReport &report);

} // namespace quorlin
