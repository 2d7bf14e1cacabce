/*
 * Keeps products in PRODUCT, their category filings in PRODRECORD and their variants in
 * NEWPRODUCT, whose rows the bill, stock and count tables refer to by NewProductID. Deletes follow
 * two paths: DeleteProducts refuses whenever a variant exists, while AdvancedDeleteProducts first
 * purges every referring row through PurgeProductTraces. The dialog functions load a record, save
 * it new or edited, and start a similar product from the last saved one. Save paths can replace
 * its filings and recompute SortView from the category tree. The list functions build the SQL and
 * bound values for the product grid. Multi-step writes run inside a Transaction that is committed
 * only after every step has run.
 */
#include "products.h"

#include "data/connection.h"
#include "data/refusal.h"
#include "data/shared_queries.h"
#include "data/text_helpers.h"
#include "data/transaction.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_queries.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace quorlin {

namespace {

// A null text would be bound as NULL; the dialog's editors always give text.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Pairs a table that refers to variants with the caption it gets in the trace report.
struct TraceTable
{
    const char *table;
    const char *label;
};

// The tables that refer to variants, in the order of the trace report.
constexpr TraceTable TraceTables[] = {
    {"SWITCHPROD", "库存调拨商品"},   {"STOCKPRODBACK", "入库返回商品"}, {"STOCKPROD", "入库商品"},
    {"SALEPRODBACK", "销售返回商品"}, {"SALEPROD", "销售商品"},          {"PRODVIEW", "商品临时显示"},
    {"PRODTEMP", "商品临时"},         {"DEPOTPROD", "库存商品"},         {"DEPOTCHECK", "库存盘点"},
};
// Caption of the NEWPRODUCT line, which CountProductTraces appends after all TraceTables.
constexpr auto VariantTraceLabel = "入库新商品";

// How many products a refusal names before it only counts the rest.
constexpr int NamedProductsMax = 20;

// The product columns every list reads, Image last so it can be left out.
constexpr auto ListColumns =
    "P.IsSelect,P.ID,P.SortView,P.NewID,P.OldID,P.Name,P.SName,P.Unit,P.Spec,P.Price,"
    "P.MPrice,P.Trademark,P.Color,P.Remark,P.MinAmount,P.Factory,P.Operator,P.IsDel";

// Gives a typed null variant for an empty picture, so an empty Image is written as NULL rather
// than as a zero-length blob.
QVariant imageValue(const QByteArray &image)
{
    return image.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(image);
}

// Names a product for a refusal line: trimmed number, a space and the name ("A012 Pen"), the name
// alone when the number is blank, or the ID itself when the row is gone.
QString productLabel(Connection &book, const QString &productId)
{
    QSqlQuery q = book.exec(QStringLiteral("SELECT NewID, Name FROM PRODUCT WHERE ID = ?"), {productId});
    if (!q.next())
        return productId;
    const QString number = q.value(0).toString().trimmed();
    const QString name = q.value(1).toString();
    return number.isEmpty() ? name : number + QLatin1Char(' ') + name;
}

// Removes filings before the product row of each ID, with no check of use and no transaction of
// its own; both callers wrap it in one.
void deleteProductRows(Connection &book, const QStringList &productIds)
{
    for (const QString &id : productIds) {
        book.execCached(QStringLiteral("DELETE FROM PRODRECORD WHERE ProductID = ?"), {id});
        book.execCached(QStringLiteral("DELETE FROM PRODUCT WHERE ID = ?"), {id});
    }
}

// Values in the column order of SaveNewProduct's INSERT and SaveEditedProduct's UPDATE (NewID
// through Image, 14 in all); reordering here breaks both statements. Money and quantities are
// rounded by the given digit counts.
QVariantList productValues(const ProductRecord &r, const QString &sortView, int hnum, int pnum)
{
    return {orEmpty(r.newId),
            orEmpty(r.oldId),
            orEmpty(r.name),
            orEmpty(r.unit),
            orEmpty(r.spec),
            orEmpty(r.color),
            orEmpty(r.trademark),
            orEmpty(r.factory),
            orEmpty(r.remark),
            orEmpty(sortView),
            writtenMoney(r.price, hnum),
            writtenMoney(r.mprice, hnum),
            writtenQuantity(r.minAmount, pnum),
            imageValue(r.image)};
}

// Without a category list the record's own SortView text is kept; with one, the text is rebuilt
// from the category tree so it matches the filings that will be written.
QString sortViewFor(Connection &book, const ProductRecord &record,
                    const std::optional<QStringList> &categories)
{
    if (!categories)
        return record.sortView;
    return SortViewText(LoadCategoryTree(book, {}, false), *categories);
}

} // namespace

