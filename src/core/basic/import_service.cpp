/*
 * Imports the rows of a spreadsheet (SheetData) into the product table or a partner table.
 * LoadImportTargets turns the table's visible, non-picture field configs into targets, each with a
 * value kind, and ImportMapping pairs sheet headers with those targets. ImportSheet then converts
 * each non-blank row cell by cell and writes all rows with one INSERT statement inside one outer
 * transaction, stopping at the first cell that does not fit or row that fails. Product rows also
 * get a new GUID key and are filed in the categories their category text names. Rows whose product
 * number already exists can be skipped.
 */
#include "import_service.h"

#include "basic/categories.h"
#include "basic/partners.h"
#include "basic/products.h"
#include "data/connection.h"
#include "data/money.h"
#include "data/progress.h"
#include "data/refusal.h"
#include "data/shared_queries.h"
#include "data/text_helpers.h"
#include "data/transaction.h"
#include "gridviews/grid_config.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace quorlin {

namespace {

constexpr auto ProductTable = "PRODUCT";
// How much of a bad value a message quotes.
constexpr int QuotedValueMax = 40;

// The comparison ignores letter case, so "product" also counts.
bool isProductTable(const QString &table)
{
    return table.compare(QLatin1String(ProductTable), Qt::CaseInsensitive) == 0;
}

// The display format decides first. Only when it is none of these four does the value type choose,
// and anything else is text. For example, a Currency format with a Quantity value type gives
// Money.
ImportFieldKind kindOf(const FieldConfig &row)
{
    switch (row.displayFormat) {
    case DisplayFormat::Date:
        return ImportFieldKind::Date;
    case DisplayFormat::CheckBox:
        return ImportFieldKind::Flag;
    case DisplayFormat::Currency:
        return ImportFieldKind::Money;
    case DisplayFormat::Number:
        return ImportFieldKind::Quantity;
    default:
        break;
    }
    if (row.valueType == ValueType::Money)
        return ImportFieldKind::Money;
    if (row.valueType == ValueType::Quantity)
        return ImportFieldKind::Quantity;
    return ImportFieldKind::Text;
}

bool isBlank(const QVariant &cell)
{
    // Invalid, null or whitespace-only cells all count as empty.
    return !cell.isValid() || cell.isNull() || CellText(cell).trimmed().isEmpty();
}

// Finite numeric variants pass straight through. Text is trimmed, loses its commas (and, for
// money, one leading yen sign) and is parsed in the C locale. For example, "￥1,234.50" gives
// 1234.5 as money but is refused as a quantity. Any other type, such as bool or a date, is
// refused.
std::optional<double> numberOf(const QVariant &cell, bool money)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double v = cell.toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    QString text = cell.toString().trimmed();
    if (money && (text.startsWith(u'￥') || text.startsWith(u'¥')))
        text = text.mid(1).trimmed();
    text.remove(u',');
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> dateOf(const QVariant &cell)
{
    // Every accepted value is returned as text in this one format.
    static const QString stored = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    switch (cell.typeId()) {
    case QMetaType::QDate:
        return cell.toDate().startOfDay().toString(stored);
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(stored);
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // A date cell without a date format arrives as its serial number, or as digits yyyyMMdd.
        const double serial = cell.toDouble();
        // An integer with eight digits is read as yyyyMMdd. An impossible date, such as month 13,
        // is refused instead of being read as a serial.
        if (serial >= 10000101 && serial <= 99991231 && serial == std::floor(serial)) {
            const QDate d = QDate::fromString(QString::number(qint64(serial)), QStringLiteral("yyyyMMdd"));
            return d.isValid() ? std::optional<QString>(d.startOfDay().toString(stored)) : std::nullopt;
        }
        // A serial counts days from the base day 1899-12-30, and values outside 1..2958465 are
        // refused.
        if (serial < 1 || serial > 2958465)
            return std::nullopt;
        const qint64 days = qint64(std::floor(serial));
        // The fraction of the serial is the time of day: 0.5 adds 43,200,000 ms, which is noon.
        const qint64 ms = std::llround((serial - double(days)) * 86400000.0);
        return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addMSecs(ms).toString(stored);
    }
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    const QString text = cell.toString().trimmed();
    static const char *const formats[] = {
        "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd H:mm:ss",
        "yyyy-MM-dd HH:mm",
        "yyyy-MM-dd H:mm",
        "yyyy-M-d H:mm:ss",
        "yyyy-M-d H:mm",
        "yyyy-M-d",
        "yyyy/M/d H:mm:ss",
        "yyyy/M/d H:mm",
        "yyyy/M/d",
        "yyyy.M.d",
        "yyyyMMdd",
        "yyyy年M月d日",
        "yyyy年M月d日 H:mm:ss",
        "yyyy-MM-dd'T'HH:mm:ss",
    };
    // Formats are tried in order and the first one that parses wins. Formats with H are parsed as
    // date-times; the others as dates at the start of the day.
    for (const char *format : formats) {
        const QString f = QString::fromUtf8(format);
        if (f.contains(u'H')) {
            const QDateTime dt = QDateTime::fromString(text, f);
            if (dt.isValid())
                return dt.toString(stored);
        } else {
            const QDate d = QDate::fromString(text, f);
            if (d.isValid())
                return d.startOfDay().toString(stored);
        }
    }
    return std::nullopt;
}

std::optional<int> flagOf(const QVariant &cell)
{
    // A real bool is taken directly; everything else goes through its trimmed, lower-cased text.
    if (cell.typeId() == QMetaType::Bool)
        return cell.toBool() ? 1 : 0;
    const QString text = CellText(cell).trimmed().toLower();
    static const QStringList yes{QStringLiteral("1"),   QStringLiteral("是"), QStringLiteral("true"),
                                 QStringLiteral("yes"), QStringLiteral("y"),  QStringLiteral("√"),
                                 QStringLiteral("✓"),   QStringLiteral("t"),  QStringLiteral("-1")};
    static const QStringList no{QStringLiteral("0"),  QStringLiteral("否"), QStringLiteral("false"),
                                QStringLiteral("no"), QStringLiteral("n"),  QStringLiteral("×"),
                                QStringLiteral("✗"),  QStringLiteral("f")};
    // For example, "Yes" becomes "yes", which gives 1; text in neither list is refused.
    if (yes.contains(text))
        return 1;
    if (no.contains(text))
        return 0;
    return std::nullopt;
}

// The value written for a cell, or nothing when it does not fit the field.
std::optional<QVariant> storedValue(const QVariant &cell, ImportFieldKind kind, int hnum, int pnum)
{
    // Text never fails. Money is rounded with Money::round4 and then written with hnum; a quantity
    // is written with pnum.
    switch (kind) {
    case ImportFieldKind::Text:
        return QVariant(CellText(cell));
    case ImportFieldKind::Date:
        if (const auto d = dateOf(cell))
            return QVariant(*d);
        return std::nullopt;
    case ImportFieldKind::Quantity:
        if (const auto v = numberOf(cell, false))
            return QVariant(writtenQuantity(*v, pnum));
        return std::nullopt;
    case ImportFieldKind::Money:
        if (const auto v = numberOf(cell, true))
            return QVariant(writtenMoney(Money::round4(static_cast<long double>(*v)), hnum));
        return std::nullopt;
    case ImportFieldKind::Flag:
        if (const auto f = flagOf(cell))
            return QVariant(*f);
        return std::nullopt;
    }
    return std::nullopt;
}

QString quoted(const QVariant &cell)
{
    const QString text = CellText(cell);
    // Over 40 characters, the first 40 are kept and "…" is appended.
    return text.size() > QuotedValueMax ? text.left(QuotedValueMax) + QStringLiteral("…") : text;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rows of the sheet that hold anything (indexes into sheet.rows).
QList<int> dataRowsOf(const SheetData &sheet)
{
    // Rows where every cell is blank are left out, including rows with no cells at all. The kept
    // indexes still point into sheet.rows, so messages can name the right sheet row.
    QList<int> dataRows;
    for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
        const QVariantList &row = sheet.rows.at(i);
        if (!std::all_of(row.begin(), row.end(), isBlank))
            dataRows << int(i);
    }
    return dataRows;
}

// The data rows of a product import whose product number is already a product's number in the book.
QSet<int> rowsWithExistingNumbers(Connection &book, const QString &table, const SheetData &sheet,
                                  const ImportMapping &mapping, const QList<int> &dataRows)
{
    QSet<int> rows;
    // The set is empty for tables other than products, and when NewID is not mapped.
    if (!isProductTable(table))
        return rows;
    const auto &targets = mapping.targets();
    const auto number = std::find_if(targets.begin(), targets.end(), [](const ImportTarget &t) {
        return t.isMapped() && sameName(t.field, QStringLiteral("NewID"));
    });
    if (number == targets.end())
        return rows;
    QSet<QString> numbers;
    // Existing numbers are loaded once and trimmed; each row's number is trimmed the same way
    // before the lookup.
    QSqlQuery q = book.exec(QStringLiteral("SELECT NewID FROM PRODUCT WHERE NewID IS NOT NULL"));
    while (q.next())
        numbers.insert(q.value(0).toString().trimmed());
    for (int index : dataRows) {
        const QVariantList &row = sheet.rows.at(index);
        // A row shorter than the mapped column reads as a blank cell, which never counts as
        // existing.
        const QVariant cell = number->sourceColumn < row.size() ? row.at(number->sourceColumn) : QVariant();
        if (!isBlank(cell) && numbers.contains(CellText(cell).trimmed()))
            rows.insert(index);
    }
    return rows;
}

} // namespace

