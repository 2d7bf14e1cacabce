#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlin {

class ReportDataSets;

// The expression picker: lists the fields of the bound data sets by the names templates use for them
// ("dbs"."别名"), the system variables and the template's variables, and builds the expression to
// insert, optionally inside an aggregate over a data band. Shows the value for the first record when
// data is bound.
class ExpressionPickerDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Use {
        MemoText,  // inserted into a memo text: "[dbs."名称"]", "[SUM(<dbs."总价">,MasterData1)]"
        Condition, // a group condition: "<dbs."类别">"
    };
    enum Aggregate { NoAggregate, Sum, Avg, Min, Max, Count };

    ExpressionPickerDialog(const ReportDataSets *data, const QStringList &dataBands,
                           const QList<std::pair<QString, QString>> &variables, Use use,
                           QWidget *parent = nullptr);

    // The group captions of the list: data set names, "系统变量", "报表变量".
    QStringList groups() const;
    // The entries of a group.
    QStringList entries(const QString &group) const;
    // Chooses an entry as a click would; false when there is none.
    bool choose(const QString &group, const QString &entry);
    void setAggregate(Aggregate aggregate, const QString &band = {});

    // The expression as it will be inserted (the user may have edited it).
    QString expression() const;
    QString sampleText() const;

    static QString systemVariablesCaption() { return QStringLiteral("系统变量"); }
    static QString variablesCaption() { return QStringLiteral("报表变量"); }

private:
    void rebuildExpression();
    void updateSample();

    const ReportDataSets *m_data;
    Use m_use;
    QTreeWidget *m_tree;
    QComboBox *m_aggregate;
    QComboBox *m_band;
    QLineEdit *m_expression;
    QLabel *m_sample;
};

} // namespace quorlin
