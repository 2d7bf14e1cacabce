#pragma once

#include <QList>
#include <QString>

// The rights tags of the program, all in one place. The rights check knows an action by its tag: the
// LimitTag of the action's row in the book's catalogue (LIMITVIEW), whose LimitSSmName is the caption
// the action has in its window. One namespace per window, named after it, holds the tags its actions
// ask (or carry) and lists them in `All`; RightTagGroups() (right_tags.cpp) gathers the lists, and a
// test holds every one against the template book. A new window adds its namespace and its group.
//
// The tags live in data, below every subsystem: the core rules (partner kinds, rights) and the windows
// of every layer name them.

namespace quorlin {

// An action's tag with the caption its window gives the action (the catalogue's LimitSSmName); null
// where the window shows no caption of its own for it. A tag converts to its number, which is what
// the rights check and the actions' data take.
struct RightTag
{
    int tag = 0;
    const char16_t *caption = nullptr;

    constexpr operator int() const { return tag; }
    QString text() const { return caption ? QString::fromUtf16(caption) : QString(); }
};

// Tags of the main window's actions, also the tags (and tabs) of the windows they open. The catalogue
// has a row "打开…" for each guarded one.
namespace windowtags {
inline constexpr int Product = 110;
inline constexpr int Provide = 112;
inline constexpr int Client = 113;
inline constexpr int Depot = 114;
inline constexpr int Employee = 115;
inline constexpr int Dict = 116;
inline constexpr int SysUser = 117;
inline constexpr int Log = 118;
inline constexpr int DepotProd = 120;
inline constexpr int DepotCheck = 121;
inline constexpr int Switch = 122;
inline constexpr int Logout = 141;
inline constexpr int Book = 142;
inline constexpr int SaleList = 170;
inline constexpr int SaleBill = 171;
inline constexpr int SaleBack = 172;
inline constexpr int SaleBackList = 173;
inline constexpr int StockList = 180;
inline constexpr int StockBill = 181;
inline constexpr int StockBack = 182;
inline constexpr int StockBackList = 183;
// Never guarded: the catalogue has no row for them, so every operator may use them.
inline constexpr int Exit = 140;
inline constexpr int Help = 150;
inline constexpr int About = 151;
inline constexpr int Calculator = 190;
inline constexpr int Guide = 200;

inline constexpr int Guarded[] = {Product,   Provide,   Client,       Depot,      Employee,     Dict,
                                  SysUser,   Log,       DepotProd,    DepotCheck, Switch,       Logout,
                                  Book,      SaleList,  SaleBill,     SaleBack,   SaleBackList, StockList,
                                  StockBill, StockBack, StockBackList};
inline constexpr int Unguarded[] = {Exit, Help, About, Calculator, Guide};
} // namespace windowtags

// 商品: the product list TFProduct and its category pane.
namespace producttags {
inline constexpr RightTag Edit{1001, u"编辑"};
inline constexpr RightTag Delete{1002, u"删除"};
// Also the print and template rights of the client list's print menu.
inline constexpr RightTag Print{1003, u"打印"};
inline constexpr RightTag SetGrid{1006, u"设置表格"};
inline constexpr RightTag SetSeach{1007, u"设置查询"};
inline constexpr RightTag SetPrint{1008, u"设置打印"};
inline constexpr RightTag SortAddNew{1100, u"添加分组"};
inline constexpr RightTag SortAddSub{1101, u"添加子分组"};
inline constexpr RightTag SortDel{1102, u"删除分组"};
inline constexpr RightTag SortEdit{1103, u"编辑分组"};
inline constexpr RightTag SortUp{1104, u"向上移动"};
inline constexpr RightTag SortDown{1105, u"向下移动"};
inline constexpr RightTag SortRefresh{1106, u"刷新分组"};

inline constexpr RightTag All[] = {Edit,       Delete,  Print,    SetGrid, SetSeach, SetPrint,   SortAddNew,
                                   SortAddSub, SortDel, SortEdit, SortUp,  SortDown, SortRefresh};
} // namespace producttags

// The actions of a partner window (TFBasicBrowse): each kind asks them with tags of its own.
struct PartnerRightsTags
{
    RightTag select;
    RightTag insert;
    RightTag edit;
    RightTag remove;
    RightTag print;
    RightTag refresh;
    RightTag settings;
    RightTag setGrid;
    RightTag setSearch;
    RightTag exit;