bool IsImportableTable(const QString &table)
{
    // Any table other than products is importable only if PartnerKindOfTable gives it a kind.
    return isProductTable(table) || PartnerKindOfTable(table).has_value();
}

QList<ImportTarget> LoadImportTargets(Connection &book, const QString &table)
{
    if (!IsImportableTable(table))
        return {};
    const QStringList columns = book.columnNames(table);
    auto hasColumn = [&](const QString &field) {
        return std::any_of(columns.begin(), columns.end(),
                           [&](const QString &c) { return sameName(c, field); });
    };
    QList<ImportTarget> targets;
    for (const FieldConfig &row : LoadAllFieldConfigs(book, table)) {
        // Hidden fields, picture fields and configs naming a column the table lacks are left out;
        // the column match ignores letter case.
        if (row.isHideDisplay || row.isPicture() || !hasColumn(row.oldFieldName))
            continue;
        ImportTarget target;
        target.field = row.oldFieldName;
        target.caption = row.displayName;
        target.kind = kindOf(row);
        targets << target;
    }
    return targets;
}

QList<ImportSource> ImportSourcesOf(const SheetData &sheet)
{
    QList<ImportSource> sources;
    // Blank header cells are skipped, but each source keeps its own column index, so gaps in the
    // header do not shift the columns that follow.
    for (qsizetype i = 0; i < sheet.header.size(); ++i) {
        const QString header = CellText(sheet.header.at(i)).trimmed();
        if (!header.isEmpty())
            sources << ImportSource{header, int(i)};
    }
    return sources;
}

