/*
 * Gathers the action tags of every window into named groups for the rights catalogue. Windows with
 * a flat tag array go through listOf, and partner and bill-list windows through their struct's
 * all(). The cost-visibility tag stands alone as a one-tag group.
 */
#include "right_tags.h"

#include <iterator>

namespace quorlin {

namespace {

// Copies a fixed-size tag array into a list, in array order. N comes from the array's type, so a
// tag added to an All array shows up here with no other change.
template <std::size_t N> QList<RightTag> listOf(const RightTag (&tags)[N])
{
    return QList<RightTag>(std::begin(tags), std::end(tags));
}

} // namespace

QList<RightTagGroup> RightTagGroups()
{
    // Bill lists give only their nonzero tags, so a list without an action (the purchase-return
    // list has no refresh) adds nothing for it.
    return {
        {QStringLiteral("商品"), listOf(producttags::All)},
        {QStringLiteral("客户"), clienttags::Browse.all()},
        {QStringLiteral("供应商"), providetags::Browse.all()},
        {QStringLiteral("仓库"), depottags::Browse.all()},
        {QStringLiteral("员工"), employeetags::Browse.all()},
        {QStringLiteral("操作员"), listOf(sysusertags::All)},
        {QStringLiteral("日志"), listOf(logtags::All)},
        {QStringLiteral("账套管理"), listOf(booktags::All)},
        {QStringLiteral("销售查询"), salelisttags::List.all()},
        {QStringLiteral("客户退货查询"), salebacklisttags::List.all()},
        {QStringLiteral("采购查询"), stocklisttags::List.all()},
        {QStringLiteral("采购退货单查询"), stockbacklisttags::List.all()},
        {QStringLiteral("仓库商品总汇"), listOf(depotprodtags::All)},
        {QStringLiteral("成本查看"), {CostVisibilityTag}},
    };
}

} // namespace quorlin
