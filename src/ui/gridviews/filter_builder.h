#pragma once

#include "gridviews/grid_filter.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace quorlin {

class Interaction;

// The grid's filter builder ("过滤器创建器"): a list of conditions "field, operator, value(s)" joined by
// 与 or 或. "运用" applies the filter without closing, "确定" applies and closes, "取消" closes.
// A value that does not fit its column (a number that is no number, a date that is no date) is
// refused with "无效的值".
class FilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    // `fields` are the columns that can be filtered (visible, not pictures).
    FilterBuilderDialog(const QList<FieldConfig> &fields, Interaction &ui, QWidget *parent = nullptr);

    void setFilter(const GridFilter &filter);
    // The conditions as they stand in the dialog.
    GridFilter filter() const;

    int conditionCount() const { return int(m_rows.size()); }
    // Adds a condition on the first field (or the given one) and returns its position.
    int addCondition(const QString &field = {});
    // Sets a condition's field, operator and values as the user would.
    void setCondition(int row, const QString &field, FilterOperator op, const QVariant &value = {},
                      const QVariant &value2 = {});
    void removeCondition(int row);
    void clearConditions();
    void setMatchAny(bool any);

    // "运用": checks the values; emits applied() when they are fine. Returns whether it applied.
    bool apply();

signals:
    void applied(const GridFilter &filter);

public slots:
    void accept() override;

private:
    struct Row
    {
        QWidget *frame = nullptr;
        QComboBox *field = nullptr;
        QComboBox *op = nullptr;
        QWidget *value = nullptr;
        QLabel *andLabel = nullptr;
        QWidget *value2 = nullptr;
    };
    void fieldChanged(Row &row);
    void operatorChanged(Row &row);
    QWidget *makeValueEditor(FilterValueKind kind, QWidget *parent) const;
    static QVariant editorValue(const QWidget *editor, FilterValueKind kind);
    static void setEditorValue(QWidget *editor, FilterValueKind kind, const QVariant &value);
    int rowOf(const QObject *widget) const;
    const FieldConfig *fieldNamed(const QString &name) const;

    QList<FieldConfig> m_fields;
    Interaction &m_ui;
    QComboBox *m_join;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    int m_currentRow = -1;
};

} // namespace quorlin
