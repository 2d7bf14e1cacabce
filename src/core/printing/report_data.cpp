/*
 * Holds the tables a report prints from, and the copy of an executed query into such a table. It
 * also binds a table under a user name with alias lines, and keeps the set of bound tables and
 * variables for one print. A MemoryDataSet is filled by DataSetFromQuery or by addRow/addRecord.
 * ReportDataSets::bind wraps it in a BoundDataSet, which builds its lower-cased name lookup once,
 * when it is constructed. Expression evaluation then reaches a value through find, then
 * fieldForName, then value. User names, field names and variable names are all matched without
 * regard to letter case.
 */
#include "report_data.h"

#include "data/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quorlin {

ReportDataSet::~ReportDataSet() = default;

// A linear scan over fieldNames(), which a subclass may rebuild on each call. When two fields
// differ only in letter case, the first one wins.
int ReportDataSet::fieldIndex(const QString &name) const
{
    const QStringList fields = fieldNames();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

MemoryDataSet::MemoryDataSet(QStringList fields) : m_fields(std::move(fields)) {}

// A row or field out of range gives a null QVariant instead of failing.
QVariant MemoryDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &values = m_rows.at(row);
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

void MemoryDataSet::setFields(const QStringList &fields)
{
    // Rows are cleared as well, because existing rows are laid out for the old field list.
    m_fields = fields;
    m_rows.clear();
}

void MemoryDataSet::addRow(const QVariantList &values)
{
    // Cuts or pads the row to the field count. With fields a, b and c, {1} becomes {1, null, null}
    // and {1, 2, 3, 4} becomes {1, 2, 3}. Every row therefore has exactly m_fields.size() entries,
    // which setValue relies on.
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

void MemoryDataSet::addRecord(const QVariantHash &valuesByField)
{
    QVariantList row;
    row.reserve(m_fields.size());
    // Looks up each field by its exact spelling, since the hash compares keys with letter case.
    for (const QString &field : std::as_const(m_fields))
        row.append(valuesByField.value(field));
    m_rows.append(row);
}

void MemoryDataSet::setValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    // An unknown field or a row out of range leaves the table unchanged.
    if (row < 0 || row >= m_rows.size() || f < 0)
        return;
    m_rows[row][f] = value;
}

std::shared_ptr<MemoryDataSet> DataSetFromQuery(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const QStringList fields = SpelledFieldNames(record);
    auto set = std::make_shared<MemoryDataSet>(fields);
    // A query that is inactive, or is not a SELECT, yields a table with the field names and no
    // rows.
    if (query.isActive() && query.isSelect()) {
        // Rewinds the query, so rows stepped past before this call are still copied.
        if (query.at() != QSql::BeforeFirstRow)
            query.seek(QSql::BeforeFirstRow);
        while (query.next()) {
            QVariantList row;
            row.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                row.append(query.value(i));
            set->addRow(row);
        }
    }
    return set;
}

BoundDataSet::BoundDataSet(QString userName, std::shared_ptr<const ReportDataSet> data,
                           const QStringList &aliasLines)
    : m_userName(std::move(userName)), m_data(std::move(data)), m_aliasLines(aliasLines)
{
    // Without data there are no fields, so every name lookup gives -1.
    const QStringList fields = m_data ? m_data->fieldNames() : QStringList();
    m_exposed = fields;
    for (const QString &line : aliasLines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" and lines that start with "=". The alias is the text after "="
        // taken untrimmed, while the field name before it is trimmed.
        if (eq <= 0)
            continue;
        const int f = m_data ? m_data->fieldIndex(line.left(eq).trimmed()) : -1;
        if (f >= 0)
            m_exposed[f] = line.mid(eq + 1);
    }
    // Aliases win over field names: a field named like another field's alias is reachable only by its alias.
    for (qsizetype i = fields.size() - 1; i >= 0; --i)
        m_byName.insert(fields.at(i).toLower(), static_cast<int>(i));
    // Each loop inserts the last index first, so a lower index overwrites a higher one. If fields
    // 0 and 3 share the alias "amt", then "amt" maps to 0.
    for (qsizetype i = m_exposed.size() - 1; i >= 0; --i)
        m_byName.insert(m_exposed.at(i).toLower(), static_cast<int>(i));
}

QStringList BoundDataSet::exposedNames() const
{
    return m_exposed;
}

int BoundDataSet::fieldForName(const QString &name) const
{
    return m_byName.value(name.toLower(), -1);
}

void ReportDataSets::bind(const QString &userName, std::shared_ptr<const ReportDataSet> data,
                          const QStringList &aliasLines)
{
    // Rebinding under a name that differs only in letter case also replaces the old binding, and
    // moves it to the end of names().
    unbind(userName);
    m_sets.append(BoundDataSet(userName, std::move(data), aliasLines));
}

void ReportDataSets::unbind(const QString &userName)
{
    m_sets.removeIf(
        [&](const BoundDataSet &set) { return set.userName().compare(userName, Qt::CaseInsensitive) == 0; });
}

void ReportDataSets::clear()
{
    m_sets.clear();
    // Also drops the variables, not just the bound sets.
    m_variables.clear();
}

const BoundDataSet *ReportDataSets::find(const QString &userName) const
{
    for (const BoundDataSet &set : m_sets) {
        if (set.userName().compare(userName, Qt::CaseInsensitive) == 0)
            return &set;
    }
    return nullptr;
}

QStringList ReportDataSets::names() const
{
    QStringList result;
    for (const BoundDataSet &set : m_sets)
        result.append(set.userName());
    return result;
}

void ReportDataSets::setVariable(const QString &name, const QVariant &value)
{
    // The key is stored lower-cased because BasicExpressionContext::name looks variables up by
    // lower-cased name.
    m_variables.insert(name.toLower(), value);
}

} // namespace quorlin