// ---- Category filings -------------------------------------------------------------------------

void SetProductCategories(Connection &book, const QString &productId, const QStringList &sortIds)
{
    // Replaces all filings of the product. For example, {" 3", "x", "3", "5"} files it under 3 and
    // 5: texts are trimmed, non-numbers skipped and repeats dropped. An empty list leaves it
    // unfiled.
    Transaction t(book);
    book.exec(QStringLiteral("DELETE FROM PRODRECORD WHERE (PRODRECORD.ProductID = ?)"), {productId});
    QSet<int> filed;
    for (const QString &text : sortIds) {
        bool ok = false;
        const int sortId = text.trimmed().toInt(&ok);
        if (!ok || filed.contains(sortId))
            continue;
        filed.insert(sortId);
        book.execCached(QStringLiteral("INSERT INTO PRODRECORD(ProdSortID,ProductID) VALUES(?,?)"),
                        {sortId, productId});
    }
    t.commit();
}

QStringList GetProductCategories(Connection &book, const QString &productId)
{
    // Ordered by rowid, so IDs come back in the order SetProductCategories inserted them.
    QSqlQuery q = book.exec(
        QStringLiteral(
            "SELECT PRODRECORD.ProdSortID FROM PRODRECORD WHERE PRODRECORD.ProductID = ? ORDER BY rowid"),
        {productId});
    QStringList ids;
    while (q.next())
        ids << QString::number(q.value(0).toInt());
    return ids;
}

void DeleteProductCategories(Connection &book, const QStringList &productIds)
{
    // Only the filings go; the PRODUCT rows stay.
    Transaction t(book);
    for (const QString &id : productIds)
        book.execCached(QStringLiteral("DELETE FROM PRODRECORD WHERE ProductID = ?"), {id});
    t.commit();
}

QStringList MoveProductsToCategory(Connection &book, const QStringList &productIds, int sortId,
                                   const QString &caption)
{
    // The root node is refused before anything is written.
    if (sortId == RootSortID)
        throw Refusal(RefusalReason::Invalid, QString::fromUtf8(sorttexts::FixedNode));
    // Each product moves in its own transaction, so a DbError on one is recorded in the returned
    // list and the rest still move; `caption` is written to SortView as given.
    QStringList failed;
    for (const QString &id : productIds) {
        try {
            Transaction t(book);
            book.exec(QStringLiteral("DELETE FROM PRODRECORD WHERE (ProductID = ?)"), {id});
            book.exec(QStringLiteral("INSERT INTO PRODRECORD(ProdSortID,ProductID) VALUES(?,?)"),
                      {sortId, id});
            book.exec(QStringLiteral("UPDATE PRODUCT SET SortView = ? WHERE (ID = ?)"), {caption, id});
            t.commit();
        } catch (const DbError &) {
            failed << id;
        }
    }
    return failed;
}

// ---- Use and traces ---------------------------------------------------------------------------

bool IsProductInUse(Connection &book, const QString &productId)
{
    // A product counts as in use as soon as any NEWPRODUCT row names it, whether or not a bill
    // refers to that variant.
    return CountMatching(book, QStringLiteral("NEWPRODUCT"), QStringLiteral("ProductID"), productId);
}

