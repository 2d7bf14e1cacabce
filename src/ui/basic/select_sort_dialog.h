#pragma once

#include "base/basic_guide.h"
#include "basic/categories.h"

#include <QList>
#include <QString>

class QPushButton;
class QTreeWidgetItem;

namespace quorlin {

class Interaction;
class Session;
class TvxCheckTreeView;

// "分组选择": the categories a product is filed in, chosen with check boxes in the whole tree under
// "总目录". It opens with the last confirmed choice (the session's chosenSortIds) checked, or, when
// there is none, the product's own categories. "确认" stores the checked categories in
// session.chosenSortIds and gives their captions joined with "/" as the result text; "取消" gives an
// empty text and leaves the session's choice alone.
class TFSelectSort : public TFBasicGuide
{
    Q_OBJECT
public:
    TFSelectSort(Session &session, Interaction &ui, QWidget *parent = nullptr);

    void setProductId(const QString &productId) { m_productId = productId; }
    QString productId() const { return m_productId; }

    // The confirmed captions joined with "/"; empty until "确认" succeeds.
    QString resultText() const { return m_resultText; }

    TvxCheckTreeView *tree() const { return m_tree; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // Reads the tree again and checks the initial choice (done on every show).
    void reload();
    // "确认". Checking "总目录" is refused and the dialog stays open.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addBranch(const CategoryNode &node, QTreeWidgetItem *parentItem);

    Session &m_session;
    Interaction &m_ui;
    QString m_productId;
    QString m_resultText;
    CategoryNode m_categories;
    TvxCheckTreeView *m_tree;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};

} // namespace quorlin
