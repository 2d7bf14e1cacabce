#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// The dictionary (DICT): pick-list values grouped by section (SortName) and item (SortSmName). Sections
// and items exist only while some value carries them; the drop-downs of the edit dialogs offer the
// values of one item in Taxis order and still accept any typed text.

// The dictionary's sections and items used by the edit dialogs.
namespace dictkeys {
inline constexpr auto ProductSection = "商品信息";
inline constexpr auto ProductSpec = "全部规格";
inline constexpr auto ProductColor = "全部颜色";
inline constexpr auto ProductUnit = "单位";
inline constexpr auto ProductTrademark = "品牌";
inline constexpr auto ProductFactory = "生产厂商";
inline constexpr auto ClientSection = "客户信息";
inline constexpr auto ClientSex = "性别";
inline constexpr auto EmployeeSection = "员工信息";
inline constexpr auto EmployeeDepartment = "部门";
inline constexpr auto EmployeeDuty = "职务";
} // namespace dictkeys

// The values of one pick list in Taxis order (then in the order they were added). Throws DbError.
QStringList FillPickList(Connection &book, const QString &section, const QString &item);

// The pick list of a grid field's drop-down: section and item, empty when the field has none ("Unit"
// gives 商品信息/单位, "Sex" 客户信息/性别, ...; letter case and an alias prefix such as "P." are ignored).
struct PickListSource
{
    QString section;
    QString item;
    bool isEmpty() const { return section.isEmpty(); }
};
PickListSource PickListSourceOf(const QString &field);

// One section of the dictionary tree with its items, each in the order of first appearance.
struct DictSection
{
    QString name;
    QStringList items;
};

// The tree of the dictionary window: sections in the order of first appearance, and under each its
// items in the order of first appearance (rows read in ID order). Throws DbError.
QList<DictSection> LoadDictTree(Connection &book);

// One value of the dictionary window's list, with its row.
struct DictValue
{
    int id = 0;
    QString content;
};

// The values of one item in Taxis order. Throws DbError.
QList<DictValue> LoadDictValues(Connection &book, const QString &section, const QString &item);

// Adds a value (trimmed) to an item and returns its new row ID, so the window can edit or delete it at
// once. A blank value, or an empty section or item, adds nothing and gives 0. Throws DbError.
int AddDictValue(Connection &book, const QString &section, const QString &item, const QString &content);

// Replaces the text of a value (trimmed). A blank text changes nothing; false then, or when the row
// no longer exists. Throws DbError.
bool UpdateDictValue(Connection &book, int id, const QString &content);

// Deletes the values, all or none. Throws DbError.
void DeleteDictValues(Connection &book, const QList<int> &ids);

} // namespace quorlin
