#pragma once

#include "basic/categories.h"
#include "data/money.h"
#include "gridviews/grid_queries.h"
#include "gridviews/list_query.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorlin {

class Connection;

// Products (PRODUCT), their category filings (PRODRECORD) and the traces they leave through their
// variants (NEWPRODUCT) in stock, bills, transfers and counts. A product is in use once it has a
// variant; a product in use is deleted only together with its traces ("高级删除").

namespace producttexts {
inline constexpr auto InUseCannotDelete = "当前商品发生过业务关系，不能进行删除操作。";
inline constexpr auto SeveralInUseCannotDelete = "以下商品发生过业务关系，不能进行删除操作：";
inline constexpr auto InUseEditQuestion =
    "当前商品发生过业务关系，确信要进行修改吗? 此操作可能会影响仓库及其它相关显示。";
inline constexpr auto DeleteQuestion = "真的要执行删除操作吗?此操作不可恢复!";
inline constexpr auto AdvancedDeleteQuestion = "当前商品发生过业务关系，不能进行删除操作。\r\n\r\n如果想强制"
                                               "进行删除操作则会删除仓库，进货单，出货单中数据。"
                                               "\r\n\r\n是否要进行删除操作？（删除前最好备份一下数据）";
// "%1": the trace report.
inline constexpr auto TraceReportQuestion =
    "以下内容为检查到的相关内容，如果确认此操作则会删除相关内容。\r\n%1";
inline constexpr auto Done = "操作完成！";
inline constexpr auto NameExists =
    "当前商品名称已经存在，请修改此名称！\r\n\r\n如果不想再进行此检查提示请选择“是”"
    "\r\n可以在系统设置中还原此检查";
inline constexpr auto NumberExists = "当前商品编号已经存在,请修改此名称";
inline constexpr auto MoveFailed = "数据库处理出错,错误代码为 166";
inline constexpr auto NoPicture = "当前图片中没有任何内容!";
inline constexpr auto ImportQuestion =
    "导入数据之前，请最好作一下数据的备份，\r\n\r\n以免导入误操作导致数据错乱。"
    "\r\n\r\n暂不进行导入操作，先去备份，选择是。\r\n";
inline constexpr auto SearchHint = "请输入查询关键字";
} // namespace producttexts

// The grid key of the product list, the product dialog's labels, add-similar and the import.
inline constexpr auto ProductGridKey = "PRODUCT";

// ---- Category filings -------------------------------------------------------------------------

// Files the product in exactly these categories (decimal text IDs, in order), as one transaction.
// Throws DbError.
void SetProductCategories(Connection &book, const QString &productId, const QStringList &sortIds);
// The product's categories as decimal text. Throws DbError.
QStringList GetProductCategories(Connection &book, const QString &productId);
// Removes every filing of the products, as one transaction. Throws DbError.
void DeleteProductCategories(Connection &book, const QStringList &productIds);

// Files each product in this one category only and sets its category text to the caption (products
// dropped onto a category). Each product is moved on its own: one that fails keeps its filings and is
// returned, and the others go on (the window reports producttexts::MoveFailed for each failed one).
// The root is refused (Refusal, sorttexts::FixedNode).
QStringList MoveProductsToCategory(Connection &book, const QStringList &productIds, int sortId,
                                   const QString &caption);

// ---- Use and traces ---------------------------------------------------------------------------

// True when the product has a variant. Throws DbError.
bool IsProductInUse(Connection &book, const QString &productId);
// Those of the products that are in use, in the given order. Throws DbError.
QStringList ProductsInUse(Connection &book, const QStringList &productIds);

// The number of rows a product's variants have in one table.
struct TraceCount
{
    QString table;
    QString label; // "库存调拨商品", ...
    int count = 0;
};

// The traces of products, table by table in the order of the report.
struct ProductTraces
{
    QList<TraceCount> tables;

    // One line "label 表中有 n 条记录" with CR LF per table.
    QString reportText() const;
    int total() const;
};

// The traces of one product, or summed over several; the last entry counts the variants themselves.
// Throws DbError.
ProductTraces CountProductTraces(Connection &book, const QString &productId);
ProductTraces CountProductTraces(Connection &book, const QStringList &productIds);

// Deletes the product's variants and every stock, bill, transfer and count line of them, as one
// transaction; bill headers and their totals stay as they are. Throws DbError.
void PurgeProductTraces(Connection &book, const QString &productId);

// "删除": refused, naming them, when any of the products is in use (Refusal: producttexts::
// InUseCannotDelete for one product, else SeveralInUseCannotDelete and one "编号 名称" line each);
// otherwise deletes their filings and rows, as one transaction. Throws DbError.
void DeleteProducts(Connection &book, const QStringList &productIds);
// The refusal DeleteProducts would give, or empty text when the products may be deleted: the window
// asks before it confirms. Throws DbError.
QString ProductDeleteRefusal(Connection &book, const QStringList &productIds);