    QList<RightTag> all() const
    {
        return {select, insert, edit, remove, print, refresh, settings, setGrid, setSearch, exit};
    }
};

// 客户: TFClient.
namespace clienttags {
inline constexpr PartnerRightsTags Browse{
    .select = {1300, u"选择"},
    .insert = {1301, u"增加"},
    .edit = {1302, u"编辑"},
    .remove = {1303, u"删除"},
    .print = {1304, u"打印"},
    .refresh = {1305, u"刷新"},
    .settings = {1306, u"设置"},
    .setGrid = {1307, u"设置表格"},
    .setSearch = {1308, u"设置查询"},
    .exit = {1309, u"退出"},
};
} // namespace clienttags

// 供应商: TFProvide.
namespace providetags {
inline constexpr PartnerRightsTags Browse{
    .select = {1200, u"选择"},
    .insert = {1201, u"增加"},
    .edit = {1202, u"编辑"},
    .remove = {1203, u"删除"},
    .print = {1204, u"打印"},
    .refresh = {1205, u"刷新"},
    .settings = {1206, u"设置"},
    .setGrid = {1207, u"设置表格"},
    .setSearch = {1208, u"设置查询"},
    .exit = {1209, u"退出"},
};
} // namespace providetags

// 仓库: TFDepot. The catalogue numbers 设置 before 刷新 here.
namespace depottags {
inline constexpr PartnerRightsTags Browse{
    .select = {1400, u"选择"},
    .insert = {1401, u"增加"},
    .edit = {1402, u"编辑"},
    .remove = {1403, u"删除"},
    .print = {1404, u"打印"},
    .refresh = {1406, u"刷新"},
    .settings = {1405, u"设置"},
    .setGrid = {1407, u"设置表格"},
    .setSearch = {1408, u"设置查询"},
    .exit = {1409, u"退出"},
};
} // namespace depottags

// 员工: TFEmployee.
namespace employeetags {
inline constexpr PartnerRightsTags Browse{
    .select = {1500, u"选择"},
    .insert = {1501, u"增加"},
    .edit = {1502, u"编辑"},
    .remove = {1503, u"删除"},
    .print = {1504, u"打印"},
    .refresh = {1505, u"刷新"},
    .settings = {1506, u"设置"},
    .setGrid = {1507, u"设置表格"},
    .setSearch = {1508, u"设置查询"},
    .exit = {1509, u"退出"},
};
} // namespace employeetags

// 操作员: the operator list TFSysUser.
namespace sysusertags {
inline constexpr RightTag Insert{5001, u"增加"};
inline constexpr RightTag Edit{5002, u"编辑"};
inline constexpr RightTag Delete{5003, u"删除"};
inline constexpr RightTag Refresh{5005, u"刷新"};
inline constexpr RightTag SetGrid{5007, u"设置表格"};
inline constexpr RightTag Exit{5009, u"退出"};
inline constexpr RightTag ModifyPassword{5010, u"修改密码"};
inline constexpr RightTag ModifyRights{5011, u"修改权限"};
inline constexpr RightTag RememberPassword{5012, u"记住密码"};
inline constexpr RightTag HideShow{5013, u"隐藏显示"};

inline constexpr RightTag All[] = {Insert, Edit,           Delete,       Refresh,          SetGrid,
                                   Exit,   ModifyPassword, ModifyRights, RememberPassword, HideShow};
} // namespace sysusertags

// 日志: the operation log TFLog.
namespace logtags {
inline constexpr RightTag Delete{5200, u"删除"};
inline constexpr RightTag DeleteAll{5201, u"删除全部"};
inline constexpr RightTag Refresh{5202, u"刷新"};
inline constexpr RightTag SetGrid{5205, u"设置表格"};
inline constexpr RightTag SetSeach{5206, u"设置查询"};

inline constexpr RightTag All[] = {Delete, DeleteAll, Refresh, SetGrid, SetSeach};
} // namespace logtags

// The actions of a bill list (TFBasicBillSeach): each list asks them with tags of its own. A list
// without an action has tag 0 for it.
struct BillListRightsTags
{
    RightTag viewAll;
    RightTag filter;
    RightTag bill;
    RightTag print;
    RightTag deleteBill;
    RightTag back;
    RightTag exit;
    RightTag deleteLineBill; // 删除单据 below the line list
    RightTag setPrint;
    RightTag refresh{};
    RightTag copyBill{}; // into a bill of the list's own kind
    RightTag copySale{}; // a purchase bill into a sale

