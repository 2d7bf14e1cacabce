/*
 * Reads and edits the DICT table of pick-list values, grouped by the pair SortName/SortSmName.
 * FillPickList and LoadDictValues read one group in Taxis, then ID order. LoadDictTree derives the
 * groups themselves from the rows. PickListSourceOf maps a grid field name to its group. Adding
 * and updating trim the text and refuse blanks, and a batch of deletes runs in one transaction.
 */
#include "dictionary.h"

#include "data/connection.h"
#include "data/transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace quorlin {

QStringList FillPickList(Connection &book, const QString &section, const QString &item)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT Content FROM DICT WHERE ((SortName = ?) AND (SortSmName = ?)) "
                                 "ORDER BY Taxis, ID"),
                  {section, item});
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

PickListSource PickListSourceOf(const QString &field)
{
    using namespace dictkeys;
    // Turns two UTF-8 dictkeys constants into a PickListSource.
    const auto source = [](const char *section, const char *item) {
        return PickListSource{QString::fromUtf8(section), QString::fromUtf8(item)};
    };
    // Built once, on the first call. Keys are lower-case field names; spec/dspec and color/dcolor
    // share one list each.
    static const QHash<QString, PickListSource> sources = {
        {QStringLiteral("unit"), source(ProductSection, ProductUnit)},
        {QStringLiteral("trademark"), source(ProductSection, ProductTrademark)},
        {QStringLiteral("factory"), source(ProductSection, ProductFactory)},
        {QStringLiteral("spec"), source(ProductSection, ProductSpec)},
        {QStringLiteral("dspec"), source(ProductSection, ProductSpec)},
        {QStringLiteral("color"), source(ProductSection, ProductColor)},
        {QStringLiteral("dcolor"), source(ProductSection, ProductColor)},
        {QStringLiteral("sex"), source(ClientSection, ClientSex)},
        {QStringLiteral("department"), source(EmployeeSection, EmployeeDepartment)},
        {QStringLiteral("duty"), source(EmployeeSection, EmployeeDuty)},
    };
    // For example, "P.Unit" becomes "p.unit", then "unit" after the last dot, which gives the
    // product unit list. An unknown name gives an empty PickListSource.
    QString name = field.toLower();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    return sources.value(name);
}

QList<DictSection> LoadDictTree(Connection &book)
{
    // One read: the first appearance of each section and of each item within its section decides
    // their places.
    QSqlQuery q = book.exec(QStringLiteral("SELECT SortName, SortSmName FROM DICT ORDER BY ID"));
    QList<DictSection> tree;
    while (q.next()) {
        const QString section = q.value(0).toString();
        const QString item = q.value(1).toString();
        // Sections are kept in a list rather than a hash, so the order of first appearance
        // survives; each row is matched by a linear search.
        auto it =
            std::find_if(tree.begin(), tree.end(), [&](const DictSection &s) { return s.name == section; });
        if (it == tree.end()) {
            tree.append(DictSection{section, {}});
            it = tree.end() - 1;
        }
        // An item already listed under its section is not added again.
        if (!it->items.contains(item))
            it->items << item;
    }
    return tree;
}

QList<DictValue> LoadDictValues(Connection &book, const QString &section, const QString &item)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, Content FROM DICT WHERE ((SortName = ?) AND (SortSmName = ?)) "
                                 "ORDER BY Taxis, ID"),
                  {section, item});
    QList<DictValue> values;
    while (q.next())
        values << DictValue{q.value(0).toInt(), q.value(1).toString()};
    return values;
}

int AddDictValue(Connection &book, const QString &section, const QString &item, const QString &content)
{
    const QString text = content.trimmed();
    // Nothing is written for a blank value or an empty key; 0 tells the caller no row exists.
    if (text.isEmpty() || section.isEmpty() || item.isEmpty())
        return 0;
    // insertReturningKey gives back the generated ID. Taxis is not written here.
    return book
        .insertReturningKey(QStringLiteral("INSERT INTO DICT(SortName,SortSmName,Content) VALUES(?,?,?)"),
                            {section, item, text})
        .toInt();
}

bool UpdateDictValue(Connection &book, int id, const QString &content)
{
    const QString text = content.trimmed();
    if (text.isEmpty())
        return false;
    QSqlQuery q = book.exec(QStringLiteral("UPDATE DICT SET Content = ? WHERE (ID = ?)"), {text, id});
    // False when no row carries this ID any more.
    return q.numRowsAffected() > 0;
}

void DeleteDictValues(Connection &book, const QList<int> &ids)
{
    // One transaction around every delete, so either all the given rows go or none do.
    Transaction t(book);
    for (int id : ids)
        book.exec(QStringLiteral("DELETE FROM DICT WHERE (ID = ?)"), {id});
    t.commit();
}

} // namespace quorlin
