/*
 * Reads and writes the per-grid column layout kept in VIEWCFG, whose rows are grouped by TableName
 * (the grid key) and whose fields are matched by OldFieldName ignoring letter case, plus the page
 * names in VIEWNAME. Loads go through loadRows, which runs a SELECT with a fixed filter and order,
 * resolves each field's position once in a ConfigRow and turns every row into a FieldConfig with
 * fieldFrom. Width and position saves for several fields go through writeLayout, so they land
 * together or not at all; flag setters update one row by ID or every displayed row of a key.
 */
#include "grid_config.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/text_helpers.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quorlin {

namespace {

// Column order of a key; equal positions keep the order the rows were made.
const QString kOrder = QStringLiteral(" ORDER BY ViewTaxis, ID");

// The VIEWCFG fields a FieldConfig is made of. Their places in the statement's record are looked up once:
// a record and a lookup by name for every field of every row took more than reading the rows.
enum ConfigField {
    Id,
    TableName,
    OldFieldName,
    DisplayName,
    DefaultDisplayName,
    DisplayWidth,
    DisplayFormatField,
    ValueTypeField,
    FFormat,
    FKind,
    ViewTaxis,
    OrderTaxis,
    SeachTaxis,
    IsDisplay,
    IsHide,
    IsHideDisplay,
    IsSeach,
    IsSeachView,
    IsAgain,
    IsAgainView,
    IsOrder,
    IsAsc,
    IsFooter,
    IsModify,
    ConfigFieldCount
};

// Kept in the order of ConfigField: entry f is the VIEWCFG column read for enum value f, so a new
// field goes into both lists at the same place.
const char *const kConfigFields[ConfigFieldCount] = {"ID",
                                                     "TableName",
                                                     "OldFieldName",
                                                     "DisplayName",
                                                     "DefaultDisplayName",
                                                     "DisplayWidth",
                                                     "DisplayFormat",
                                                     "ValueType",
                                                     "FFormat",
                                                     "FKind",
                                                     "ViewTaxis",
                                                     "OrderTaxis",
                                                     "SeachTaxis",
                                                     "IsDisplay",
                                                     "IsHide",
                                                     "IsHideDisplay",
                                                     "IsSeach",
                                                     "IsSeachView",
                                                     "IsAgain",
                                                     "IsAgainView",
                                                     "IsOrder",
                                                     "IsAsc",
                                                     "IsFooter",
                                                     "IsModify"};

// A row of a VIEWCFG statement; a field the book lacks (IsHide in books made before it existed, until
// their upgrade) reads as empty.
class ConfigRow
{
public:
    explicit ConfigRow(const QSqlQuery &q) : m_query(q)
    {
        // The executed statement's record gives the column names before any row is fetched;
        // indexOf gives -1 for a name the table lacks.
        const QSqlRecord record = q.record();
        for (int f = 0; f < ConfigFieldCount; ++f)
            m_at[f] = record.indexOf(QLatin1String(kConfigFields[f]));
    }
    // A missing field gives an invalid value, so number() reads 0, flag() false and text() empty.
    QVariant value(ConfigField f) const { return m_at[f] < 0 ? QVariant() : m_query.value(m_at[f]); }
    int number(ConfigField f) const { return value(f).toInt(); }
    bool flag(ConfigField f) const { return value(f).toInt() != 0; }
    QString text(ConfigField f) const { return value(f).toString(); }

private:
    // Reads whatever row the query currently stands on, so one ConfigRow serves a whole loop of
    // q.next() and must not outlive the query.
    const QSqlQuery &m_query;
    int m_at[ConfigFieldCount];
};

FieldConfig fieldFrom(const ConfigRow &r)
{
    FieldConfig f;
    f.id = r.number(Id);
    f.tableName = r.text(TableName);
    f.oldFieldName = r.text(OldFieldName);
    f.displayName = r.text(DisplayName);
    f.defaultDisplayName = r.text(DefaultDisplayName);
    f.displayWidth = r.number(DisplayWidth);
    f.displayFormat = r.number(DisplayFormatField);
    f.valueType = r.number(ValueTypeField);
    f.fFormat = r.text(FFormat);
    f.fKind = r.number(FKind);
    f.viewTaxis = r.number(ViewTaxis);
    f.orderTaxis = r.number(OrderTaxis);
    f.seachTaxis = r.number(SeachTaxis);
    f.isDisplay = r.flag(IsDisplay);
    f.isHide = r.flag(IsHide);
    f.isHideDisplay = r.flag(IsHideDisplay);
    f.isSeach = r.flag(IsSeach);
    f.isSeachView = r.flag(IsSeachView);
    f.isAgain = r.flag(IsAgain);
    f.isAgainView = r.flag(IsAgainView);
    f.isOrder = r.flag(IsOrder);
    f.isAsc = r.flag(IsAsc);
    f.isFooter = r.flag(IsFooter);
    f.isModify = r.flag(IsModify);
    return f;
}

QList<FieldConfig> loadRows(Connection &book, const QString &where, const QVariantList &values)
{
    // Only the fixed filters of this file are spliced in as `where`; the key and any other values
    // are bound.
    QSqlQuery q = book.exec(QStringLiteral("SELECT * FROM VIEWCFG WHERE ") + where + kOrder, values);
    // Built once, before the first next(), so the positions are looked up once per statement.
    const ConfigRow row(q);
    QList<FieldConfig> rows;
    while (q.next())
        rows << fieldFrom(row);
    return rows;
}

QString flagColumn(ViewFlag flag)
{
    switch (flag) {
    case ViewFlag::Seach:
        return QStringLiteral("IsSeach");
    case ViewFlag::Again:
        return QStringLiteral("IsAgain");
    case ViewFlag::Display:
        break;
    }
    return QStringLiteral("IsDisplay");
}

// Runs one layout write per entry in one transaction; any failure rolls all of them back.
template <typename Each> bool writeLayout(Connection &book, qsizetype count, Each each)
{
    try {
        Transaction t(book);
        for (qsizetype i = 0; i < count; ++i) {
            // Returning early destroys the guard uncommitted, which rolls back the writes already
            // made; with no entries an empty transaction commits and the result is true.
            if (!each(i))
                return false;
        }
        t.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// TableName must match exactly while the field name ignores letter case, and every row of the key
// with that field is updated.
const QString kUpdateWidth = QStringLiteral(
    "UPDATE VIEWCFG SET DisplayWidth = ? WHERE TableName = ? AND lower(OldFieldName) = lower(?)");
const QString kUpdatePosition =
    QStringLiteral("UPDATE VIEWCFG SET ViewTaxis = ? WHERE TableName = ? AND lower(OldFieldName) = lower(?)");

} // namespace

FooterKind FieldConfig::footerKind() const
{
    // isFooter decides first; with it set, fKind 1 to 5 chooses the aggregate, and any other
    // number means no footer.
    if (!isFooter)
        return FooterKind::None;
    switch (fKind) {
    case 1:
        return FooterKind::Sum;
    case 2:
        return FooterKind::Minimum;
    case 3:
        return FooterKind::Maximum;
    case 4:
        return FooterKind::Count;
    case 5:
        return FooterKind::Average;
    default:
        return FooterKind::None;
    }
}

QString FieldConfig::footerFormat(const QString &moneyFormat) const
{
    // An empty fFormat gives no format even for money; otherwise the caller's money format
    // replaces fFormat where isMoney() holds.
    if (fFormat.isEmpty())
        return {};
    return isMoney() ? moneyFormat : fFormat;
}

QList<FieldConfig> LoadGridConfig(Connection &book, const QString &key)
{
    // A NULL IsHide counts as shown.
    return loadRows(book, QStringLiteral("TableName = ? AND COALESCE(IsHide, 0) = 0"), {key});
}

QList<FieldConfig> LoadAllFieldConfigs(Connection &book, const QString &key)
{
    return loadRows(book, QStringLiteral("TableName = ?"), {key});
}

QString FieldAliases::labelFor(const QString &field) const
{
    // Goes through CaptionForField, so the label is the padded JustifyCaption text; aliasFor gives
    // the caption unpadded.
    return CaptionForField(fields, captions, field);
}

QString FieldAliases::aliasFor(const QString &field) const
{
    // Stops at the shorter list and takes the first match, so with lists from LoadFieldAliases the
    // row with the lowest ID wins; an unmatched field stands for itself.
    for (qsizetype i = 0; i < fields.size() && i < captions.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return captions.at(i);
    }
    return field;
}

QStringList FieldAliases::aliasLines(const QStringList &dataSetFields) const
{
    QStringList lines;
    lines.reserve(dataSetFields.size());
    for (const QString &field : dataSetFields)
        lines << field + QLatin1Char('=') + aliasFor(field);
    return lines;
}

FieldAliases LoadFieldAliases(Connection &book, const QString &key)
{
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT OldFieldName, DisplayName FROM VIEWCFG WHERE TableName = ? ORDER BY ID"),
        {key});
    FieldAliases aliases;
    // Both lists grow by one entry per row, so position i of fields belongs to position i of
    // captions.
    while (q.next()) {
        aliases.fields << q.value(0).toString();
        aliases.captions << q.value(1).toString();
    }
    return aliases;
}

bool IsFieldHidden(Connection &book, const QString &key, const QString &field)
{
    const QVariant hide = book.scalar(QStringLiteral("SELECT IsHide FROM VIEWCFG WHERE TableName = ? AND "
                                                     "lower(OldFieldName) = lower(?) ORDER BY ID"),
                                      {key, field});
    // No matching row and a NULL IsHide both read as not hidden.
    return hide.isValid() && hide.toInt() != 0;
}

bool SaveColumnWidth(Connection &book, const QString &key, const QString &field, int width)
{
    // A single update outside writeLayout, so it is not grouped with any other width.
    return book.execQuiet(kUpdateWidth, {width, key, field});
}

bool SaveColumnWidths(Connection &book, const QString &key, const QList<QPair<QString, int>> &fieldWidths)
{
    return writeLayout(book, fieldWidths.size(), [&](qsizetype i) {
        return book.execQuiet(kUpdateWidth, {fieldWidths.at(i).second, key, fieldWidths.at(i).first});
    });
}

bool SaveColumnPositions(Connection &book, const QString &key, const QStringList &fieldsInOrder)
{
    return writeLayout(book, fieldsInOrder.size(), [&](qsizetype i) {
        // Positions are list indexes from 0: ["Name", "Amount"] gives Name 0 and Amount 1; fields
        // not in the list keep their ViewTaxis.
        return book.execQuiet(kUpdatePosition, {int(i), key, fieldsInOrder.at(i)});
    });
}

ViewFlag ViewFlagOfMode(ColumnSettingsMode mode)
{
    switch (mode) {
    case ColumnSettingsMode::Grid:
        break;
    case ColumnSettingsMode::Search:
        return ViewFlag::Seach;
    case ColumnSettingsMode::AddSimilar:
        return ViewFlag::Again;
    }
    // Grid mode edits the display flag.
    return ViewFlag::Display;
}

QList<FieldConfig> LoadSettingsRows(Connection &book, const QString &key, ViewFlag flag)
{
    // NULL flags count as 0 throughout. Search lists rows that are neither hidden from display,
    // hidden from the search view nor hidden; AddSimilar leaves out only rows hidden from its own
    // view; Display leaves out rows hidden from display or hidden.
    switch (flag) {
    case ViewFlag::Seach:
        return loadRows(book,
                        QStringLiteral("TableName = ? AND COALESCE(IsHideDisplay, 0) = 0 AND "
                                       "COALESCE(IsSeachView, 0) = 0 AND COALESCE(IsHide, 0) = 0"),
                        {key});
    case ViewFlag::Again:
        return loadRows(book, QStringLiteral("TableName = ? AND COALESCE(IsAgainView, 0) = 0"), {key});
    case ViewFlag::Display:
        break;
    }
    return loadRows(
        book, QStringLiteral("TableName = ? AND COALESCE(IsHideDisplay, 0) = 0 AND COALESCE(IsHide, 0) = 0"),
        {key});
}

void SetViewFlag(Connection &book, int rowId, ViewFlag flag, bool value)
{
    // The column name comes from flagColumn's three fixed names and still passes checkedName
    // before it is spliced into the statement text.
    book.exec(QStringLiteral("UPDATE VIEWCFG SET %1 = ? WHERE ID = ?").arg(checkedName(flagColumn(flag))),
              {value ? 1 : 0, rowId});
}

void SetViewFlagForAll(Connection &book, const QString &key, ViewFlag flag, bool value)
{
    // Rows hidden from display are left as they are; IsHide does not limit this update.
    book.exec(
        QStringLiteral("UPDATE VIEWCFG SET %1 = ? WHERE TableName = ? AND COALESCE(IsHideDisplay, 0) = 0")
            .arg(checkedName(flagColumn(flag))),
        {value ? 1 : 0, key});
}

QList<GridPage> LoadGridPages(Connection &book)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, Name, NewName, DefaultName FROM VIEWNAME ORDER BY ID"));
    QList<GridPage> pages;
    while (q.next())
        pages << GridPage{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString()};
    return pages;
}

QString GridPageName(Connection &book, const QString &key)
{
    // A key without a row, or a NULL NewName, gives empty text.
    return book.scalar(QStringLiteral("SELECT NewName FROM VIEWNAME WHERE Name = ? ORDER BY ID"), {key})
        .toString();
}

} // namespace quorlin