QStringList ProductsInUse(Connection &book, const QStringList &productIds)
{
    QStringList inUse;
    for (const QString &id : productIds)
        if (IsProductInUse(book, id))
            inUse << id;
    return inUse;
}

QString ProductTraces::reportText() const
{
    QString text;
    // One line per table, zero counts included, in the order CountProductTraces filled them.
    for (const TraceCount &t : tables)
        text += QStringLiteral("%1 表中有 %2 条记录\r\n").arg(t.label).arg(t.count);
    return text;
}

int ProductTraces::total() const
{
    // Includes the NEWPRODUCT count, so a product with variants but no referring rows still totals
    // above 0.
    int sum = 0;
    for (const TraceCount &t : tables)
        sum += t.count;
    return sum;
}

ProductTraces CountProductTraces(Connection &book, const QString &productId)
{
    return CountProductTraces(book, QStringList{productId});
}

ProductTraces CountProductTraces(Connection &book, const QStringList &productIds)
{
    ProductTraces traces;
    // For each referring table the counts of all given products are summed into one entry; the
    // table name is checked before it goes into the SQL text.
    for (const TraceTable &t : TraceTables) {
        const QString table = QString::fromLatin1(t.table);
        const QString sql = QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE NewProductID IN "
                                           "(SELECT ID FROM NEWPRODUCT WHERE ProductID = ?)")
                                .arg(checkedName(table));
        int count = 0;
        for (const QString &id : productIds)
            count += book.scalar(sql, {id}).toInt();
        traces.tables << TraceCount{table, QString::fromUtf8(t.label), count};
    }
    // Counted after the referring tables so the variant line is always last in the report.
    int variants = 0;
    for (const QString &id : productIds)
        variants +=
            book.scalar(QStringLiteral("SELECT count(*) AS xcount FROM NEWPRODUCT WHERE (ProductID = ?)"),
                        {id})
                .toInt();
    traces.tables << TraceCount{QStringLiteral("NEWPRODUCT"), QString::fromUtf8(VariantTraceLabel), variants};
    return traces;
}

void PurgeProductTraces(Connection &book, const QString &productId)
{
    Transaction t(book);
    // Referring rows are deleted before NEWPRODUCT, because the subquery finds them through the
    // NEWPRODUCT rows of the product; the reverse order would leave them behind.
    for (const TraceTable &table : TraceTables)
        book.exec(QStringLiteral(
                      "DELETE FROM %1 WHERE NewProductID IN (SELECT ID FROM NEWPRODUCT WHERE ProductID = ?)")
                      .arg(checkedName(QString::fromLatin1(table.table))),
                  {productId});
    book.exec(QStringLiteral("DELETE FROM NEWPRODUCT WHERE ProductID = ?"), {productId});
    t.commit();
}

QString ProductDeleteRefusal(Connection &book, const QStringList &productIds)
{
    // Returns empty text when nothing is in use. One requested product gets the fixed text.
    // Otherwise a header line is followed by at most NamedProductsMax labels. With 25 in use, 20
    // labels are followed by a line counting all 25.
    const QStringList inUse = ProductsInUse(book, productIds);
    if (inUse.isEmpty())
        return {};
    if (productIds.size() == 1)
        return QString::fromUtf8(producttexts::InUseCannotDelete);
    QStringList lines{QString::fromUtf8(producttexts::SeveralInUseCannotDelete)};
    for (qsizetype i = 0; i < inUse.size() && i < NamedProductsMax; ++i)
        lines << productLabel(book, inUse.at(i));
    if (inUse.size() > NamedProductsMax)
        lines << QStringLiteral("……等 %1 个商品").arg(inUse.size());
    return lines.join(QStringLiteral("\r\n"));
}

void DeleteProducts(Connection &book, const QStringList &productIds)
{
    // The refusal is computed inside the same transaction as the delete, so the check and the
    // removal see the same rows.
    Transaction t(book);
    const QString refusal = ProductDeleteRefusal(book, productIds);
    if (!refusal.isEmpty())
        throw Refusal(RefusalReason::Invalid, refusal);
    deleteProductRows(book, productIds);
    t.commit();
}

