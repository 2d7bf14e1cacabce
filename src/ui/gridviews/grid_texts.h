#pragma once

#include <QString>

namespace quorlin {

// The Chinese texts of the grid's own menus, messages and filter builder, in one place. The grid widget,
// its footer, its header menu and the filter builder take every text they show from here; the
// operators' names come from FilterOperatorText (gridviews/grid_filter.h).
struct GridTexts
{
    // Column header menu
    QString noSorting = QStringLiteral("无");
    QString sortAscending = QStringLiteral("升序");
    QString sortDescending = QStringLiteral("降序");
    QString clearSorting = QStringLiteral("清除排序");
    QString groupByThisField = QStringLiteral("按该域分组");
    QString removeFromGrouping = QStringLiteral("从组中移除");
    QString groupByBox = QStringLiteral("按箱分组");
    QString alignment = QStringLiteral("布局");
    QString alignLeft = QStringLiteral("居左");
    QString alignRight = QStringLiteral("居右");
    QString alignCenter = QStringLiteral("居中");
    QString removeThisColumn = QStringLiteral("移除该列");
    QString fieldChooser = QStringLiteral("范围选择");
    QString bestFit = QStringLiteral("最匹配");
    QString bestFitAllColumns = QStringLiteral("最匹配(所有列)");
    QString footer = QStringLiteral("页脚");
    QString groupFooters = QStringLiteral("组页脚");

    // Footer menu
    QString footerSum = QStringLiteral("和");
    QString footerMinimum = QStringLiteral("最小值");
    QString footerMaximum = QStringLiteral("最大值");
    QString footerCount = QStringLiteral("计数");
    QString footerAverage = QStringLiteral("平均值");
    QString footerNone = QStringLiteral("无");

    // Grid messages and captions
    QString exportFailed = QStringLiteral("不能创建导出输出文件");
    QString customization = QStringLiteral("组合查询");
    QString columns = QStringLiteral("列");
    QString deleteRecord = QStringLiteral("你确信要删除记录吗？此操作不可恢复!");
    QString deleteSelectedRecords = QStringLiteral("你确信要删除所有选中记录吗？此操作不可恢复!");
    QString customFilterEntry = QStringLiteral("组合查询...");
    QString emptyFilter = QStringLiteral("无筛选");
    QString groupByBoxHint = QStringLiteral("拖动一个列标题至此按其对记录进行分组排列");
    QString noData = QStringLiteral("没有数据供显示");
    QString filterHint = QStringLiteral("%s 对于 %s 是 %s");

    // Filter builder dialog
    QString filter = QStringLiteral("过滤");
    QString addCondition = QStringLiteral("增加条件");
    QString addGroup = QStringLiteral("增加组");
    QString removeRow = QStringLiteral("删除行");
    QString clearAll = QStringLiteral("清除所有记录");
    QString addHint = QStringLiteral("按键以增加一个新的条件");
    QString appliesTo = QStringLiteral("运用于下列条件");
    QString root = QStringLiteral("<根>");
    QString empty = QStringLiteral("<空>");
    QString cannotBuildFilter = QStringLiteral("不能创建过滤");
    QString customFilter = QStringLiteral("自定义过滤");
    QString invalidValue = QStringLiteral("无效的值");
    QString use = QStringLiteral("用");
    QString anySingleCharacter = QStringLiteral("表示任意单字符");
    QString anySeriesOfCharacters = QStringLiteral("表示任意一组字符");
    QString showRowsWhere = QStringLiteral("显示如下行:");
    QString filterBuilderCaption = QStringLiteral("过滤器创建器");
    QString apply = QStringLiteral("运用");
    QString ok = QStringLiteral("确定");
    QString cancel = QStringLiteral("取消");

    // Edit menu
    QString cut = QStringLiteral("剪切");
    QString copy = QStringLiteral("复制");
    QString paste = QStringLiteral("粘贴");
    QString remove = QStringLiteral("删除");
    QString exportText = QStringLiteral(" 导出");

    // Date editor
    QString today = QStringLiteral("今天");
    QString clear = QStringLiteral("清除");
    QString invalidDate = QStringLiteral("无效日期");
};

// The texts every grid shows, made on the first call; every grid, footer, header menu and filter
// builder reads its texts from here.
const GridTexts &LocalizeGridTexts();

} // namespace quorlin
