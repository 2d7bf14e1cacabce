#pragma once

#include "base/basic_guide.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlin {

class Interaction;
class Session;

// The dictionary window "数据字典": the sections of the dictionary with their items on the left, the
// values of the selected item on the right (several can be selected). 增加 and 修改 ask for the text in
// the value dialog TFAddDict, 删除 removes the selected values at once, 关闭 closes. Every change is
// written straight away; sections and items exist only while a value carries them, so an item whose
// last value was deleted is gone the next time the window opens.
class TFDict : public TFBasicGuide
{
    Q_OBJECT
public:
    TFDict(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption();
    static QString heading();
    static QString hint();

    QTreeWidget *tree() const { return m_tree; }
    QListWidget *values() const { return m_values; }
    QLabel *nodeCaption() const { return m_nodeCaption; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }

    // The selected section and item; both empty while a section (or nothing) is selected.
    QString currentSection() const { return m_section; }
    QString currentItem() const { return m_item; }
    // Selects the item node of a section; false when the tree has no such node.
    bool selectItem(const QString &section, const QString &item);
    // Selects the values with these texts (and no others); returns how many were found.
    int selectValues(const QStringList &texts);
    // The texts of the list, in order.
    QStringList valueTexts() const;

    // The role of a value's row ID on the list items.
    static constexpr int RowIdRole = Qt::UserRole + 1;

public slots:
    void addValue();
    void editValue();
    void deleteValues();
    // Reads the tree again (the selection is lost).
    void reloadTree();

private:
    void nodeChanged(QTreeWidgetItem *node);
    void loadValues();
    void updateButtons();
    // The value dialog starting with `text`; the trimmed answer, empty when cancelled.
    QString askValue(const QString &text);

    Session &m_session;
    Interaction &m_ui;
    QString m_section;
    QString m_item;

    QTreeWidget *m_tree;
    QLabel *m_nodeCaption;
    QListWidget *m_values;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_close;
};

} // namespace quorlin
