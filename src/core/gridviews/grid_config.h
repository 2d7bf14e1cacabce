#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// The grid view configuration of an account book. VIEWCFG holds one row per grid key (its column
// TableName, e.g. "PRODUCT", "STOCKLIST") and field; every data grid, its sort menu, keyword search,
// print aliases and the labels of edit dialogs are built from the rows of one key. The rows come with
// the template book (resources/sql/book_views.sql); the program only reads them and writes back widths,
// positions, the sort field and the flags of the column settings.
//
// Every operation takes the account-book connection and runs its own short statements; nothing is
// cached, so a change made in the settings shows the next time a grid is built. Keys and field names
// are bound values; the flag columns written come from code constants only.

// DisplayFormat: the editor and display kind of a column or card row. Codes not listed (0, 1, 7, ...)
// are plain text.
namespace DisplayFormat {
inline constexpr int Combo = 2;      // drop-down text box (dictionary lists)
inline constexpr int Date = 3;       // date editor
inline constexpr int Number = 4;     // calculator editor: quantities, shown with PNum decimals
inline constexpr int Currency = 5;   // money, shown with MoneyFormat (app/money_format.h)
inline constexpr int Picture = 6;    // JPEG picture, read-only; the card view's first row
inline constexpr int Memo = 8;       // multi-line text
inline constexpr int CheckBox = 9;   // flag
inline constexpr int Time = 10;      // hours and minutes
inline constexpr int LargeText = 11; // text with a pop-up memo editor
} // namespace DisplayFormat

// ValueType: what the keyword search does with a field. Text fields are matched with LIKE; the
// windows search text fields only. 0 marks pictures and flags, which are never searched.
namespace ValueType {
inline constexpr int Text = 1;
inline constexpr int Quantity = 4;
inline constexpr int Money = 5;
} // namespace ValueType

// Footer summary of a column (FKind when IsFooter is set).
enum class FooterKind {
    None,
    Sum,     // 1
    Minimum, // 2
    Maximum, // 3
    Count,   // 4
    Average, // 5
};

// A stored width below this is raised to it when the column is made (0 and 39 give 40).
inline constexpr int MinColumnWidth = 40;

// The key column of a grid is the one bound to exactly this field name; a grid whose rows have none
// gets an added hidden key column with the caption "编号".
inline constexpr auto KeyFieldName = "ID";
inline constexpr auto AddedKeyCaption = "编号";

// Text fields sort in pinyin order, except dates, times and codes (…ID: they keep code order, and with it
// their index); numbers as they are.
inline bool SortsAsText(const QString &fieldName, int valueType, int displayFormat)
{
    return valueType == ValueType::Text && displayFormat != DisplayFormat::Date &&
           displayFormat != DisplayFormat::Time && !fieldName.endsWith(QLatin1String("ID"));
}

// One VIEWCFG row. Members carry the column names; NULLs read as 0, false or empty text.
struct FieldConfig
{
    int id = 0;
    QString tableName;    // the grid key
    QString oldFieldName; // the field of the grid's data set
    QString displayName;  // caption: header, card row, sort item, print alias, dialog label
    QString defaultDisplayName;
    int displayWidth = 0;
    int displayFormat = 0; // DisplayFormat codes
    int valueType = 0;     // ValueType codes
    QString fFormat;       // footer format, Delphi-style: "共0条", "0.00", "￥,0.00"; empty = none
    int fKind = 0;         // footer kind, see FooterKind
    int viewTaxis = 0;     // column position, 0-based as written back
    int orderTaxis = 0;
    int seachTaxis = 0;
    bool isDisplay = false;     // the user has hidden the column ("是否隐藏")
    bool isHide = false;        // switched off everywhere (system settings "隐藏字段")
    bool isHideDisplay = false; // column made but never visible; never offered in any setting
    bool isSeach = false;       // searched by the keyword search
    bool isSeachView = false;   // not offered in the search settings
    bool isAgain = false;       // carried into the next product by "保存并新增类似"
    bool isAgainView = false;   // not offered in the add-similar settings
    bool isOrder = false;       // the sort field of its key
    bool isAsc = false;         // sort descending (the name says the opposite)
    bool isFooter = false;
    bool isModify = false; // editable in place

