/*
 * Describes the four partner kinds (clients, suppliers, employees, depots) as static tables of
 * columns, captions and editors, and uses those descriptions to load, save, delete and list
 * partner rows. partnerKindInfo is the single source every other function reads, so the column
 * lists in LoadPartner, SavePartner and PartnerListQuery all follow the order and names set in the
 * four *Info builders. Saving and deleting each run inside one Transaction, so the default check
 * and the reference check see the same state as the write that follows. Deletion is refused as a
 * whole when any chosen row is still referenced by bills, transfers, stock or count rows.
 */
#include "partners.h"

#include "data/bill_kinds.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "data/shared_queries.h"
#include "data/transaction.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_queries.h"

#include <QDateTime>
#include <QSqlQuery>

namespace quorlin {

namespace {

// Builds a field with no pick-list source. The column name is read as Latin-1 and the label as
// UTF-8 because only the label holds Chinese text.
PartnerField text(const char *column, const char *label, PartnerEditor editor = PartnerEditor::Text)
{
    return PartnerField{QString::fromLatin1(column), QString::fromUtf8(label), editor, {}, {}};
}

// Builds a PickList field. `section` and `item` name where its choices come from, e.g. "客户信息" /
// "性别" for a client's Sex.
PartnerField pick(const char *column, const char *label, const char *section, const char *item)
{
    return PartnerField{QString::fromLatin1(column), QString::fromUtf8(label), PartnerEditor::PickList,
                        QString::fromUtf8(section), QString::fromUtf8(item)};
}

PartnerKindInfo clientInfo()
{
    PartnerKindInfo i{};
    i.kind = PartnerKind::Client;
    i.table = QStringLiteral("CLIENT");
    i.nameColumn = QStringLiteral("Name");
    i.noun = QStringLiteral("客户");
    i.browseClass = QStringLiteral("TFClient");
    i.browseCaption = QStringLiteral("客户");
    i.dialogClass = QStringLiteral("TFClientInfo");
    i.dialogCaption = QStringLiteral("客户信息");
    i.defaultCaption = QStringLiteral("默认");
    i.fields = {text("Name", "姓名"),
                pick("Sex", "性别", "客户信息", "性别"),
                text("Mobile", "手机"),
                text("Tel", "电话"),
                text("QQ", "QQ"),
                text("Fax", "传真"),
                text("RegisterDate", "登记日期", PartnerEditor::DateTime),
                text("Post", "邮编"),
                text("Comp", "单位名称"),
                text("Address", "地址"),
                text("Email", "邮箱"),
                text("Web", "网址", PartnerEditor::Hyperlink),
                text("WoNumber", "旺旺"),
                text("Remark", "备注", PartnerEditor::Memo)};
    // The columns in falseColumns are written as 0 on every save, new or updated, so a saved
    // client always has IsSelect 0.
    i.falseColumns = {QStringLiteral("IsSelect")};
    i.tags = clienttags::Browse;
    i.selectGuarded = true;
    i.refreshGuarded = true;
    i.inPlaceEditing = true;
    i.printSection = QStringLiteral("客户汇总");
    i.printTag = producttags::Print;
    i.designTag = producttags::SetPrint;
    i.reportsMissing = true;
    return i;
}

PartnerKindInfo supplierInfo()
{
    PartnerKindInfo i{};
    i.kind = PartnerKind::Supplier;
    i.table = QStringLiteral("PROVIDE");
    i.nameColumn = QStringLiteral("PName");
    i.noun = QStringLiteral("供应商");
    i.browseClass = QStringLiteral("TFProvide");
    i.browseCaption = QStringLiteral("供应商");
    i.dialogClass = QStringLiteral("TFProvideInfo");
    i.dialogCaption = QStringLiteral("供应商信息");
    i.defaultCaption = QStringLiteral("默认");
    i.fields = {text("PName", "供应商"),
                text("PMName", "联系人"),
                text("PMob", "手机"),
                text("PTel", "电话"),
                text("PFax", "传真"),
                text("PQQ", "QQ"),
                text("PPost", "邮编"),
                text("PAddress", "地址"),
                text("PEmail", "邮箱"),
                text("PWeb", "网址", PartnerEditor::Hyperlink),
                text("PRemark", "备注", PartnerEditor::Memo)};
    // The name "IsSelete" is used as it stands; it must match the PROVIDE column exactly, because
    // SavePartner passes it through checkedName.
    i.falseColumns = {QStringLiteral("IsSelete")};
    i.tags = providetags::Browse;
    i.refreshGuarded = true;
    i.inPlaceEditing = true;
    i.printSection = QStringLiteral("供应商汇总");
    i.printTag = salelisttags::Print;
    i.designTag = salelisttags::SetPrint;
    return i;
}

PartnerKindInfo employeeInfo()
{
    PartnerKindInfo i{};
    i.kind = PartnerKind::Employee;
    i.table = QStringLiteral("EMPLOYEE");
    i.nameColumn = QStringLiteral("Name");
    i.noun = QStringLiteral("员工");
    i.browseClass = QStringLiteral("TFEmployee");
    i.browseCaption = QStringLiteral("员工");
    i.dialogClass = QStringLiteral("TFEmployeeInfo");
    i.dialogCaption = QStringLiteral("员工信息");
    i.defaultCaption = QStringLiteral("默认");
    i.fields = {text("Name", "姓名"),
                pick("Department", "部门", "员工信息", "部门"),
                pick("Duty", "职务", "员工信息", "职务"),
                text("Tel", "联系电话"),
                text("Address", "联系地址"),
                text("Remark", "备注", PartnerEditor::Memo)};
    // Employees clear two columns on each save: IsSelect and HideFlag.
    i.falseColumns = {QStringLiteral("IsSelect"), QStringLiteral("HideFlag")};
    i.tags = employeetags::Browse;
    i.refreshGuarded = true;
    return i;
}

PartnerKindInfo depotInfo()
{
    PartnerKindInfo i{};
    i.kind = PartnerKind::Depot;
    i.table = QStringLiteral("DEPOT");
    i.nameColumn = QStringLiteral("Name");
    i.noun = QStringLiteral("仓库");
    i.browseClass = QStringLiteral("TFDepot");
    i.browseCaption = QStringLiteral("仓库");
    i.dialogClass = QStringLiteral("TFDepotInfo");
    i.dialogCaption = QStringLiteral("仓库信息");
    i.defaultCaption = QStringLiteral("默认仓库");
    // Depots set no falseColumns, so SavePartner writes only the fields given and IsDefault.
    i.fields = {text("Name", "仓库名称"), text("Man", "负责人"), text("Tel", "联系电话"),
                text("Address", "仓库地址"), text("Remark", "备注", PartnerEditor::Memo)};
    i.tags = depottags::Browse;
    i.selectGuarded = true;
    i.hasAdvancedDelete = true;
    return i;
}

// Something that refers to a partner row: rows of `table` whose column (any of `columns`) holds its ID.
struct Reference
{
    // The table whose rows may hold the partner's ID.
    QString table;
    // Any one of these columns matching counts the row once; a depot transfer matches on either
    // its out or its in depot.
    QStringList columns;
    QString what; // "销售单"
    QString unit; // "张" for bills, "条" for stock and count rows
};

// Maps a bill kind to the noun used in refusal messages. CustomerReturn breaks out of the switch
// and any value not listed also falls through, so both yield "客户退货单".
QString billNoun(BillKind kind)
{
    switch (kind) {
    case BillKind::Purchase:
        return QStringLiteral("采购单");
    case BillKind::PurchaseReturn:
        return QStringLiteral("采购退货单");
    case BillKind::Sale:
        return QStringLiteral("销售单");
    case BillKind::CustomerReturn:
        break;
    }
    return QStringLiteral("客户退货单");
}

// Lists where a partner's ID can appear. For each bill kind, clients are matched through the
// partner column of non-purchase bills and suppliers through that of purchase bills. Employees and
// depots are matched through the fixed EmployeeID and DepotID columns of every bill header. An
// empty column means the bill kind does not apply.
QList<Reference> referencesOf(PartnerKind kind)
{
    const QString sheet = QStringLiteral("张");
    QList<Reference> refs;
    for (BillKind bill : AllBillKinds) {
        const BillKindInfo &info = billKindInfo(bill);
        QString column;
        switch (kind) {
        case PartnerKind::Client:
            column = info.isPurchaseKind() ? QString() : info.partnerColumn;
            break;
        case PartnerKind::Supplier:
            column = info.isPurchaseKind() ? info.partnerColumn : QString();
            break;
        case PartnerKind::Employee:
            column = QStringLiteral("EmployeeID");
            break;
        case PartnerKind::Depot:
            column = QStringLiteral("DepotID");
            break;
        }
        if (!column.isEmpty())
            refs << Reference{info.headerTable, {column}, billNoun(bill), sheet};
    }
    // Transfers and the stock and count tables are not bill kinds, so they are added by hand. For
    // a depot this gives one transfer reference that tests both DepotOutID and DepotInID.
    const QString transfers = QString::fromLatin1(TransferHeaderTable);
    if (kind == PartnerKind::Employee)
        refs << Reference{transfers, {QStringLiteral("EmployeeID")}, QStringLiteral("调拨单"), sheet};
    if (kind == PartnerKind::Depot) {
        refs << Reference{transfers,
                          {QStringLiteral("DepotOutID"), QStringLiteral("DepotInID")},
                          QStringLiteral("调拨单"),
                          sheet};
        refs << Reference{QStringLiteral("DEPOTPROD"),
                          {QStringLiteral("DepotID")},
                          QStringLiteral("库存记录"),
                          QStringLiteral("条")};
        refs << Reference{QStringLiteral("DEPOTCHECK"),
                          {QStringLiteral("DepotID")},
                          QStringLiteral("盘点记录"),
                          QStringLiteral("条")};
    }
    return refs;
}

// Returns a pointer into info.fields. It stays valid because the infos array in partnerKindInfo is
// static and never changes.
const PartnerField *fieldOf(const PartnerKindInfo &info, const QString &column)
{
    for (const PartnerField &f : info.fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

// Converts an edited value to what the column stores. For DateTime fields, an invalid or null
// value becomes a null string (SQL NULL), a QDateTime is formatted as "yyyy-MM-dd HH:mm:ss", and a
// QDate becomes its midnight, ending in "00:00:00". For other fields a null string is stored as ""
// rather than NULL.
QVariant storedValue(const PartnerField &field, const QVariant &value)
{
    if (field.editor == PartnerEditor::DateTime) {
        if (!value.isValid() || value.isNull())
            return QVariant(QMetaType::fromType<QString>());
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toString();
    }
    const QString t = value.toString();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace

const PartnerKindInfo &partnerKindInfo(PartnerKind kind)
{
    // Built once on first use. It is indexed by the enum's integer value, so the array order must
    // stay Client, Supplier, Employee, Depot to match PartnerKind.
    static const PartnerKindInfo infos[] = {clientInfo(), supplierInfo(), employeeInfo(), depotInfo()};
    return infos[static_cast<int>(kind)];
}

std::optional<PartnerKind> PartnerKindOfTable(const QString &table)
{
    // Table names compare without regard to case, so "client" and "CLIENT" both give
    // PartnerKind::Client. Any other table gives nullopt.
    for (PartnerKind kind : AllPartnerKinds)
        if (partnerKindInfo(kind).table.compare(table, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

std::optional<QVariantMap> LoadPartner(Connection &book, PartnerKind kind, int id)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    // ID and IsDefault are always selected first, so field i is read at result index i + 2.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("IsDefault")};
    for (const PartnerField &f : info.fields)
        columns << checkedName(f.column);
    QSqlQuery q = book.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                                .arg(columns.join(QLatin1Char(',')), checkedName(info.table)),
                            {id});
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    row.insert(QStringLiteral("ID"), q.value(0).toInt());
    row.insert(QStringLiteral("IsDefault"), q.value(1).toInt() != 0);
    for (qsizetype i = 0; i < info.fields.size(); ++i) {
        const PartnerField &f = info.fields.at(i);
        const QVariant v = q.value(int(i) + 2);
        // DateTime columns are stored as text and parsed back with the same format storedValue
        // writes. A NULL cell gives a null QDateTime; a NULL text cell gives a null QString.
        if (f.editor == PartnerEditor::DateTime)
            row.insert(f.column, v.isNull() ? QVariant(QMetaType::fromType<QDateTime>())
                                            : QVariant(QDateTime::fromString(
                                                  v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        else
            row.insert(f.column, v.isNull() ? QString() : v.toString());
    }
    return row;
}

bool PartnerDefaultTaken(Connection &book, PartnerKind kind, int id)
{
    return OtherDefaultExists(book, partnerKindInfo(kind).table, id);
}

int SavePartner(Connection &book, PartnerKind kind, int id, const QVariantMap &values, bool isDefault)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    QStringList columns;
    QVariantList bound;
    // Every key in `values` must name one of the kind's fields. An unknown key throws before the
    // transaction opens, so nothing is written.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const PartnerField *field = fieldOf(info, it.key());
        if (!field)
            throw DbError(QStringLiteral("无效的表名或字段名"), {}, it.key());
        columns << checkedName(field->column);
        bound << storedValue(*field, it.value());
    }
    // The order of `columns` and `bound` must stay in step, since both the INSERT and the UPDATE
    // bind them by position. For a client saved with {Name, Tel} the columns are Name, Tel,
    // IsDefault, IsSelect.
    columns << QStringLiteral("IsDefault");
    bound << (isDefault ? 1 : 0);
    for (const QString &column : info.falseColumns) {
        columns << checkedName(column);
        bound << 0;
    }

    // The transaction is opened before the default check, so the check and the write happen
    // together.
    Transaction t(book);
    // Only a save that sets IsDefault is tested. Clearing the default is never refused.
    if (isDefault && PartnerDefaultTaken(book, kind, id))
        throw Refusal(RefusalReason::Invalid, QString::fromUtf8(partnertexts::OneDefault));
    const QString table = checkedName(info.table);
    // An id of 0 means a new row; the database assigns its key and that key is returned.
    if (id == 0) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const int newId = book.insertReturningKey(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(table, columns.join(QLatin1Char(',')),
                                                           marks.join(QLatin1Char(','))),
                                                  bound)
                              .toInt();
        t.commit();
        return newId;
    }
    QStringList sets;
    for (const QString &column : columns)
        sets << column + QStringLiteral(" = ?");
    // The id is appended last to fill the WHERE placeholder after all the SET values.
    bound << id;
    QSqlQuery q = book.exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table, sets.join(QStringLiteral(", "))), bound);
    // When no row has this id, 0 is returned and the transaction is left uncommitted.
    if (q.numRowsAffected() <= 0)
        return 0;
    t.commit();
    return id;
}

// Returns an empty string when no id is referenced. Otherwise it returns one line per referenced
// partner, joined with CRLF, e.g. 仓库“A”已有 3 张调拨单、2 条库存记录，不能删除。 Each reference is counted with its
// own query, and the id is bound once per tested column.
QString PartnerDeleteRefusal(Connection &book, PartnerKind kind, const QList<int> &ids)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    const QList<Reference> refs = referencesOf(kind);
    QStringList lines;
    for (int id : ids) {
        QStringList parts;
        for (const Reference &ref : refs) {
            QStringList tests;
            QVariantList values;
            for (const QString &column : ref.columns) {
                tests << QStringLiteral("(%1 = ?)").arg(checkedName(column));
                values << id;
            }
            const int count =
                book.scalar(QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE %2")
                                .arg(checkedName(ref.table), tests.join(QStringLiteral(" OR "))),
                            values)
                    .toInt();
            if (count > 0)
                parts << QStringLiteral("%1 %2%3").arg(count).arg(ref.unit, ref.what);
        }
        if (parts.isEmpty())
            continue;
        // The name is looked up only for partners that are refused, so unreferenced ids cost no
        // extra query.
        const QString name = LookupColumnByID(book, info.table, info.nameColumn, id);
        lines << QStringLiteral("%1“%2”已有 %3，不能删除。")
                     .arg(info.noun, name, parts.join(QStringLiteral("、")));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void DeletePartners(Connection &book, PartnerKind kind, const QList<int> &ids)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    Transaction t(book);
    // The check runs inside the delete's transaction. If any id is referenced, the whole batch is
    // refused and no row is deleted, even the unreferenced ones.
    const QString refusal = PartnerDeleteRefusal(book, kind, ids);
    if (!refusal.isEmpty())
        throw Refusal(RefusalReason::Invalid, refusal);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(checkedName(info.table));
    for (int id : ids)
        book.exec(sql, {id});
    t.commit();
}

ListQuery PartnerListQuery(Connection &book, PartnerKind kind, const QString &searchText)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    ListQuery query;
    query.sql = QStringLiteral("SELECT * FROM %1").arg(checkedName(info.table));
    SearchOptions options;
    options.valueType = ValueType::Text;
    // The search text is turned into a WHERE condition for this table. It is wrapped in
    // parentheses so that its own ORs cannot mix with anything appended later, and its values are
    // bound in placeholder order.
    const SearchCondition search = GetSeachWhere(book, info.table, searchText, options);
    if (!search.isEmpty()) {
        query.sql += QStringLiteral(" WHERE (%1)").arg(search.sql);
        query.values = search.values;
    }
    query.order = GetOrderBySQL(book, info.table);
    return query;
}

} // namespace quorlin
