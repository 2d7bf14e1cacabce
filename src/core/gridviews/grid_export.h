#pragma once

#include "data/progress.h"
#include "grid_config.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace quorlin {

// Export of a grid's rows to a file: every row of the grid's query, its visible columns, the captions
// as the header row. Three formats, chosen by the file's suffix:
//   .xlsx  a real workbook: numbers as numbers, money as numbers with the money format, dates as dates;
//   .html  a UTF-8 page holding one table, values as the grid shows them;
//   .txt   tab-separated UTF-8 text, captions first, numbers without grouping or currency sign.

enum class ExportFormat { Xlsx, Html, Text };

// What a column holds, which decides how a value is written.
enum class ExportKind {
    Text,   // as text; a value that is a number in the database is still written as a number to .xlsx
    Number, // quantities: `decimals` fixed decimals
    Money,  // money: `decimals` decimals, "￥1,234.50" in .html
    Date,   // ISO date-time text, written as an Excel date
    Time,   // hours and minutes
    Flag,   // "是" / "否"
};

// The kind of a configured column (pictures are not exported; see ExportableColumn).
ExportKind ExportKindOf(const FieldConfig &field);
// Whether a visible column goes into an export: every one but pictures.
bool ExportableColumn(const FieldConfig &field);

struct ExportColumn
{
    QString caption;
    ExportKind kind = ExportKind::Text;
    int decimals = 2; // money: HNum; quantities: PNum
    int width = 0;    // the grid column's width in pixels; 0 lets the writer choose
};

// Gives the next row (one value per column) and true, or false when there are no more rows. Rows are
// read once, in order, so a caller can stream them from a query without holding them all.
using ExportRowReader = std::function<bool(QVariantList &row)>;

// The format of a file name by its suffix (letter case ignored); nullopt for any other suffix.
std::optional<ExportFormat> ExportFormatOfFile(const QString &fileName);
// The filter of the export's save dialog: "Excel 文件 (*.xlsx);;网页文件 (*.html *.htm);;文本文件 (*.txt)".
QString ExportFileFilter();
// The file name with the suffix of the chosen filter appended when it has none of the three.
QString ExportFileName(const QString &fileName, const QString &selectedFilter = {});

// Writes the rows to the file in the format. False when the file cannot be created or written;
// `error` then says why (the text starts with "不能创建导出输出文件"). The rows go to a new file beside
// the chosen one, which takes the chosen name only once it is complete: a failure or a cancel leaves
// no partial file and an existing file as it was. `progress` hears of every row written, of
// `rowCount` (the caller's count of the rows; more rows than that raise the total); when the user
// cancels, Cancelled is thrown.
bool ExportRows(ExportFormat format, const QString &fileName, const QList<ExportColumn> &columns,
                const ExportRowReader &next, QString *error = nullptr, Progress &progress = NoProgress(),
                qint64 rowCount = 0);
// The same for rows held in memory.
bool ExportRows(ExportFormat format, const QString &fileName, const QList<ExportColumn> &columns,
                const QList<QVariantList> &rows, QString *error = nullptr);

// The message of a failed export.
inline constexpr auto ExportFailedText = "不能创建导出输出文件";

// A value as the .html export and the grid show it: money "￥1,234.50", quantities with their decimals,
// flags "是"/"否", dates as stored.
QString ExportDisplayText(const QVariant &value, const ExportColumn &column);

} // namespace quorlin
