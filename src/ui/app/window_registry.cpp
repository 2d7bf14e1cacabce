/*
 * Holds the fixed table of child-window tags and their tab captions, and the registry that maps
 * each tag to a window factory and each main-menu action name to a modal runner. FindWindowTag
 * scans the table in order, and TabCaption builds on it. addChild checks the same table, so only
 * listed tags can get a factory. Lookups return pointers into the registry's hashes.
 */
#include "window_registry.h"

#include "main_window.h"

namespace quorlin {

const QList<WindowTagInfo> &WindowTagTable()
{
    // Built once on first use, as a function-local static. Each tab caption keeps its surrounding
    // blanks. Only DepotProd and DepotCheck carry a fixed caption.
    static const QList<WindowTagInfo> table = {
        {windowtags::Product, QStringLiteral(" 商品信息 "), {}},
        {windowtags::Provide, QStringLiteral(" 供应商设置 "), {}},
        {windowtags::Client, QStringLiteral(" 客户设置 "), {}},
        {windowtags::Depot, QStringLiteral(" 仓库设置 "), {}},
        {windowtags::Employee, QStringLiteral(" 员工信息 "), {}},
        {windowtags::Dict, QStringLiteral(" 字典设置 "), {}},
        {windowtags::SysUser, QStringLiteral(" 操作员及权限 "), {}},
        {windowtags::Log, QStringLiteral(" 日志 "), {}},
        {windowtags::DepotProd, QStringLiteral(" 库存查询 "), QStringLiteral("仓库商品总汇")},
        {windowtags::DepotCheck, QStringLiteral(" 库存盘点 "), QStringLiteral("库存盘点")},
        {windowtags::Switch, QStringLiteral(" 库存调拨 "), {}},
        {windowtags::Book, QStringLiteral(" 账套管理 "), {}},
        {windowtags::SaleList, QStringLiteral(" 销售单据查询 "), {}},
        {windowtags::SaleBackList, QStringLiteral(" 客户退货查询 "), {}},
        {windowtags::StockList, QStringLiteral(" 采购单据查询 "), {}},
        {windowtags::StockBackList, QStringLiteral(" 采购退货查询 "), {}},
        {windowtags::Guide, QStringLiteral(" 导航图 "), {}},
    };
    return table;
}

// Returns a copy of the row, never a reference into the table. If a tag were listed twice, its
// first row would win.
std::optional<WindowTagInfo> FindWindowTag(int tag)
{
    for (const WindowTagInfo &info : WindowTagTable()) {
        if (info.tag == tag)
            return info;
    }
    return std::nullopt;
}

QString TabCaption(int tag)
{
    const auto info = FindWindowTag(tag);
    return info ? info->tabCaption : QStringLiteral("未知");
}

QWidget *WindowContext::owner() const
{
    return &main;
}

void WindowRegistry::addChild(int tag, const QMetaObject &windowClass, ChildFactory make)
{
    // A tag outside the table or an empty factory is dropped without notice. Adding the same tag
    // again replaces the earlier entry.
    if (!FindWindowTag(tag) || !make)
        return;
    m_children.insert(tag, Child{&windowClass, std::move(make)});
}

void WindowRegistry::addModal(const QString &actionName, ModalRunner run)
{
    if (!run)
        return;
    m_modals.insert(actionName, std::move(run));
}

const WindowRegistry::Child *WindowRegistry::child(int tag) const
{
    const auto it = m_children.constFind(tag);
    // The pointer refers to the value stored in the hash, so a later add that makes the hash grow
    // can invalidate it.
    return it == m_children.constEnd() ? nullptr : &it.value();
}

const ModalRunner *WindowRegistry::modal(const QString &actionName) const
{
    const auto it = m_modals.constFind(actionName);
    return it == m_modals.constEnd() ? nullptr : &it.value();
}

} // namespace quorlin
