#pragma once

#include "basic/spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quorlin {

class Progress;

class Connection;

// Import of basic data from the first sheet of a workbook: the header cells are the source fields,
// the VIEWCFG rows of the table's grid key are the targets, each target takes at most one source
// column, and every data row becomes one new table row.

namespace importtexts {
inline constexpr auto Caption = "导入窗口";
inline constexpr auto PathLabel = "文件路径：";
inline constexpr auto SourceHeading = "外部字段名";
inline constexpr auto SourceNameColumn = "字段名";
inline constexpr auto SourceIndexColumn = "索引号";
inline constexpr auto TargetHeading = "映射内部字段名";
inline constexpr auto TargetNameColumn = "本地字段名";
inline constexpr auto TargetSourceColumn = "映射字段名";
inline constexpr auto MappingHint =
    "映射方法如下：\r\n从左侧的源文件字段名列表中点住左键拖动，放入\r\n右侧合适的目标字段中。"
    "把右侧项目中的字段名从\r\n右边拖到左边，则将其从字段映射中删除。";
inline constexpr auto FileFilter = "电子表格 (*.xls *.xlsx *.csv);;Microsoft Office2003 Excel (*.xls);;Excel "
                                   "工作簿 (*.xlsx);;CSV 文件 (*.csv)";
inline constexpr auto UnmappedQuestion =
    "还有字段没有映射到相应的内部字段名。\r\n\r\n没有映射的字段将不会被导入。"
    "\r\n\r\n是否要重新操作映射字段。";
// "%1": the number of rows imported.
inline constexpr auto Success = "成功导入 %1 记录";
// The user pressed 取消 while the rows were written: the import was rolled back as a whole.
inline constexpr auto Cancelled = "导入已取消，没有导入任何记录。";
inline constexpr auto ProgressCaption = "导入数据";
inline constexpr auto ProgressText = "正在导入数据，请稍候……";
// "%1": the number of data rows whose product number is already in the book. "是" imports them again,
// "否" (preselected) skips them.
inline constexpr auto ExistingNumbersQuestion =
    "有 %1 条记录的商品编号已在账套中，再次导入会产生重复的商品。\r\n\r\n是否仍然导入这些记录？"
    "\r\n是：仍然导入；否：跳过这些记录。";
// "%1": the number of rows skipped.
inline constexpr auto Skipped = "跳过 %1 条商品编号已在账套中的记录。";
// "%1": the names, joined with "、".
inline constexpr auto UnknownCategories = "以下商品类别没有对应的分组，商品未归入其中：%1";
// "%1": sheet row, "%2": the target's caption, "%3": the cell as text.
inline constexpr auto BadValue = "第%1行的“%2”数据格式不正确：“%3”。";
// "%1": sheet row.
inline constexpr auto SecondDefault = "第%1行：默认只能有一个。请先去掉原先的默认";
// "%1": sheet row, "%2": what the database said.
inline constexpr auto RowFailed = "第%1行无法导入：%2";
// "%1": the number of rows imported before the failing one.
inline constexpr auto Stopped = "导入已停止，此前的 %1 条记录已导入。";
inline constexpr auto NothingMapped = "没有任何字段映射到内部字段名，无法导入。请先映射字段。";
inline constexpr auto NoDataRows = "工作表中只有标题行，没有可导入的数据。";
} // namespace importtexts

// How a target's text is checked and stored.
enum class ImportFieldKind {
    Text,     // stored as the cell's text
    Date,     // a date or date and time: "yyyy-MM-dd HH:mm:ss"
    Quantity, // a number, written with the quantity decimals
    Money,    // a number (a leading ￥ and thousands separators allowed), written with the money decimals
    Flag,     // 1/0, 是/否, true/false, yes/no, y/n, √/×
};

// One source field: a non-empty header cell.
struct ImportSource
{
    QString header; // trimmed
    int column = 0; // 0-based
};

// One target field with its mapping.
struct ImportTarget
{
    QString field;   // OldFieldName
    QString caption; // DisplayName
    ImportFieldKind kind = ImportFieldKind::Text;
    QString sourceHeader; // empty when unmapped
    int sourceColumn = -1;

    bool isMapped() const { return sourceColumn >= 0; }
};

// The tables that can be imported: PRODUCT (each row gets a new GUID ID) and the four partner tables
// (the database numbers the rows).
bool IsImportableTable(const QString &table);