void AdvancedDeleteProducts(Connection &book, const QStringList &productIds)
{
    // No use check: every trace of each product is purged first, then its filings and row.
    Transaction t(book);
    for (const QString &id : productIds)
        PurgeProductTraces(book, id);
    deleteProductRows(book, productIds);
    t.commit();
}

// ---- Numbers and names ------------------------------------------------------------------------

QString NextProductNumber(Connection &book)
{
    // Compared as numbers, not as text, so that A1000 comes after A999; numbers of another shape
    // (free text, several letters) do not stop the proposal.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z](\\d{1,18})$"));
    // Example: NewIDs "A007", "B1000", "X-5" and "AB3" give largest 1000, because "X-5" and "AB3"
    // do not fit the shape, and the proposal is "A1001". With no match at all the proposal is
    // "A001", padded to three digits.
    QSqlQuery q = book.exec(QStringLiteral("SELECT NewID FROM PRODUCT WHERE NewID IS NOT NULL"));
    qint64 largest = 0;
    while (q.next()) {
        const QRegularExpressionMatch m = shape.match(q.value(0).toString().trimmed());
        if (m.hasMatch())
            largest = std::max(largest, m.captured(1).toLongLong());
    }
    return QStringLiteral("A%1").arg(largest + 1, 3, 10, QLatin1Char('0'));
}

bool ProductNameTaken(Connection &book, const QString &name, const QString &productId)
{
    return CountMatching(book, QStringLiteral("PRODUCT"), QStringLiteral("Name"), name, productId);
}

bool ProductNumberTaken(Connection &book, const QString &number, const QString &productId)
{
    return CountMatching(book, QStringLiteral("PRODUCT"), QStringLiteral("NewID"), number, productId);
}

// ---- The product dialog -----------------------------------------------------------------------

ProductDialogButtons ProductButtonsForMode(ProductDialogMode mode)
{
    // New and Edit enable all three buttons and PurchaseEdit only the first; SaleView falls
    // through to a default-constructed value.
    switch (mode) {
    case ProductDialogMode::New:
    case ProductDialogMode::Edit:
        return {true, true, true};
    case ProductDialogMode::PurchaseEdit:
        return {true, false, false};
    case ProductDialogMode::SaleView:
        break;
    }
    return {};
}

bool ShouldCheckProductName(ProductDialogMode mode, bool checkProdName, const QString &name,
                            const QString &loadedName)
{
    // Checks only a non-empty name while the option is on. New always checks; other modes check
    // only when the trimmed name differs from the loaded one. For example, loaded "Pen" and typed
    // "Pen " is not checked.
    if (name.isEmpty() || !checkProdName)
        return false;
    return mode == ProductDialogMode::New || name.trimmed() != loadedName;
}

std::optional<ProductRecord> LoadProduct(Connection &book, const QString &productId)
{
    // Reads columns by position, so the indexes below must follow this SELECT list; returns
    // nothing when no row has the ID.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID,NewID,OldID,Name,Unit,Spec,Color,Trademark,Factory,Remark,"
                                 "SortView,Price,MPrice,MinAmount,Image FROM PRODUCT WHERE ID = ?"),
                  {productId});
    if (!q.next())
        return std::nullopt;
    ProductRecord r;
    r.id = q.value(0).toString();
    r.newId = q.value(1).toString();
    r.oldId = q.value(2).toString();
    r.name = q.value(3).toString();
    r.unit = q.value(4).toString();
    r.spec = q.value(5).toString();
    r.color = q.value(6).toString();
    r.trademark = q.value(7).toString();
    r.factory = q.value(8).toString();
    r.remark = q.value(9).toString();
    r.sortView = q.value(10).toString();
    r.price = Money::fromDouble(q.value(11).toDouble());
    r.mprice = Money::fromDouble(q.value(12).toDouble());
    r.minAmount = q.value(13).toDouble();
    r.image = q.value(14).toByteArray();
    return r;
}