// ---- Mapping ----------------------------------------------------------------------------------

ImportMapping::ImportMapping(QList<ImportSource> sources, QList<ImportTarget> targets)
    : m_sources(std::move(sources)), m_targets(std::move(targets))
{
    // Any pairing the given targets carry is cleared, so a new mapping starts with every source
    // free.
    for (ImportTarget &t : m_targets) {
        t.sourceHeader.clear();
        t.sourceColumn = -1;
    }
}

int ImportMapping::autoMap()
{
    int mapped = 0;
    for (qsizetype t = 0; t < m_targets.size(); ++t) {
        const ImportTarget &target = m_targets.at(t);
        const QString caption = target.caption.trimmed();
        for (qsizetype s = 0; s < m_sources.size(); ++s) {
            const QString header = m_sources.at(s).header.trimmed();
            // A header matches a target when it equals the trimmed caption exactly, or equals the
            // field name ignoring case. The loop breaks straight after mapSource has removed the
            // source, so the shifted source indexes are never read.
            if (header == caption || sameName(header, target.field)) {
                mapSource(int(s), int(t));
                ++mapped;
                break;
            }
        }
    }
    return mapped;
}

bool ImportMapping::mapSource(int sourceIndex, int targetIndex)
{
    // Indexes out of range give false and change nothing.
    if (sourceIndex < 0 || sourceIndex >= m_sources.size() || targetIndex < 0 ||
        targetIndex >= m_targets.size())
        return false;
    // The source leaves the free list, so one header can feed only one target; a target's old
    // source goes back to the end of the list.
    const ImportSource source = m_sources.takeAt(sourceIndex);
    ImportTarget &target = m_targets[targetIndex];
    if (target.isMapped())
        m_sources.append(ImportSource{target.sourceHeader, target.sourceColumn});
    target.sourceHeader = source.header;
    target.sourceColumn = source.column;
    return true;
}

bool ImportMapping::unmapTarget(int targetIndex)
{
    // An unmapped or out-of-range target gives false.
    if (targetIndex < 0 || targetIndex >= m_targets.size() || !m_targets.at(targetIndex).isMapped())
        return false;
    ImportTarget &target = m_targets[targetIndex];
    m_sources.append(ImportSource{target.sourceHeader, target.sourceColumn});
    target.sourceHeader.clear();
    target.sourceColumn = -1;
    return true;
}

void ImportMapping::clear()
{
    // Targets that are not mapped return false and are passed over; freed sources are appended in
    // target order.
    for (qsizetype i = 0; i < m_targets.size(); ++i)
        unmapTarget(int(i));
}

