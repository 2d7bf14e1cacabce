#pragma once

#include "data/right_tags.h"
#include "gridviews/list_query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace quorlin {

class Connection;

// Clients, suppliers, employees and depots: four tables of one shape (an integer ID assigned by the
// database, a name column, free text columns and an IsDefault flag of which at most one row is set),
// kept in four browse windows and four edit dialogs that differ only by what this descriptor says.

enum class PartnerKind { Client, Supplier, Employee, Depot };

inline constexpr PartnerKind AllPartnerKinds[] = {PartnerKind::Client, PartnerKind::Supplier,
                                                  PartnerKind::Employee, PartnerKind::Depot};

// What a browse window of a kind is for (the legacy numbers): browsing, or picking one row for a bill.
enum class PartnerBrowseMode { Browse = 0, Picker = 30 };

// The modes of a kind's edit dialog (the legacy numbers).
enum class PartnerDialogMode { New = 1, Edit = 2 };

namespace partnertexts {
inline constexpr auto OneDefault = "默认只能有一个。请先去掉原先的默认";
inline constexpr auto Missing = "当前没有数据可以显示。";
inline constexpr auto DeleteQuestion = "真的要执行删除操作吗?此操作不可恢复!";
inline constexpr auto SearchHint = "请输入查询关键字";
inline constexpr auto ImportQuestion =
    "导入数据之前，请最好作一下数据的备份，\r\n\r\n以免导入误操作导致数据错乱。"
    "\r\n\r\n暂不进行导入操作，先去备份，选择是。\r\n";
} // namespace partnertexts

// The editor a dialog uses for a column.
enum class PartnerEditor {
    Text,
    PickList,  // drop-down filled from the dictionary (dictSection, dictItem); any text is accepted
    DateTime,  // stored as "yyyy-MM-dd HH:mm:ss"
    Hyperlink, // web address
    Memo,      // several lines
};

struct PartnerField
{
    QString column;
    QString label; // the label caption; the dialog takes the current one from VIEWCFG when it has a row
    PartnerEditor editor = PartnerEditor::Text;
    QString dictSection;
    QString dictItem;
};

struct PartnerKindInfo
{
    PartnerKind kind;
    QString table;              // also the grid key and the import table: "CLIENT"
    QString nameColumn;         // what pickers return and bills show: "Name", or "PName" for suppliers
    QString noun;               // "客户": names a row in refusals
    QString browseClass;        // "TFClient"
    QString browseCaption;      // "客户"
    QString dialogClass;        // "TFClientInfo"
    QString dialogCaption;      // "客户信息"
    QString defaultCaption;     // the default check box: "默认", "默认仓库"
    QList<PartnerField> fields; // in the dialog's order, IsDefault not included
    QStringList falseColumns;   // written 0 by every save of the dialog
    PartnerRightsTags tags;
    bool selectGuarded = false;
    bool refreshGuarded = false;
    bool inPlaceEditing = false;
    QString printSection;           // section of the print kinds; empty: no print submenu
    RightTag printTag;              // printing from the print submenu
    RightTag designTag;             // changing and configuring its templates
    bool reportsMissing = false;    // editing a vanished row shows partnertexts::Missing and closes
    bool hasAdvancedDelete = false; // "高级删除" shown without behaviour (depots)
};

const PartnerKindInfo &partnerKindInfo(PartnerKind kind);
// The kind whose table is `table` (letter case ignored).
std::optional<PartnerKind> PartnerKindOfTable(const QString &table);

// The row's descriptor columns, "ID" and "IsDefault" (as bool), or nothing when it does not exist.
// Date columns come as QDateTime. Throws DbError.
std::optional<QVariantMap> LoadPartner(Connection &book, PartnerKind kind, int id);

// True when a row other than `id` is the default. Throws DbError.
bool PartnerDefaultTaken(Connection &book, PartnerKind kind, int id);

// Saves a new row (id 0; returns its new ID) or an edited one (returns id; 0 and nothing written when
// it no longer exists). `values` holds descriptor columns only (others are refused with DbError);
// columns not in it are left as they are (new rows: database defaults). Texts are stored as typed,
// dates (QDateTime, QDate or text) as "yyyy-MM-dd HH:mm:ss". IsDefault is set from `isDefault` and
// the kind's false columns are written 0. A second default is refused (Refusal, partnertexts::OneDefault)
// before anything is written. Throws DbError.
int SavePartner(Connection &book, PartnerKind kind, int id, const QVariantMap &values, bool isDefault);

// Why the rows may not be deleted: one line per row that bills, transfers, stock or counts refer to,
// naming the row and what refers to it ("客户“张三”已有 2 张销售单、1 张客户退货单，不能删除。");
// empty text when all may go. Throws DbError.
QString PartnerDeleteRefusal(Connection &book, PartnerKind kind, const QList<int> &ids);

// Deletes the rows, all or none: refused (Refusal with PartnerDeleteRefusal's text) when any is
// referred to. Throws DbError.
void DeletePartners(Connection &book, PartnerKind kind, const QList<int> &ids);

// The browse list: every row, or those the keyword search finds, sorted by the key's sort field.
// Throws DbError.
ListQuery PartnerListQuery(Connection &book, PartnerKind kind, const QString &searchText = {});

} // namespace quorlin
