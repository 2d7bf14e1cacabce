/*
 * Shows the category chooser: the constructor builds a check-box tree over confirm and cancel
 * buttons, each show made by the program (not by the window system) calls reload, and reload
 * rebuilds the tree and checks the starting choice. confirm turns the checked IDs into a
 * SortChoice, stores its IDs in the session and its text as the result, then accepts; if that step
 * throws, the dialog stays open.
 */
#include "select_sort_dialog.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/check_tree_view.h"
#include "data/session.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quorlin {

TFSelectSort::TFSelectSort(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui)
{
    setObjectName(QStringLiteral("TFSelectSort"));
    setWindowTitle(QStringLiteral("分组选择"));
    setTitle(QStringLiteral("隶属分组选择"));
    setSubtitle(QStringLiteral("请选择下面的分组名(可以多选)"));
    resize(380, 480);

    // Every node is checked on its own; several may be.
    m_tree = new TvxCheckTreeView(this);
    m_tree->setObjectName(QStringLiteral("tvSort"));

    auto *buttons = new QDialogButtonBox(this);
    m_confirm = buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("btnOK"));
    m_confirm->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_confirm, &QPushButton::clicked, this, &TFSelectSort::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &TFSelectSort::reject);

    body()->addWidget(m_tree, 1);
    body()->addSpacing(6);
    body()->addWidget(buttons);
}

void TFSelectSort::showEvent(QShowEvent *event)
{
    TFBasicGuide::showEvent(event);
    // Only non-spontaneous shows reload, so a show that the window system sends (such as restoring
    // a minimised window) keeps the boxes the user has checked.
    if (!event->spontaneous())
        reload();
}

void TFSelectSort::addBranch(const CategoryNode &node, QTreeWidgetItem *parentItem)
{
    QTreeWidgetItem *item = m_tree->addNode(parentItem, node.id, node.caption);
    for (const CategoryNode &child : node.children)
        addBranch(child, item);
}

void TFSelectSort::reload()
{
    m_resultText.clear();
    m_tree->clear();
    // The tree is reset to a bare root before the read, so if RunReported reports a failed read,
    // the dialog still shows that root with nothing checked.
    m_categories = CategoryNode{};
    m_categories.caption = QString::fromUtf8(sorttexts::ChooserRootCaption);
    QList<int> checks;
    RunReported(m_ui, QStringLiteral("分组读取失败："), [&] {
        m_categories =
            LoadCategoryTree(m_session.book(), QString::fromUtf8(sorttexts::ChooserRootCaption), false);
        // The starting checks come from the session's chosen IDs and the product ID;
        // InitialSortChecks decides between them.
        checks = InitialSortChecks(m_session.book(), m_session.chosenSortIds, m_productId);
    });
    m_tree->beginUpdate();
    addBranch(m_categories, nullptr);
    for (int id : checks) {
        // A starting ID with no node in the tree, such as a category that no longer exists, is
        // skipped.
        if (QTreeWidgetItem *node = m_tree->findNode(id))
            m_tree->setState(node, TvxCheckTreeView::Checked);
    }
    m_tree->endUpdate();
    m_tree->expandAll();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TFSelectSort::confirm()
{
    SortChoice choice;
    // When ConfirmSortChoice throws, RunReported reports it and returns false, so the session's
    // choice and the result text stay as they were and the dialog stays open.
    if (!RunReported(m_ui, [&] { choice = ConfirmSortChoice(m_categories, m_tree->checkedIds()); }))
        return;
    m_session.chosenSortIds = choice.ids;
    m_resultText = choice.text;
    accept();
}

} // namespace quorlin