int ImportMapping::mappedCount() const
{
    return int(std::count_if(m_targets.begin(), m_targets.end(),
                             [](const ImportTarget &t) { return t.isMapped(); }));
}

// ---- Import -----------------------------------------------------------------------------------

int CountExistingProductRows(Connection &book, const QString &table, const SheetData &sheet,
                             const ImportMapping &mapping)
{
    // 0 when the table is not the product table or NewID is not mapped.
    return int(rowsWithExistingNumbers(book, table, sheet, mapping, dataRowsOf(sheet)).size());
}

ImportResult ImportSheet(Connection &book, const QString &table, const SheetData &sheet,
                         const ImportMapping &mapping, int hnum, int pnum, const ImportProgress &progress,
                         ExistingRows existing)
{
    // Adapts the plain callback to Progress: the text is dropped, and a null callback is simply
    // not called.
    ProgressFunction rows([&](qint64 done, qint64 total, const QString &) {
        if (progress)
            progress(int(done), int(total));
    });
    return ImportSheet(book, table, sheet, mapping, hnum, pnum, rows, existing);
}

ImportResult ImportSheet(Connection &book, const QString &table, const SheetData &sheet,
                         const ImportMapping &mapping, int hnum, int pnum, Progress &progress,
                         ExistingRows existing)
{
    ImportResult result;
    // Each early return writes nothing and leaves `completed` false.
    if (!IsImportableTable(table)) {
        result.message = QStringLiteral("不能向 %1 导入数据。").arg(table);
        return result;
    }
    QList<ImportTarget> mapped;
    // The targets are copied in mapping order, and each row's values follow that same order.
    for (const ImportTarget &t : mapping.targets())
        if (t.isMapped())
            mapped << t;
    if (mapped.isEmpty()) {
        result.message = QString::fromUtf8(importtexts::NothingMapped);
        return result;
    }
    const QList<int> dataRows = dataRowsOf(sheet);
    if (dataRows.isEmpty()) {
        result.message = QString::fromUtf8(importtexts::NoDataRows);
        return result;
    }

    // The statement: the product key, the mapped fields, then the flags the import sets itself.
    const bool products = isProductTable(table);
    const QStringList tableColumns = book.columnNames(table);
    auto tableHas = [&](const char *column) {
        return std::any_of(tableColumns.begin(), tableColumns.end(),
                           [&](const QString &c) { return sameName(c, QLatin1String(column)); });
    };
    auto isMappedField = [&](const char *column) {
        return std::any_of(mapped.begin(), mapped.end(),
                           [&](const ImportTarget &t) { return sameName(t.field, QLatin1String(column)); });
    };
    QStringList columns;
    // Products get their key column first; its value is a fresh NewGuidText() for every row.
    if (products)
        columns << QStringLiteral("ID");
    for (const ImportTarget &t : mapped)
        columns << checkedName(t.field);
    QStringList fixedZero;
    // IsSelect and IsDel are written as 0 when the table has them and the mapping does not fill
    // them. The order of the columns is key, mapped fields, then these flags.
    for (const char *flag : {"IsSelect", "IsDel"})
        if (tableHas(flag) && !isMappedField(flag))
            fixedZero << QLatin1String(flag);
    columns << fixedZero;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Table and field names go through checkedName before they are placed in the statement text.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(checkedName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    // A partner import may bring a default row, but only one may be default.
    const auto partner = PartnerKindOfTable(table);
    int defaultIndex = -1;
    // Only partner tables track a default; if IsDefault were mapped twice, the last target wins.
    for (qsizetype i = 0; i < mapped.size(); ++i)
        if (partner && sameName(mapped.at(i).field, QStringLiteral("IsDefault")))
            defaultIndex = int(i);
    // Starts as taken when OtherDefaultExists reports a default row already in the book, so the
    // sheet may then bring none.
    bool defaultTaken = defaultIndex >= 0 && OtherDefaultExists(book, table, 0);

    // A product is filed in the categories its category text names, as the product dialog files it.
    int sortViewIndex = -1;
    for (qsizetype i = 0; i < mapped.size(); ++i)
        if (products && sameName(mapped.at(i).field, QStringLiteral("SortView")))
            sortViewIndex = int(i);
    // The tree is read only when the category text is mapped, and without counts.
    const CategoryNode tree = sortViewIndex >= 0 ? LoadCategoryTree(book, {}, false) : CategoryNode();

    // The existing numbers are looked up only when rows with them are to be skipped.
    const QSet<int> skipped = existing == ExistingRows::Skip
                                  ? rowsWithExistingNumbers(book, table, sheet, mapping, dataRows)
                                  : QSet<int>();

    // Records the failing sheet row and a message that includes the number imported so far; the
    // caller then breaks out of the loop.
    auto stop = [&](int sheetRow, const QString &why) {
        result.failedSheetRow = sheetRow;
        result.message =
            why + QStringLiteral("\r\n") + QString::fromUtf8(importtexts::Stopped).arg(result.imported);
    };

    Transaction t(book);
    // The total includes skipped rows, so progress reaches the end even when rows are skipped.
    const int total = int(dataRows.size());
    for (int done = 0; done < total; ++done) {
        const int index = dataRows.at(done);
        const int sheetRow = SheetData::sheetRowOf(index);
        const QVariantList &row = sheet.rows.at(index);
        if (skipped.contains(index)) {
            ++result.skipped;
            progress.advance(done + 1, total);
            continue;
        }

        QVariantList values;
        if (products)
            values << NewGuidText();
        NamedSorts sorts;
        bool fits = true;
        for (qsizetype i = 0; i < mapped.size() && fits; ++i) {
            const ImportTarget &target = mapped.at(i);
            // A row shorter than the mapped column reads as blank.
            const QVariant cell = target.sourceColumn < row.size() ? row.at(target.sourceColumn) : QVariant();
            if (isBlank(cell)) {
                // A blank cell is written as a null string whatever its kind, and is never checked
                // for fit.
                values << QVariant(QMetaType::fromType<QString>());
                continue;
            }
            if (int(i) == sortViewIndex) {
                // The text keeps only the names that are filed.
                sorts = SortsNamedIn(tree, CellText(cell));
                values << (sorts.ids.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                               : QVariant(SortViewText(tree, sorts.ids)));
                continue;
            }
            const std::optional<QVariant> value = storedValue(cell, target.kind, hnum, pnum);
            if (!value) {
                result.failedField = target.field;
                stop(sheetRow, QString::fromUtf8(importtexts::BadValue)
                                   .arg(QString::number(sheetRow), target.caption, quoted(cell)));
                fits = false;
                break;
            }
            // Any nonzero flag counts as a default row.
            if (int(i) == defaultIndex && value->toInt() != 0) {
                if (defaultTaken) {
                    result.failedField = target.field;
                    stop(sheetRow, QString::fromUtf8(importtexts::SecondDefault).arg(sheetRow));
                    fits = false;
                    break;
                }
                defaultTaken = true;
            }
            values << *value;
        }
        if (!fits)
            break;
        // One 0 for each flag column appended after the mapped fields.
        for (qsizetype i = 0; i < fixedZero.size(); ++i)
            values << 0;

        try {
            // One statement is whole or not at all by itself, so a book file needs no savepoint for it; on a
            // server a failed statement spoils the whole transaction, and only a savepoint keeps the rows
            // before it.
            if (sorts.ids.isEmpty() && !book.isServer()) {
                book.execCached(insert, values);
            } else {
                // rowGuard nests inside `t`, so the row and its PRODRECORD filings are written
                // together. values.first() is the new product's GUID key.
                Transaction rowGuard(book);
                book.execCached(insert, values);
                SetProductCategories(book, values.first().toString(), sorts.ids);
                rowGuard.commit();
            }
        } catch (const DbError &e) {
            // The rows written before the failure stay in `t`; the loop ends here.
            stop(sheetRow,
                 QString::fromUtf8(importtexts::RowFailed).arg(QString::number(sheetRow), e.detailText()));
            break;
        }
        ++result.imported;
        for (const QString &name : std::as_const(sorts.unknown))
            if (!result.unknownCategories.contains(name))
                result.unknownCategories << name;
        // A cancel leaves the loop through the outer guard, which rolls every row back.
        progress.advance(done + 1, total);
    }
    // Reached after a finished loop and also after a stop, so the rows imported before a stop are
    // committed as well.
    t.commit();
    // failedSheetRow stays 0 only when no row stopped the import.
    if (result.failedSheetRow == 0) {
        result.completed = true;
        result.message = QString::fromUtf8(importtexts::Success).arg(result.imported);
    }
    // The skipped count is reported whether the import completed or stopped.
    if (result.skipped > 0)
        result.message +=
            QStringLiteral("\r\n") + QString::fromUtf8(importtexts::Skipped).arg(result.skipped);
    if (!result.unknownCategories.isEmpty())
        result.message +=
            QStringLiteral("\r\n") + QString::fromUtf8(importtexts::UnknownCategories)
                                         .arg(result.unknownCategories.join(QStringLiteral("、")));
    return result;
}

} // namespace quorlin
