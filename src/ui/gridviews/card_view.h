#pragma once

#include "grid_delegate.h"
#include "gridviews/grid_layout.h"

#include <QListView>
#include <QStyledItemDelegate>

namespace quorlin {

class GridModel;

// Paints one row of the list as a card (the second view of the product list and of stock on hand):
// the picture four lines high, the values of the first three rows without captions (the first in
// bold), the band "其它信息" and the remaining rows as "caption: value". Read-only.
class CardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CardDelegate(GridModel *model, QObject *parent = nullptr);

    void setPlan(const CardPlan &plan) { m_plan = plan; }
    const CardPlan &plan() const { return m_plan; }

    static constexpr int CardWidth = 230;
    // The texts of a card's visible rows, as painted: values of caption-less rows, "caption: value" of the
    // others, the category caption, and "" for the picture.
    QStringList cardTexts(int row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString valueText(int row, const FieldConfig &field) const;
    int lineHeight(const QStyleOptionViewItem &option) const;

    GridModel *m_model;
    CardPlan m_plan;
    mutable PictureCache m_pictures;
};

// The card view: cards left to right, wrapping, several can be selected; reads rows lazily like the table.
class CardView : public QListView
{
    Q_OBJECT
public:
    explicit CardView(GridModel *model, QWidget *parent = nullptr);
    CardDelegate *cardDelegate() const { return m_delegate; }

private:
    CardDelegate *m_delegate;
};

} // namespace quorlin
