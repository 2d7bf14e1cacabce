#pragma once

#include "gridviews/browse_window.h"

namespace quorlin {

class Interaction;
class Session;

// The operation log window "日志" (tag 118): the XLOG journal in the grid of key XLOG, read-only,
// newest first, several rows selectable, with its footer. 删除 (5200) deletes the selected entries
// after the grid's confirmation; 删除全部 (5201) asks, empties the journal and leaves both delete
// actions disabled for the rest of the window's life (the grid stays empty until 刷新 or 查询);
// 刷新 (5202); 设置查询 (5206) and 设置表格 (5205) open the column settings; 导出; 退出.
class TFLog : public TFBrowseBase
{
    Q_OBJECT
public:
    TFLog(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption();
    static QString deleteAllQuestion();

public slots:
    void deleteAll();

private:
    QList<BrowseAction> actionTable();
};

} // namespace quorlin
