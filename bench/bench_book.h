#pragma once

#include "data/bill_kinds.h"
#include "data/session.h"
#include "raw_sqlite.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace quorlin {

// The book the benchmarks work on: a demo book of 10,000 products (about 30,000 variants) in 3 depots
// with a year of history, made once per run in a temporary folder, and a byte-for-byte copy of it for
// the raw SQLite floor.
class BenchBook
{
public:
    static BenchBook &instance();
    static void release();

    Session &session() { return *m_session; }
    std::string rawFile() const { return m_rawFile.toStdString(); }

    struct Variant
    {
        QString id;
        std::string rawId;
        double price = 0;     // purchase price
        double salePrice = 0; // shelf price
    };
    const std::vector<Variant> &variants() const { return m_variants; }
    int depotId() const { return m_depotId; }
    int supplierId() const { return m_supplierId; }
    int clientId() const { return m_clientId; }
    int employeeId() const { return m_employeeId; }

    // A time no bill of the book has yet, one second later at each call, so every new bill number is free.
    QDateTime nextBillTime();

private:
    BenchBook();

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    QString m_rawFile;
    std::vector<Variant> m_variants;
    int m_depotId = 0;
    int m_supplierId = 0;
    int m_clientId = 0;
    int m_employeeId = 0;
    QDateTime m_clock;
};

// A bill kind as the raw floor names its tables.
RawBook::Kind RawKind(BillKind kind);

} // namespace quorlin
