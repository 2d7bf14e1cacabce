/*
 * Runs the bill saving, bill opening and stock counting of the program as plain SQLite C API calls
 * on one existing book file. Every statement comes from a cache keyed by its SQL text. Each public
 * operation opens its own BEGIN IMMEDIATE transaction and commits it. A bill's lines move from the
 * connection's temporary PRODVIEW table into the kind's line table, and are then posted into
 * DEPOTPROD one stock row per line. openScratchTables must run first, and addWorkingLines (or
 * openSavedBill) must fill PRODVIEW before any save.
 */
#include "raw_sqlite.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace quorlin {

namespace {

// Reads a column as UTF-8 text. A NULL column gives an empty string rather than a null pointer.
std::string text(sqlite3_stmt *s, int column)
{
    const unsigned char *value = sqlite3_column_text(s, column);
    return value ? std::string(reinterpret_cast<const char *>(value)) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as "" or concatenated log text
// can be bound safely.
void bindText(sqlite3_stmt *s, int index, const std::string &value)
{
    sqlite3_bind_text(s, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

double round4(double value)
{
    return std::nearbyint(value * 10000.0) / 10000.0;
}

// Local wall-clock time as "YYYY-MM-DD HH:MM:SS". The 19 characters and the terminator fit the
// 32-byte buffer.
std::string nowText()
{
    char buffer[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

} // namespace

// Opens without SQLITE_OPEN_CREATE, so the book file must already exist; a missing file throws
// through fail.
RawBook::RawBook(const std::string &file)
{
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("open " + file);
    // The program's own settings: a saved bill survives a power cut.
    exec("PRAGMA busy_timeout = 5000");
    // busy_timeout waits up to 5000 ms for another connection's lock instead of failing at once.
    // WAL with FULL sync makes each COMMIT durable.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = FULL");
}

// Every cached statement is finalized before closing. sqlite3_close refuses to close a connection
// that still has unfinalized statements.
RawBook::~RawBook()
{
    for (auto &entry : m_statements)
        sqlite3_finalize(entry.second);
    sqlite3_close(m_db);
}

// Every failure throws, carrying the connection's latest SQLite error text after `what`.
void RawBook::fail(const std::string &what) const
{
    throw std::runtime_error(what + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database"));
}

// Prepares each distinct SQL text once and keeps the handle in m_statements, which owns it until
// the destructor. Because the same text returns the same handle, a caller must finish or reset a
// read before requesting that text again. This is why the readers here collect their rows into
// vectors before writing.
sqlite3_stmt *RawBook::statement(const std::string &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            fail(sql);
        it = m_statements.emplace(sql, s).first;
    }
    // Resetting and clearing bindings on every hand-out means a caller starts with no leftover row
    // position and with every parameter NULL.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
}

// Runs a statement to completion, discarding any rows. With sqlite3_prepare_v2, the reset returns
// the error of a failed step, so errors surface here.
void RawBook::exec(const std::string &sql)
{
    sqlite3_stmt *s = statement(sql);
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    if (sqlite3_reset(s) != SQLITE_OK)
        fail(sql);
}

// For statements that return no rows: anything but SQLITE_DONE, including a returned row, throws
// with the statement's SQL.
void RawBook::step(sqlite3_stmt *s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(sqlite3_sql(s));
    sqlite3_reset(s);
}

// PRODVIEW is a TEMP table, so it belongs to this connection alone and lives in memory. IF NOT
// EXISTS lets this run again on the same connection.
void RawBook::openScratchTables()
{
    exec("PRAGMA temp_store = MEMORY");
    exec("CREATE TEMP TABLE IF NOT EXISTS PRODVIEW (ID INTEGER PRIMARY KEY AUTOINCREMENT, SID TEXT, "
         "NewProductID TEXT, Amount REAL, Price REAL DEFAULT 0, TotalPrice REAL DEFAULT 0, Operator TEXT)");
    // Every working-line read, check and copy filters by SID, which this index serves.
    exec("CREATE INDEX IF NOT EXISTS IX_TEMP_PRODVIEW_SID ON PRODVIEW (SID)");
}

void RawBook::clearWorkingLines()
{
    exec("DELETE FROM PRODVIEW");
}

// All lines go in under one transaction. TotalPrice is derived here as round4(amount × price), so
// 3 × 1.99999 is stored as 5.99997.
void RawBook::addWorkingLines(const std::string &billNumber, const std::vector<Line> &lines)
{
    exec("BEGIN IMMEDIATE");
    for (const Line &line : lines) {
        sqlite3_stmt *s = statement("INSERT INTO PRODVIEW(SID,NewProductID,Amount,Price,TotalPrice,Operator) "
                                    "VALUES(?,?,?,?,?,?)");
        bindText(s, 1, billNumber);
        bindText(s, 2, line.variantId);
        sqlite3_bind_double(s, 3, line.amount);
        sqlite3_bind_double(s, 4, line.price);
        sqlite3_bind_double(s, 5, round4(line.amount * line.price));
        sqlite3_bind_null(s, 6);
        step(s);
    }
    exec("COMMIT");
}

void RawBook::saveNewBill(const Kind &kind, const std::string &billNumber, const std::string &date,
                          int depotId, int partnerId, int employeeId)
{
    // Everything through COMMIT is one unit. The check throws before anything is written when the
    // bill has no working lines.
    exec("BEGIN IMMEDIATE");

    checkWorkingLines(billNumber);

    // Working lines, read once: their total is the amount due.
    const std::vector<Working> working = readWorkingLines(billNumber);
    // The amount due is the sum of the working lines' already-rounded totals. It is bound as both
    // Due and Payment, so a new bill is fully paid.
    double due = 0;
    for (const Working &line : working)
        due += line.total;

    sqlite3_stmt *header =
        statement("INSERT INTO " + kind.headerTable + " (ID, " + kind.dateColumn + ", DepotID, " +
                  kind.partnerColumn + ", Due, Payment, EmployeeID, Operator, " + kind.externalColumn +
                  ", Remark, IsSelect, IsCheck) VALUES (?,?,?,?,?,?,?,?,?,?,0,0)");
    // The bound values follow the placeholder order of the column list above: ID, date, DepotID,
    // partner, Due, Payment, EmployeeID, Operator, external column, Remark.
    bindText(header, 1, billNumber);
    bindText(header, 2, date);
    sqlite3_bind_int(header, 3, depotId);
    sqlite3_bind_int(header, 4, partnerId);
    sqlite3_bind_double(header, 5, due);
    sqlite3_bind_double(header, 6, due);
    sqlite3_bind_int(header, 7, employeeId);
    bindText(header, 8, "Admin");
    bindText(header, 9, "");
    bindText(header, 10, "");
    step(header);

    storeWorkingLines(kind, billNumber, working);

    // Posting reads back the lines just stored, so it must follow storeWorkingLines.
    postLines(kind, billNumber, depotId, kind.in);

    countAndLog(kind, billNumber);
    exec("COMMIT");
}

std::vector<RawBook::Working> RawBook::readWorkingLines(const std::string &billNumber)
{
    std::vector<Working> working;
    sqlite3_stmt *read =
        statement("SELECT SID,NewProductID,COALESCE(Amount,0),Price,TotalPrice,Operator FROM PRODVIEW "
                  "WHERE SID = ? ORDER BY ID");
    bindText(read, 1, billNumber);
    while (sqlite3_step(read) == SQLITE_ROW) {
        // The columns are shifted by one because column 0 is SID. The result holds variant,
        // amount, price and total, with a NULL Amount read as 0.
        working.push_back({text(read, 1), sqlite3_column_double(read, 2), sqlite3_column_double(read, 3),
                           sqlite3_column_double(read, 4)});
    }
    sqlite3_reset(read);
    return working;
}

void RawBook::storeWorkingLines(const Kind &kind, const std::string &billNumber,
                                const std::vector<Working> &working)
{
    // The stored lines keep the working lines' own totals, with no recomputation.
    for (const Working &line : working) {
        sqlite3_stmt *insert =
            statement("INSERT INTO " + kind.lineTable + "(" + kind.keyColumn +
                      ",NewProductID,Amount,Price,TotalPrice,Operator) VALUES(?,?,?,?,?,?)");
        bindText(insert, 1, billNumber);
        bindText(insert, 2, line.variantId);
        sqlite3_bind_double(insert, 3, line.amount);
        sqlite3_bind_double(insert, 4, line.price);
        sqlite3_bind_double(insert, 5, line.total);
        sqlite3_bind_null(insert, 6);
        step(insert);
    }
}

// Posting reads the stored lines back, then changes or makes one stock row per line.
void RawBook::postLines(const Kind &kind, const std::string &billNumber, int depotId, bool in)
{
    // The stored lines are collected first so that the cached line query is reset before the
    // DEPOTPROD statements run.
    std::vector<Working> stored;
    sqlite3_stmt *lines = statement("SELECT SP.NewProductID,SP.Amount,SP.Price FROM " + kind.lineTable +
                                    " AS SP WHERE (SP." + kind.keyColumn + " = ?) ORDER BY SP.ID");
    bindText(lines, 1, billNumber);
    while (sqlite3_step(lines) == SQLITE_ROW)
        stored.push_back(
            {text(lines, 0), sqlite3_column_double(lines, 1), sqlite3_column_double(lines, 2), 0});
    sqlite3_reset(lines);
    for (const Working &line : stored) {
        sqlite3_stmt *row =
            statement("SELECT ID,COALESCE(Amount,0),COALESCE(TotalPrice,0),COALESCE(Cost,0) FROM DEPOTPROD "
                      "WHERE ((DepotID = ?) AND (NewProductID = ?))");
        sqlite3_bind_int(row, 1, depotId);
        bindText(row, 2, line.variantId);
        // An outgoing kind posts the amount negated. For example, 4 units out gives q = -4.
        const double q = in ? line.amount : -line.amount;
        if (sqlite3_step(row) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(row, 0);
            // For an existing row holding Amount 10, TotalPrice 50 and Cost 5, an at-price line of
            // 4 at 6 gives amount 14, total 74 and cost round4(74/14) = 5.2857. A kind that is not
            // at price keeps cost 5, and its total becomes 14 × 5 = 70.
            const double amount = sqlite3_column_double(row, 1) + q;
            const double oldCost = sqlite3_column_double(row, 3);
            const double total = kind.atPrice ? round4(sqlite3_column_double(row, 2) + q * line.price)
                                              : round4(amount * oldCost);
            // When the amount reaches 0, the old cost is kept, which avoids dividing by zero.
            const double cost = kind.atPrice && amount != 0 ? round4(std::fabs(total / amount)) : oldCost;
            // The read is finished before the update on the same table runs.
            sqlite3_reset(row);
            sqlite3_stmt *update =
                statement("UPDATE DEPOTPROD SET Amount = ?,TotalPrice = ?,Cost = ? WHERE ID = ?");
            sqlite3_bind_double(update, 1, amount);
            sqlite3_bind_double(update, 2, total);
            sqlite3_bind_double(update, 3, cost);
            sqlite3_bind_int64(update, 4, id);
            step(update);
        } else {
            // With no stock row yet for this depot and variant, a new row starts at q, q × price,
            // and the line price as its cost.
            sqlite3_reset(row);
            sqlite3_stmt *insert =
                statement("INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount,TotalPrice,Cost) "
                          "VALUES(?,?,?,?,?)");
            sqlite3_bind_int(insert, 1, depotId);
            bindText(insert, 2, line.variantId);
            sqlite3_bind_double(insert, 3, q);
            sqlite3_bind_double(insert, 4, round4(q * line.price));
            sqlite3_bind_double(insert, 5, line.price);
            step(insert);
        }
    }
}

void RawBook::countAndLog(const Kind &kind, const std::string &billNumber)
{
    sqlite3_stmt *count = statement("SELECT COUNT(SP.ID) AS xcount FROM " + kind.lineTable +
                                    " AS SP WHERE (SP." + kind.keyColumn + " = ?)");
    bindText(count, 1, billNumber);
    // The step result goes unchecked; COUNT always yields a row. The log remark ends with the bill
    // number, a comma and the line count, such as "…B001,10".
    sqlite3_step(count);
    const int lineCount = sqlite3_column_int(count, 0);
    sqlite3_reset(count);

    sqlite3_stmt *log = statement("INSERT INTO XLOG(Remark,Operator,WriteDate) VALUES(?,?,?)");
    bindText(log, 1, kind.logText + billNumber + "," + std::to_string(lineCount));
    bindText(log, 2, "Admin");
    bindText(log, 3, nowText());
    step(log);
}

void RawBook::checkWorkingLines(const std::string &billNumber)
{
    sqlite3_stmt *check = statement("SELECT count(*) AS xcount FROM PRODVIEW WHERE SID = ?");
    bindText(check, 1, billNumber);
    // Throws when the bill has no working lines. The statement is reset only on success.
    if (sqlite3_step(check) != SQLITE_ROW || sqlite3_column_int(check, 0) == 0)
        fail("no working lines");
    sqlite3_reset(check);
}

// Each step mirrors what the bill window reads, so its reads are done for their cost. Columns are
// fetched as text and then discarded.
void RawBook::openSavedBill(const Kind &kind, const std::string &billNumber, const std::string &gridKey,
                            const std::string &gridSelect)
{
    // The window: its grid's columns and its pick lists.
    for (const std::string &sql :
         {std::string("SELECT * FROM VIEWCFG WHERE TableName = ? ORDER BY ViewTaxis"),
          std::string("SELECT ID, Name, IsDefault FROM DEPOT ORDER BY Name, ID"),
          std::string("SELECT ID, Name, IsDefault FROM EMPLOYEE ORDER BY Name, ID")}) {
        sqlite3_stmt *s = statement(sql);
        // Only the VIEWCFG query has a parameter, and it receives gridKey. The pick-list queries
        // run unbound.
        if (sqlite3_bind_parameter_count(s) > 0)
            bindText(s, 1, gridKey);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_text(s, c);
        }
        sqlite3_reset(s);
    }
    // All working lines of the connection are dropped, not just this bill's, before its stored
    // lines are copied in.
    exec("DELETE FROM PRODVIEW");

    sqlite3_stmt *header =
        statement("SELECT ID, " + kind.dateColumn + ", DepotID, " + kind.partnerColumn +
                  ", EmployeeID, Due, Payment, Operator, " + kind.externalColumn +
                  ", Remark, IsCheck, CheckOperator, CheckDate FROM " + kind.headerTable + " WHERE (ID = ?)");
    bindText(header, 1, billNumber);
    if (sqlite3_step(header) != SQLITE_ROW)
        fail("no bill " + billNumber);
    // The ids are taken in the order partner, depot, employee, which matches the order of the name
    // queries below.
    const int ids[] = {sqlite3_column_int(header, 3), sqlite3_column_int(header, 2),
                       sqlite3_column_int(header, 4)};
    sqlite3_reset(header);
    const std::string names[] = {
        "SELECT " + kind.partnerName + " FROM " + kind.partnerTable + " WHERE ID = ?",
        "SELECT Name FROM DEPOT WHERE ID = ?", "SELECT Name FROM EMPLOYEE WHERE ID = ?"};
    for (int i = 0; i < 3; ++i) {
        sqlite3_stmt *name = statement(names[i]);
        sqlite3_bind_int(name, 1, ids[i]);
        while (sqlite3_step(name) == SQLITE_ROW)
            text(name, 0);
        sqlite3_reset(name);
    }

    // The copy runs in its own transaction. The header and name reads above it ran without one.
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt *stored = statement("SELECT NewProductID,Amount,Price,TotalPrice,Operator FROM " +
                                     kind.lineTable + " WHERE " + kind.keyColumn + " = ? ORDER BY ID");
    bindText(stored, 1, billNumber);
    std::vector<Working> lines;
    while (sqlite3_step(stored) == SQLITE_ROW)
        lines.push_back({text(stored, 0), sqlite3_column_double(stored, 1), sqlite3_column_double(stored, 2),
                         sqlite3_column_double(stored, 3)});
    sqlite3_reset(stored);
    // The stored lines are copied to PRODVIEW unchanged, totals included, as the window's working
    // lines.
    for (const Working &line : lines) {
        sqlite3_stmt *s = statement("INSERT INTO PRODVIEW(SID,NewProductID,Amount,Price,TotalPrice,Operator) "
                                    "VALUES(?,?,?,?,?,?)");
        bindText(s, 1, billNumber);
        bindText(s, 2, line.variantId);
        sqlite3_bind_double(s, 3, line.amount);
        sqlite3_bind_double(s, 4, line.price);
        sqlite3_bind_double(s, 5, line.total);
        sqlite3_bind_null(s, 6);
        step(s);
    }
    exec("COMMIT");

    // The grid reads every line; the window counts them.
    sqlite3_stmt *grid = statement(gridSelect);
    bindText(grid, 1, billNumber);
    while (sqlite3_step(grid) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(grid); ++c)
            sqlite3_column_text(grid, c);
    }
    sqlite3_reset(grid);
    checkWorkingLines(billNumber);
}

void RawBook::saveEditedBill(const Kind &kind, const std::string &billNumber, const std::string &date,
                             int depotId, int partnerId, int employeeId)
{
    exec("BEGIN IMMEDIATE");
    checkWorkingLines(billNumber);
    // The old depot is read before the header update overwrites DepotID, because the reversal must
    // hit the depot that the bill was first posted to.
    sqlite3_stmt *stored = statement("SELECT DepotID, IsCheck FROM " + kind.headerTable + " WHERE (ID = ?)");
    bindText(stored, 1, billNumber);
    if (sqlite3_step(stored) != SQLITE_ROW)
        fail("no bill " + billNumber);
    const int oldDepot = sqlite3_column_int(stored, 0);
    sqlite3_reset(stored);

    const std::vector<Working> working = readWorkingLines(billNumber);
    double due = 0;
    for (const Working &line : working)
        due += line.total;
    sqlite3_stmt *header =
        statement("UPDATE " + kind.headerTable + " SET " + kind.dateColumn + " = ?, DepotID = ?, " +
                  kind.partnerColumn + " = ?, Due = ?, Payment = ?, EmployeeID = ?, Operator = ?, " +
                  kind.externalColumn + " = ?, Remark = ?, IsSelect = 0, IsCheck = 0 WHERE (ID = ?)");
    bindText(header, 1, date);
    sqlite3_bind_int(header, 2, depotId);
    sqlite3_bind_int(header, 3, partnerId);
    sqlite3_bind_double(header, 4, due);
    sqlite3_bind_double(header, 5, due);
    sqlite3_bind_int(header, 6, employeeId);
    bindText(header, 7, "Admin");
    bindText(header, 8, "");
    bindText(header, 9, "");
    bindText(header, 10, billNumber);
    step(header);

    // The stored lines are posted with the opposite direction in the old depot, which undoes the
    // earlier posting. They must be read from the line table before the delete below removes them.
    postLines(kind, billNumber, oldDepot, !kind.in);
    sqlite3_stmt *remove = statement("DELETE FROM " + kind.lineTable + " WHERE (" + kind.keyColumn + " = ?)");
    bindText(remove, 1, billNumber);
    step(remove);
    storeWorkingLines(kind, billNumber, working);
    // The working lines now stored are posted in the new depot in the kind's own direction.
    postLines(kind, billNumber, depotId, kind.in);
    countAndLog(kind, billNumber);
    exec("COMMIT");
}

void RawBook::addCountLines(int depotId, const std::vector<Line> &lines)
{
    exec("BEGIN IMMEDIATE");
    for (const Line &line : lines) {
        sqlite3_stmt *s =
            statement("INSERT INTO DEPOTCHECK(NewProductID,CheckAmount,DepotID,Operator) VALUES(?,?,?,?)");
        bindText(s, 1, line.variantId);
        sqlite3_bind_double(s, 2, line.amount);
        sqlite3_bind_int(s, 3, depotId);
        bindText(s, 4, "Admin");
        step(s);
    }
    exec("COMMIT");
}

// Runs without an explicit transaction, so this one statement commits on its own.
void RawBook::deleteDepotCountLines(int depotId)
{
    sqlite3_stmt *s = statement("DELETE FROM DEPOTCHECK WHERE DepotID = ?");
    sqlite3_bind_int(s, 1, depotId);
    step(s);
}

void RawBook::applyCounts(int depotId)
{
    exec("BEGIN IMMEDIATE");
    struct Counted
    {
        std::string variantId;
        double amount;
    };
    std::vector<Counted> counted;
    sqlite3_stmt *read =
        statement("SELECT ID,NewProductID,COALESCE(CheckAmount,0) FROM DEPOTCHECK WHERE (DepotID = ?) "
                  "ORDER BY ID");
    sqlite3_bind_int(read, 1, depotId);
    while (sqlite3_step(read) == SQLITE_ROW)
        counted.push_back({text(read, 1), sqlite3_column_double(read, 2)});
    sqlite3_reset(read);
    // Only Amount is overwritten with the counted figure; TotalPrice and Cost are left as they
    // were. A counted variant with no DEPOTPROD row in the depot changes nothing.
    for (const Counted &line : counted) {
        sqlite3_stmt *update =
            statement("UPDATE DEPOTPROD SET Amount = ? WHERE ((DepotID = ?) AND (NewProductID = ?))");
        sqlite3_bind_double(update, 1, line.amount);
        sqlite3_bind_int(update, 2, depotId);
        bindText(update, 3, line.variantId);
        step(update);
    }
    exec("COMMIT");
}

} // namespace quorlin