void SaveNewProduct(Connection &book, const ProductRecord &record,
                    const std::optional<QStringList> &categories, int hnum, int pnum)
{
    // The ID leads the value list because it is the first INSERT column; IsSelect and IsDel are
    // written 0. With no category list, PRODRECORD is not touched.
    Transaction t(book);
    QVariantList values{record.id};
    values << productValues(record, sortViewFor(book, record, categories), hnum, pnum);
    book.exec(
        QStringLiteral("INSERT INTO PRODUCT (ID,NewID,OldID,Name,Unit,Spec,Color,Trademark,Factory,Remark,"
                       "SortView,Price,MPrice,MinAmount,Image,IsSelect,IsDel) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)"),
        values);
    if (categories)
        SetProductCategories(book, record.id, *categories);
    t.commit();
}

bool SaveEditedProduct(Connection &book, const ProductRecord &record,
                       const std::optional<QStringList> &categories, int hnum, int pnum)
{
    Transaction t(book);
    // The ID is appended last for the WHERE. IsSelect and IsDel are reset to 0 by every edit.
    QVariantList values = productValues(record, sortViewFor(book, record, categories), hnum, pnum);
    values << record.id;
    QSqlQuery q =
        book.exec(QStringLiteral("UPDATE PRODUCT SET NewID = ?, OldID = ?, Name = ?, Unit = ?, Spec = ?, "
                                 "Color = ?, Trademark = ?, Factory = ?, Remark = ?, SortView = ?, "
                                 "Price = ?, MPrice = ?, MinAmount = ?, Image = ?, IsSelect = 0, "
                                 "IsDel = 0 WHERE ID = ?"),
                  values);
    // A vanished row returns false before the filings are written or the transaction is committed.
    if (q.numRowsAffected() <= 0)
        return false;
    if (categories)
        SetProductCategories(book, record.id, *categories);
    t.commit();
    return true;
}

QStringList FieldsClearedForSimilar(Connection &book)
{
    // Lists the VIEWCFG field names of the product grid whose IsAgainView and IsAgain are both 0
    // or NULL; these are the fields a similar product starts without.
    QSqlQuery q = book.exec(QStringLiteral("SELECT OldFieldName FROM VIEWCFG WHERE ((TableName = ?) AND "
                                           "(COALESCE(IsAgainView, 0) = 0) AND (COALESCE(IsAgain, 0) = 0)) "
                                           "ORDER BY ViewTaxis, ID"),
                            {QString::fromLatin1(ProductGridKey)});
    QStringList fields;
    while (q.next())
        fields << q.value(0).toString();
    return fields;
}

// Copies the saved record under a fresh GUID and clears each listed field. Names are matched
// case-insensitively, and unknown names are ignored.
SimilarProduct StartSimilarProduct(Connection &book, const ProductRecord &saved, QStringList &chosenSortIds)
{
    SimilarProduct next;
    ProductRecord &r = next.record;
    r = saved;
    r.id = NewGuidText();
    for (const QString &field : FieldsClearedForSimilar(book)) {
        const QString f = field.toLower();
        if (f == QLatin1String("unit"))
            r.unit.clear();
        else if (f == QLatin1String("color"))
            r.color.clear();
        else if (f == QLatin1String("factory"))
            r.factory.clear();
        else if (f == QLatin1String("trademark"))
            r.trademark.clear();
        else if (f == QLatin1String("spec"))
            r.spec.clear();
        else if (f == QLatin1String("remark"))
            r.remark.clear();
        else if (f == QLatin1String("oldid"))
            r.oldId.clear();
        else if (f == QLatin1String("newid"))
            r.newId.clear();
        else if (f == QLatin1String("name"))
            r.name.clear();
        else if (f == QLatin1String("sortview"))
            r.sortView.clear();
        else if (f == QLatin1String("price"))
            r.price = Money();
        else if (f == QLatin1String("mprice"))
            r.mprice = Money();
        else if (f == QLatin1String("minamount"))
            r.minAmount = 0;
        else if (f == QLatin1String("image"))
            r.image.clear();
    }
    // When the category text survives, the saved product's filings are loaded into the caller's
    // list unless it already holds a choice, and the new product is marked to be filed; a cleared
    // text leaves the flag as constructed.
    if (!r.sortView.isEmpty()) {
        if (chosenSortIds.isEmpty())
            chosenSortIds = GetProductCategories(book, saved.id);
        next.categoriesChanged = true;
    }
    return next;
}