// The targets of a table: the rows of its grid key that are not hidden-display, in column order,
// leaving out pictures and fields the table does not have. Throws DbError.
QList<ImportTarget> LoadImportTargets(Connection &book, const QString &table);

// The source fields of a sheet: one per non-empty header cell, in column order.
QList<ImportSource> ImportSourcesOf(const SheetData &sheet);

// The two lists of the import window. A source is either in the source list or mapped to exactly one
// target, never both; every change keeps it so.
class ImportMapping
{
public:
    ImportMapping() = default;
    ImportMapping(QList<ImportSource> sources, QList<ImportTarget> targets);

    const QList<ImportSource> &sources() const { return m_sources; }
    const QList<ImportTarget> &targets() const { return m_targets; }

    // "自动映射": each target in order takes the first listed source whose header equals its caption
    // (exactly) or its field name (letter case ignored). A target already mapped that finds a match
    // gives its previous source back to the end of the list. Returns the number of targets mapped.
    int autoMap();
    // Dragging source `sourceIndex` onto target `targetIndex`: the target's previous source returns to
    // the end of the list. False for an index out of range.
    bool mapSource(int sourceIndex, int targetIndex);
    // Dragging a mapped target back: its source returns to the end of the list. False when unmapped.
    bool unmapTarget(int targetIndex);
    // "取消映射": every mapped target in order gives its source back.
    void clear();

    // Sources left unmapped: the window asks importtexts::UnmappedQuestion before importing.
    bool hasUnmappedSources() const { return !m_sources.isEmpty(); }
    int mappedCount() const;

private:
    QList<ImportSource> m_sources;
    QList<ImportTarget> m_targets;
};

struct ImportResult
{
    int imported = 0;
    bool completed = false; // every data row was imported
    int failedSheetRow = 0; // the sheet row (from 1, header = 1) that stopped the import; 0 when none
    QString failedField;    // its target field, when a value did not fit
    QString message;        // importtexts::Success, or why the import stopped or did not start
    // Rows passed over because their product number was in the book (ExistingRows::Skip).
    int skipped = 0;
    // The category names of imported products that no category has, each once.
    QStringList unknownCategories;
};

// What a product import does with the rows whose product number (NewID) is already in the book.
enum class ExistingRows { Import, Skip };

// The data rows of a product import whose product number is already a product's number in the book
// (an import stopped by a bad row and run again would add them a second time). 0 for the other tables
// and when the number is not mapped. Throws DbError.
int CountExistingProductRows(Connection &book, const QString &table, const SheetData &sheet,
                             const ImportMapping &mapping);

// Called after each data row with the rows done and the number of data rows, so the window can move
// its progress bar and repaint.
using ImportProgress = std::function<void(int done, int total)>;

// Appends one table row per data row (rows whose cells are all empty are passed over): the mapped
// cells converted to their field's kind, an empty cell as NULL, IsSelect and IsDel 0 (IsDel only when
// not mapped), and for products a new GUID ID. Each row is checked before it is written and written
// whole (a product filed in categories under a savepoint of its own) within one transaction that is committed
// at the end or when a row stops the import: a value that does not fit its field (or a second default
// partner) stops the import, the rows before it stay and the failing row is not written. Nothing is written
// when no target is mapped or the sheet has no data row. Throws DbError only for failures outside the rows
// (the transaction itself). A product is filed in the existing categories its category text (SortView) names,
// and the text keeps only those names; the others are listed in the result. With ExistingRows::Skip the rows
// that CountExistingProductRows counts are passed over. The message ends with the skipped rows and the
// unknown category names, when there are any.
// `progress` hears of every data row done (of the data rows); when the user cancels, the whole import
// is rolled back, the rows before included, and Cancelled is thrown.
ImportResult ImportSheet(Connection &book, const QString &table, const SheetData &sheet,
                         const ImportMapping &mapping, int hnum, int pnum, Progress &progress,
                         ExistingRows existing = ExistingRows::Import);
ImportResult ImportSheet(Connection &book, const QString &table, const SheetData &sheet,
                         const ImportMapping &mapping, int hnum, int pnum,
                         const ImportProgress &progress = {}, ExistingRows existing = ExistingRows::Import);

} // namespace quorlin
