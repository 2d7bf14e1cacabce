#pragma once

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableView;

namespace quorlin {

class GridModel;

// A picture field's value (JPEG bytes) as a pixmap fitted into `size`, cached by `cacheKey`.
class PictureCache
{
public:
    QPixmap fitted(const QString &cacheKey, const QByteArray &bytes, const QSize &size);

private:
    QCache<QString, QPixmap> m_cache{400};
};

// Paints and edits the cells of a configured grid by each column's DisplayFormat: drop-down (2) with its
// pick list, date (3), quantity (4) and money (5) spin boxes with the configured decimals, pictures (6)
// as read-only thumbnails, memo (8) and large text (11) in a multi-line editor, centred check boxes (9),
// time (10). Group header rows are painted as one band across the row.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(GridModel *model, QTableView *view);

    void setPickList(int column, const QStringList &items) { m_pickLists.insert(column, items); }
    void clearPickLists() { m_pickLists.clear(); }
    QStringList pickList(int column) const { return m_pickLists.value(column); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    int displayFormat(const QModelIndex &index) const;

    GridModel *m_model;
    QTableView *m_view;
    QHash<int, QStringList> m_pickLists;
    mutable PictureCache m_pictures;
};

} // namespace quorlin
