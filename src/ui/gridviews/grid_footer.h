#pragma once

#include <QWidget>

class QHeaderView;
class QMenu;
class QTableView;

namespace quorlin {

class GridModel;

// The footer row under a grid: one cell per visible column, aligned with the header sections (it
// follows resizing, moving and horizontal scrolling), showing the model's footer summaries in their
// formats. Its context menu chooses a column's summary: 和, 最小值, 最大值, 计数, 平均值, 无.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(GridModel *model, QTableView *view, QWidget *parent = nullptr);

    // The text shown under a column (empty when it has no summary).
    QString cellText(int column) const;
    // The column under a point of the footer, -1 when none.
    int columnAt(int x) const;
    // The summary menu of a column, as the context menu shows it; the caller owns it.
    QMenu *summaryMenu(int column, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int x0InFooter() const;

    GridModel *m_model;
    QTableView *m_view;
};

} // namespace quorlin
