#include "data/reader_pool.h"

#include "data/connection.h"
#include "data/db_error.h"

#include <QCoreApplication>
#include <QString>
#include <vector>

namespace quorlin {

namespace {

// Two lists open at once is the common case (bills above, their lines below).
constexpr std::size_t KeptReaders = 4;

std::vector<std::unique_ptr<Connection>> &kept()
{
    static std::vector<std::unique_ptr<Connection>> readers;
    static const bool cleared = [] {
        // Closed while Qt's database drivers are still there.
        qAddPostRoutine([] { kept().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return readers;
}

} // namespace

std::unique_ptr<Connection> TakeReader(const Connection &book)
{
    static quint64 serial = 0;
    if (const auto server = book.server()) {
        auto &readers = kept();
        for (auto it = readers.begin(); it != readers.end(); ++it) {
            if ((*it)->server() != server || (*it)->serverPassword() != book.serverPassword())
                continue;
            std::unique_ptr<Connection> reader = std::move(*it);
            readers.erase(it);
            if (reader->execQuiet(QStringLiteral("SELECT 1")))
                return reader;
            break; // the server went away meanwhile: a new connection finds out whether it is back
        }
    }
    auto reader = std::make_unique<Connection>(QStringLiteral("GridReader%1").arg(++serial));
    try {
        if (const auto server = book.server())
            reader->openServer(*server, book.serverPassword());
        else
            reader->openReadOnly(book.fileName());
    } catch (const DbError &) {
        return nullptr;
    }
    return reader;
}

void ReturnReader(std::unique_ptr<Connection> reader)
{
    if (!reader || !reader->isServer() || reader->inSnapshot() || reader->transactionDepth() > 0)
        return;
    auto &readers = kept();
    if (readers.size() >= KeptReaders)
        readers.erase(readers.begin());
    readers.push_back(std::move(reader));
}

} // namespace quorlin