// "高级删除": purges the traces of every product, deletes their filings and rows, as one transaction.
// Throws DbError.
void AdvancedDeleteProducts(Connection &book, const QStringList &productIds);

// ---- Numbers and names ------------------------------------------------------------------------

// The proposed number of a new product: "A" and three or more digits, one above the largest number
// made of one letter and digits ("A041" gives "A042", "A999" gives "A1000"); "A001" when there is
// none. Numbers of another shape are passed over. Throws DbError.
QString NextProductNumber(Connection &book);

// True when another product (not `productId`) has this name / this number. Throws DbError.
bool ProductNameTaken(Connection &book, const QString &name, const QString &productId);
bool ProductNumberTaken(Connection &book, const QString &number, const QString &productId);

// ---- The product dialog -----------------------------------------------------------------------

// The modes the product dialog opens in.
enum class ProductDialogMode {
    New = 1,          // "添加" of the product list
    Edit = 2,         // "编辑" of the product list
    PurchaseEdit = 4, // from the purchase line dialog: only "保存并关闭"
    SaleView = 12,    // from the sale line dialog: nothing can be saved
};

struct ProductDialogButtons
{
    bool saveClose = false;   // "保存并关闭"
    bool saveNew = false;     // "保存并新增"
    bool saveSimilar = false; // "保存并新增类似"
};
ProductDialogButtons ProductButtonsForMode(ProductDialogMode mode);

// Whether leaving the name editor checks the name: a non-empty name with the CheckProdName setting on,
// always for a new product, otherwise only when the trimmed name differs from the loaded one.
bool ShouldCheckProductName(ProductDialogMode mode, bool checkProdName, const QString &name,
                            const QString &loadedName);

// What the product dialog edits.
struct ProductRecord
{
    QString id;
    QString newId;
    QString oldId;
    QString name;
    QString unit;
    QString spec;
    QString color;
    QString trademark;
    QString factory;
    QString remark;
    QString sortView;
    Money price;
    Money mprice;
    double minAmount = 0;
    QByteArray image; // JPEG data; empty for no picture
};

// The product, or nothing when it does not exist. Throws DbError.
std::optional<ProductRecord> LoadProduct(Connection &book, const QString &productId);

// Writes a new product (the record's ID must be new) or an edited one (false, nothing written, when it
// no longer exists). With `categories` the product is filed in exactly those (decimal text IDs) and its
// category text becomes their captions joined with "/"; without, filings and SortView stay as the
// record says. IsSelect and IsDel are written 0; SName and Operator are left alone. Money is written
// with `hnum` decimals and the lower limit with `pnum`. One transaction. Throws DbError.
void SaveNewProduct(Connection &book, const ProductRecord &record,
                    const std::optional<QStringList> &categories, int hnum, int pnum);
bool SaveEditedProduct(Connection &book, const ProductRecord &record,
                       const std::optional<QStringList> &categories, int hnum, int pnum);

// The fields "保存并新增类似" clears: the add-similar rows of the key (IsAgainView not set) whose IsAgain
// is not set. Throws DbError.
QStringList FieldsClearedForSimilar(Connection &book);

// The next product of "保存并新增类似": a new ID, the cleared fields emptied (texts empty, money and
// lower limit 0, no picture), the rest kept.
struct SimilarProduct
{
    ProductRecord record;
    // The next save files the new product in `chosenSortIds` (set when the category text is kept).
    bool categoriesChanged = false;
};
// `chosenSortIds` (the session's ChosenSortIDs) is filled with the saved product's categories when the
// category text is kept and it is empty. Throws DbError.
SimilarProduct StartSimilarProduct(Connection &book, const ProductRecord &saved, QStringList &chosenSortIds);

// Pictures are stored as JPEG data. A null image gives empty data; data that is no picture gives a
// null image.
QByteArray EncodeProductPicture(const QImage &image);
QImage DecodeProductPicture(const QByteArray &data);

// ---- The product list -------------------------------------------------------------------------

struct ProductListFilter
{
    int categoryId = RootSortID; // the focused category: its products and those of its branch
    QString searchText;          // keyword search of the key's search fields; blank = none
    bool withPictures = true;    // false: Image is read as NULL, for the table view of large books
    // Products listed whatever the category and the search (those just saved or moved in the window).
    QStringList keptIds{};
};

// The products a category node lists, as a condition on the product ID column `productIdField` ("P.ID"):
// those filed in the node or anywhere below it, each once however many of the branch's categories it is
// filed in. Empty for the root (every product). Throws DbError.
SearchCondition ProductBranchCondition(Connection &book, int categoryId, const QString &productIdField);

// The product list: every product at most once (one filed in several categories of the branch too),
// filtered by category and search, plus the kept products; the order is the key's sort fields ("P."
// in front). Throws DbError.
ListQuery ProductListQuery(Connection &book, const ProductListFilter &filter = {});

} // namespace quorlin