    QList<RightTag> all() const
    {
        QList<RightTag> tags;
        for (const RightTag &t : {viewAll, filter, bill, print, deleteBill, back, exit, deleteLineBill,
                                  setPrint, refresh, copyBill, copySale})
            if (t.tag != 0)
                tags << t;
        return tags;
    }
};

// 采购查询: the purchase list TFStockList.
namespace stocklisttags {
inline constexpr BillListRightsTags List{
    .viewAll = {2000, u"显示全部"},
    .filter = {2001, u"详细查询"},
    .bill = {2002, u"查看单据"},
    .print = {2003, u"打印"},
    .deleteBill = {2004, u"删除单据"},
    .back = {2005, u"整单退货"},
    .exit = {2006, u"退出"},
    .deleteLineBill = {2007, u"删除单据(明细)"},
    .setPrint = {2008, u"设置打印"},
    .refresh = {2009, u"刷新"},
    .copyBill = {2010, u"复制成采购单"},
    .copySale = {2011, u"复制成销售单"},
};
} // namespace stocklisttags

// 采购退货单查询: the purchase-return list TFStockBackList.
namespace stockbacklisttags {
inline constexpr BillListRightsTags List{
    .viewAll = {2100, u"显示全部"},
    .filter = {2101, u"详细查询"},
    .bill = {2102, u"查看单据"},
    .print = {2103, u"打印"},
    .deleteBill = {2104, u"删除单据"},
    .back = {2105, u"整单退货"},
    .exit = {2106, u"退出"},
    .deleteLineBill = {2107, u"删除单据(明细)"},
    .setPrint = {2108, u"设置打印"},
};
} // namespace stockbacklisttags

// 账套管理: the account-book manager TFBook.
namespace booktags {
inline constexpr RightTag New{5100, u"新建账套"};
inline constexpr RightTag Add{5101, u"添加账套"};
inline constexpr RightTag Edit{5102, u"编辑账套"};
inline constexpr RightTag Delete{5103, u"删除账套"};
inline constexpr RightTag Compact{5104, u"压缩账套"};

inline constexpr RightTag All[] = {New, Add, Edit, Delete, Compact};
} // namespace booktags

// 销售查询: the sale list TFSaleList.
namespace salelisttags {
// Also the print and template rights of the supplier list's print menu.
inline constexpr RightTag Print{3003, u"打印"};
inline constexpr RightTag SetPrint{3008, u"设置打印"};

inline constexpr BillListRightsTags List{
    .viewAll = {3000, u"显示全部"},
    .filter = {3001, u"详细查询"},
    .bill = {3002, u"查看单据"},
    .print = Print,
    .deleteBill = {3004, u"删除单据"},
    .back = {3005, u"整单退货"},
    .exit = {3006, u"退出"},
    .deleteLineBill = {3007, u"删除单据(明细)"},
    .setPrint = SetPrint,
    .copyBill = {3009, u"复制成销售单"},
};
} // namespace salelisttags

// 客户退货查询: the customer-return list TFSaleBackList.
namespace salebacklisttags {
inline constexpr BillListRightsTags List{
    .viewAll = {3100, u"显示全部"},
    .filter = {3101, u"详细查询"},
    .bill = {3102, u"查看单据"},
    .print = {3103, u"打印"},
    .deleteBill = {3104, u"删除单据"},
    .back = {3105, u"整单退货"},
    .exit = {3106, u"退出"},
    .deleteLineBill = {3107, u"删除单据(明细)"},
    .setPrint = {3108, u"设置打印"},
};
} // namespace salebacklisttags

// 仓库商品总汇: stock on hand TFDepotProd, and the outgoing picker built on it. Its prints ask the product
// list's print rights (producttags::Print, SetPrint).
namespace depotprodtags {
inline constexpr RightTag ViewAll{4000, u"显示全部"};
inline constexpr RightTag Refresh{4001, u"刷新"};
inline constexpr RightTag Filter{4002, u"高级查询"};
inline constexpr RightTag Info{4003, u"查看信息"};
inline constexpr RightTag SetGrid{4006, u"设置表格"};
inline constexpr RightTag SetSeach{4007, u"设置查询"};
inline constexpr RightTag DepotModify{4009, u"成本及库存修改"};
inline constexpr RightTag CanDel{4010, u"开启删除功能"};
inline constexpr RightTag CloseDel{4011, u"关闭删除功能"};
inline constexpr RightTag Close{4012, u"退出"};

inline constexpr RightTag All[] = {ViewAll,  Refresh,     Filter, Info,     SetGrid,
                                   SetSeach, DepotModify, CanDel, CloseDel, Close};
} // namespace depotprodtags

// 成本查看: refused, it hides cost prices and stock values (HideCost). No action shows it.
inline constexpr RightTag CostVisibilityTag{5800};

// The tags of one window, under the catalogue group (LimitName) they belong to.
struct RightTagGroup
{
    QString name;
    QList<RightTag> tags;
};
// Every action tag named above, by window.
QList<RightTagGroup> RightTagGroups();

} // namespace quorlin