    // The field gets a grid column: not hidden by the user, not switched off.
    bool hasColumn() const { return !isDisplay && !isHide; }
    // The column can be seen.
    bool isVisible() const { return hasColumn() && !isHideDisplay; }
    // Bound to the key field (exact spelling, as the grid compares it).
    bool isKey() const { return oldFieldName == QLatin1String(KeyFieldName); }
    bool isPicture() const { return displayFormat == DisplayFormat::Picture; }
    bool isMoney() const { return displayFormat == DisplayFormat::Currency; }
    bool isNumeric() const { return valueType == ValueType::Quantity || valueType == ValueType::Money; }
    // Sorted in the order Chinese readers expect (Dialect::textOrder): see SortsAsText.
    bool sortsAsText() const { return SortsAsText(oldFieldName, valueType, displayFormat); }
    // The width a column is made with.
    int columnWidth() const { return displayWidth < MinColumnWidth ? MinColumnWidth : displayWidth; }
    // The footer summary: None unless IsFooter is set and FKind is 1 to 5.
    FooterKind footerKind() const;
    // The display format of the footer: none when FFormat is empty, the money format for money columns
    // (MoneyFormat(HNum), e.g. "￥,0.00;￥-,0.00"), FFormat otherwise.
    QString footerFormat(const QString &moneyFormat) const;
};

// The rows a grid is built from: every row of the key except those switched off (IsHide), in column
// order (ViewTaxis, then the order the rows were made). Rows the user hid (IsDisplay) are included so
// that the caller sees the whole layout; hasColumn() tells which get a column. A key without rows
// gives an empty list. Throws DbError.
QList<FieldConfig> LoadGridConfig(Connection &book, const QString &key);

// Every row of the key, switched-off ones included, in the same order. Throws DbError.
QList<FieldConfig> LoadAllFieldConfigs(Connection &book, const QString &key);

// Field names and captions of every row of a key (hidden ones included), as two parallel lists in the
// order the rows were made: the source of print aliases and of edit-dialog labels.
struct FieldAliases
{
    QStringList fields;
    QStringList captions;

    // The caption of a dialog label: CaptionForField (letter case ignored, JustifyCaption applied);
    // empty when the field has no row.
    QString labelFor(const QString &field) const;
    // The print alias of a field: the caption of its first row (letter case ignored), or the field
    // name itself when it has none.
    QString aliasFor(const QString &field) const;
    // The alias list of a report data set: "field=alias" for each field of the data set, in its order.
    QStringList aliasLines(const QStringList &dataSetFields) const;
};
FieldAliases LoadFieldAliases(Connection &book, const QString &key);

// True when the field's row (letter case ignored) is switched off (IsHide); false when it has none.
// Edit dialogs disable or hide the editor and its label then. Throws DbError.
bool IsFieldHidden(Connection &book, const QString &key, const QString &field);

// Write-back of the layout after the user resized or moved columns. Fields without a row (the added
// key column) change nothing; rows of fields that have no column keep their values. Field names are
// matched ignoring letter case. Errors are swallowed: the result is false and nothing is changed
// (the positions and the widths of one call are one transaction).
bool SaveColumnWidth(Connection &book, const QString &key, const QString &field, int width);
bool SaveColumnWidths(Connection &book, const QString &key, const QList<QPair<QString, int>> &fieldWidths);
// Writes ViewTaxis 0, 1, 2, ... for the fields in their new order (hidden key columns included, as
// they stand in the grid).
bool SaveColumnPositions(Connection &book, const QString &key, const QStringList &fieldsInOrder);

// The three flags of the column settings dialog.
enum class ViewFlag {
    Display, // IsDisplay: ticked = column hidden
    Seach,   // IsSeach: ticked = searched
    Again,   // IsAgain: ticked = carried over by "保存并新增类似"
};
// The modes of the column settings dialog (the legacy numbers), one per flag.
enum class ColumnSettingsMode {
    Grid = 1,       // "表格设置", IsDisplay: "设置表格" of the lists
    Search = 2,     // "查找设置", IsSeach: "设置查询" of the lists
    AddSimilar = 3, // "添加类似设置", IsAgain: "设置类似内容" of the product dialog
};
ViewFlag ViewFlagOfMode(ColumnSettingsMode mode);

// The rows the column settings dialog offers in the mode of `flag`, in column order:
//  Display: not hidden-display, not switched off; Seach: the same and offered for search (IsSeachView
//  not set); Again: offered for add-similar (IsAgainView not set). Throws DbError.
QList<FieldConfig> LoadSettingsRows(Connection &book, const QString &key, ViewFlag flag);

// Ticks or clears the flag of one row (by VIEWCFG.ID). Throws DbError.
void SetViewFlag(Connection &book, int rowId, ViewFlag flag, bool value);

// "全选" / "清空": sets the flag on every row of the key that is not hidden-display, also rows the
// dialog does not offer (switched off, or not offered in the mode). Throws DbError.
void SetViewFlagForAll(Connection &book, const QString &key, ViewFlag flag, bool value);

// VIEWNAME: the page name of each grid key, shown by the system settings.
struct GridPage
{
    int id = 0;
    QString name;        // the grid key
    QString newName;     // page name shown
    QString defaultName; // page name as delivered
};
// In ID order. Throws DbError.
QList<GridPage> LoadGridPages(Connection &book);
// The shown page name of a key; empty when it has none. Throws DbError.
QString GridPageName(Connection &book, const QString &key);

} // namespace quorlin