QByteArray EncodeProductPicture(const QImage &image)
{
    // A null image gives empty bytes, which imageValue stores as NULL; a failed encode also gives
    // empty bytes.
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha: transparent parts of a picture become white, not black.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    // JPEG at quality 90.
    if (!opaque.save(&buffer, "JPG", 90))
        return {};
    return data;
}

QImage DecodeProductPicture(const QByteArray &data)
{
    QImage image;
    // Empty data, or data that fails to decode, yields a null QImage.
    if (!data.isEmpty())
        image.loadFromData(data);
    return image;
}

// ---- The product list -------------------------------------------------------------------------

SearchCondition ProductBranchCondition(Connection &book, int categoryId, const QString &productIdField)
{
    SearchCondition condition;
    // The root gives an empty condition, so the whole list is shown; any other node matches
    // products filed under it or any descendant.
    if (categoryId == RootSortID)
        return condition;
    QList<int> ids{categoryId};
    ids << CollectSortDescendants(book, categoryId);
    QStringList marks;
    for (int id : ids) {
        marks << QStringLiteral("?");
        condition.values << id;
    }
    // IN rather than a join: a product filed in several categories of the branch is listed once.
    condition.sql =
        QStringLiteral("(%1 IN (SELECT PR.ProductID FROM PRODRECORD AS PR WHERE PR.ProdSortID IN (%2)))")
            .arg(checkedName(productIdField), marks.join(QLatin1Char(',')));
    return condition;
}

ListQuery ProductListQuery(Connection &book, const ProductListFilter &filter)
{
    ListQuery query;
    // Without pictures the Image column is still selected as NULL, so every list has the same
    // column layout.
    query.sql = QStringLiteral("SELECT %1,%2 FROM PRODUCT AS P")
                    .arg(QLatin1String(ListColumns),
                         filter.withPictures ? QStringLiteral("P.Image") : QStringLiteral("NULL AS Image"));
    QStringList conditions;
    // Branch and keyword conditions are joined with AND, and their bound values are appended in
    // the same order as their placeholders appear.
    const SearchCondition branch = ProductBranchCondition(book, filter.categoryId, QStringLiteral("P.ID"));
    if (!branch.isEmpty()) {
        conditions << branch.sql;
        query.values << branch.values;
    }
    SearchOptions options;
    options.valueType = ValueType::Text;
    options.prefix = QStringLiteral("P.");
    const SearchCondition search =
        GetSeachWhere(book, QString::fromLatin1(ProductGridKey), filter.searchText, options);
    if (!search.isEmpty()) {
        conditions << search.sql;
        query.values << search.values;
    }
    if (!conditions.isEmpty()) {
        QString where = conditions.join(QStringLiteral(" AND "));
        if (!filter.keptIds.isEmpty()) {
            // Kept products only matter where the list is narrowed; unnarrowed it holds them anyway.
            QStringList marks;
            for (const QString &id : filter.keptIds) {
                marks << QStringLiteral("?");
                query.values << id;
            }
            where = QStringLiteral("(%1) OR P.ID IN (%2)").arg(where, marks.join(QLatin1Char(',')));
        }
        query.sql += QStringLiteral(" WHERE ") + where;
    }
    // The sort comes from the product grid's configuration, and is told whether a keyword search
    // is active.
    query.order =
        GetOrderBySQL(book, QString::fromLatin1(ProductGridKey), QStringLiteral("P."), {}, !search.isEmpty());
    return query;
}

} // namespace quorlin
