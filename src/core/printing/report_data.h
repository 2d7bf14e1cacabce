#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace quorlin {

// The data a report prints. The engine sees named data sets of rows with named fields; where the rows
// come from (a query, a bill window's working lines, a one-record header) is the caller's business.

// The user names under which the system binds its two data sets.
inline constexpr auto MainDataSetName = "dbs";   // the main rows: list rows or bill lines
inline constexpr auto HeaderDataSetName = "dbt"; // the one-record header of a printed bill

// A read-only table. Values are any QVariant: text, numbers, Money, QDate/QDateTime (or ISO date text),
// bool, and QByteArray or QImage for pictures.
class ReportDataSet
{
public:
    virtual ~ReportDataSet();

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // The index of a field, letter case ignored; -1 when there is none.
    int fieldIndex(const QString &name) const;
};

// Rows held in memory.
class MemoryDataSet : public ReportDataSet
{
public:
    MemoryDataSet() = default;
    explicit MemoryDataSet(QStringList fields);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, int field) const override;

    void setFields(const QStringList &fields);
    // A row with the values in field order; missing trailing values are null.
    void addRow(const QVariantList &values);
    // A row from field name to value; fields not named stay null.
    void addRecord(const QVariantHash &valuesByField);
    void setValue(int row, const QString &field, const QVariant &value);
    void clear() { m_rows.clear(); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// All rows of an executed query, read once (the query is forward-only as far as the report cares).
std::shared_ptr<MemoryDataSet> DataSetFromQuery(QSqlQuery &query);

// A data set as a report sees it: bound under a user name, each field addressed by its alias. Alias
// lines have the form field name "=" alias; a field without a line keeps its own name; a line naming
// no field of the data set is ignored.
class BoundDataSet
{
public:
    BoundDataSet() = default;
    BoundDataSet(QString userName, std::shared_ptr<const ReportDataSet> data, const QStringList &aliasLines);

    const QString &userName() const { return m_userName; }
    const ReportDataSet *data() const { return m_data.get(); }
    std::shared_ptr<const ReportDataSet> sharedData() const { return m_data; }
    const QStringList &aliasLines() const { return m_aliasLines; }
    int rowCount() const { return m_data ? m_data->rowCount() : 0; }

    // The names a template uses for the fields, in field order (the expression picker's list).
    QStringList exposedNames() const;
    // The field a template name refers to: an alias first, then a field's own name (letter case
    // ignored); -1 when neither matches.
    int fieldForName(const QString &name) const;

private:
    QString m_userName;
    std::shared_ptr<const ReportDataSet> m_data;
    QStringList m_aliasLines;
    QStringList m_exposed;        // per field
    QHash<QString, int> m_byName; // lower-cased alias or field name -> field
};

// The data sets and variables handed to one print.
class ReportDataSets
{
public:
    // Binds (or rebinds, replacing data and aliases) a data set under a user name.
    void bind(const QString &userName, std::shared_ptr<const ReportDataSet> data,
              const QStringList &aliasLines = {});
    void unbind(const QString &userName);
    void clear();

    // The bound data set of a user name (letter case ignored), or nullptr.
    const BoundDataSet *find(const QString &userName) const;
    QStringList names() const;

    // Report variables set by the program (they override those of the template): [Name] in a memo.
    void setVariable(const QString &name, const QVariant &value);
    const QHash<QString, QVariant> &variables() const { return m_variables; }

private:
    QList<BoundDataSet> m_sets;
    QHash<QString, QVariant> m_variables; // keys lower-cased
};

} // namespace quorlin
