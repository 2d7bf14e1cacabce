#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace quorlin::test {

class BookFixture;

// The writes a user makes, each prepared the way its window prepares it (working lines entered, transfer
// lines picked, counts typed) and ready to be tried while something stops the book from being written.
// Each attempt throws what the service throws; an import that stops throws a Refusal with its message.
// An attempt may be tried again after it failed; after it succeeded it has done its work.
struct WriteAttempt
{
    QString name;
    std::function<void()> attempt;
};

// Stocks a depot, saves a sale to edit and a purchase to delete, and prepares one attempt of each
// kind: saving a new bill of 200 lines, editing the sale, deleting the purchase, saving a transfer,
// applying a count, importing 300 products, auditing a bill (a write of one statement).
QList<WriteAttempt> PrepareWriteAttempts(BookFixture &fixture);

} // namespace quorlin::test
