#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace quorlin {

// The floor under the program's own saving: the same statements on the same kind of book, straight through
// the SQLite C API with prepared statements in one transaction, no Qt and no savepoints. What the program
// takes beyond this is the price of its layers.
class RawBook
{
public:
    explicit RawBook(const std::string &file);
    ~RawBook();
    RawBook(const RawBook &) = delete;
    RawBook &operator=(const RawBook &) = delete;

    struct Line
    {
        std::string variantId;
        double amount = 0;
        double price = 0;
    };

    // A bill kind by its tables, as the program's bill kinds name them.
    struct Kind
    {
        std::string headerTable;   // "STOCK"
        std::string lineTable;     // "STOCKPROD"
        std::string keyColumn;     // "StockID"
        std::string dateColumn;    // "StockDate"
        std::string partnerColumn; // "ProvideID"
        std::string externalColumn;
        bool in = true;           // stock goes into the depot
        bool atPrice = true;      // value moves at the line price, else at the row's cost
        std::string logText;      // log line, the bill number appended
        std::string partnerTable; // "PROVIDE"
        std::string partnerName;  // "PName"
    };

    // The connection's own scratch tables, as the program makes them after the login.
    void openScratchTables();
    // Untimed preparation, as a bill window does before the save.
    void clearWorkingLines();
    void addWorkingLines(const std::string &billNumber, const std::vector<Line> &lines);
    // Saving a new bill: check, header, stored lines, posting, line count and log, in one transaction.
    void saveNewBill(const Kind &kind, const std::string &billNumber, const std::string &date, int depotId,
                     int partnerId, int employeeId);

    // Opening a saved bill in its window: the grid's columns, the pick lists, the header with its names,
    // the stored lines copied to working lines (one transaction), every row of the grid's statement
    // (`gridSelect` with the bill number as its one value) and the count of the working lines.
    void openSavedBill(const Kind &kind, const std::string &billNumber, const std::string &gridKey,
                       const std::string &gridSelect);
    // Saving it again: the check, the header updated, the stored lines reversed in the old depot and
    // replaced by the working lines, which are posted, the count and the log, in one transaction.
    void saveEditedBill(const Kind &kind, const std::string &billNumber, const std::string &date, int depotId,
                        int partnerId, int employeeId);

    void addCountLines(int depotId, const std::vector<Line> &lines);
    void deleteDepotCountLines(int depotId);
    // Applying the counts of one depot in one transaction.
    void applyCounts(int depotId);

private:
    struct Working
    {
        std::string variantId;
        double amount, price, total;
    };
    std::vector<Working> readWorkingLines(const std::string &billNumber);
    void checkWorkingLines(const std::string &billNumber);
    void storeWorkingLines(const Kind &kind, const std::string &billNumber,
                           const std::vector<Working> &working);
    void postLines(const Kind &kind, const std::string &billNumber, int depotId, bool in);
    void countAndLog(const Kind &kind, const std::string &billNumber);

    sqlite3_stmt *statement(const std::string &sql);
    void exec(const std::string &sql);
    void step(sqlite3_stmt *s);
    void fail(const std::string &what) const;

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
};

} // namespace quorlin
