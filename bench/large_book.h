#pragma once

#include "base/interaction.h"
#include "data/session.h"
#include "silent_interaction.h"

#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>
#include <string>

namespace quorlin {

// The book of the list benchmarks: 100,000 products, one variant each, stocked in three depots (300,000
// stock rows) and filed in 120 categories (20 top-level ones with 5 below each, 1,000 products in each
// lower one), with the print configuration of an installed program. Made once per run.
class LargeBenchBook
{
public:
    static constexpr int Products = 100000;
    static constexpr int Depots = 3;
    static constexpr int TopCategories = 20;
    static constexpr int SubCategories = 5; // below each top-level category

    static LargeBenchBook &instance();

    Session &session() { return *m_session; }
    std::string file() const { return m_file.toStdString(); }
    QString fileName() const { return m_file; }

private:
    LargeBenchBook();
    static void fill(Connection &book);

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    QString m_file;
};

// The floor of reading a statement: prepared through the SQLite C API on its own read-only connection,
// `values` bound in order (integers, numbers, texts), stepped through `rows` rows (every row when < 0)
// reading every column. Returns the seconds it took.
double RawStepSeconds(const std::string &file, const QString &sql, const QVariantList &values, int rows);

// Fills the book with `bills` purchase bills of 10 lines each over its 100,000 products, from 500
// suppliers, a bill every five minutes from 2024-01-01 (supplier "供应商12" matches 11 of them; one bill
// in 20 is remarked "加急"), then analyses and checkpoints the book.
void FillBenchBills(Connection &book, int bills);

class GridModel;
// The floor of what a grid reads to show its list: the statement that counts it and computes its footers
// (for a list longer than a page), then its rows: the first page and one row more of a long list, every
// row of a list read whole (`everyRow`: every row of either).
double ListFloorSeconds(const std::string &file, const GridModel &model, bool everyRow = false);

} // namespace quorlin
