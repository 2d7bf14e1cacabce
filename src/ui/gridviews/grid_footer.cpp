/*
 * Draws a summary row under a QTableView and lets a right-click choose each column's summary kind.
 * The constructor connects every header, scroll-bar and model signal that can move sections or
 * change summaries to a repaint, so paintEvent works out each column's position from the header on
 * every paint and keeps no geometry of its own. Painting and hit-testing share x0InFooter, which
 * places the table viewport's left edge in footer coordinates; a column's x is its header viewport
 * position plus that offset. The menu from summaryMenu writes a choice back with setFooterKind,
 * and the footer repaints on the model's footersChanged signal.
 */
#include "grid_footer.h"

#include "grid_texts.h"
#include "gridviews/grid_model.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace quorlin {

GridFooter::GridFooter(GridModel *model, QTableView *view, QWidget *parent)
    : QWidget(parent), m_model(model), m_view(view)
{
    // The vertical policy is fixed, so the footer keeps its sizeHint height while the layout
    // stretches it sideways.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView *header = view->horizontalHeader();
    // One lambda serves every connection; update() only schedules a paint, so several signals
    // arriving together cost one repaint.
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    // Scrolling shifts every section's viewport position, so the footer follows the scroll bar as
    // well as the header.
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &GridModel::footersChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
}

QSize GridFooter::sizeHint() const
{
    // The width is only nominal; the height is one text line plus 10 px (a 16 px font gives 26),
    // leaving the 3 px margins above and below the boxes drawn in paintEvent.
    return {100, fontMetrics().height() + 10};
}

QString GridFooter::cellText(int column) const
{
    return m_model->footerText(column);
}

int GridFooter::x0InFooter() const
{
    // Where the table's viewport starts, in the footer's coordinates.
    return mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
}

int GridFooter::columnAt(int x) const
{
    // logicalIndexAt takes a viewport x and gives -1 beyond the last section; with an offset of 1,
    // a click at 120 asks about viewport x 119.
    return m_view->horizontalHeader()->logicalIndexAt(x - x0InFooter());
}

QMenu *GridFooter::summaryMenu(int column, QWidget *parent)
{
    const GridTexts &t = LocalizeGridTexts();
    auto *menu = new QMenu(parent);
    auto *group = new QActionGroup(menu);
    const FooterKind current = m_model->footerKind(column);
    // The range check comes first so columnConfig is read only for an existing column; -1 gives a
    // non-numeric menu.
    const bool numeric = column >= 0 && column < m_model->columnCount() &&
                         (m_model->columnConfig(column).isNumeric() ||
                          m_model->columnConfig(column).displayFormat == DisplayFormat::Number ||
                          m_model->columnConfig(column).displayFormat == DisplayFormat::Currency);
    const QList<std::pair<QString, FooterKind>> items = {
        {t.footerSum, FooterKind::Sum},         {t.footerMinimum, FooterKind::Minimum},
        {t.footerMaximum, FooterKind::Maximum}, {t.footerCount, FooterKind::Count},
        {t.footerAverage, FooterKind::Average}, {t.footerNone, FooterKind::None},
    };
    for (const auto &[caption, kind] : items) {
        QAction *a = menu->addAction(caption);
        a->setCheckable(true);
        // The group's actions are exclusive by default, so only the current kind is checked.
        a->setChecked(kind == current);
        a->setActionGroup(group);
        // Sums and averages only make sense over numbers.
        a->setEnabled(column >= 0 && (numeric || (kind != FooterKind::Sum && kind != FooterKind::Average)));
        // A structured binding cannot be captured by a lambda before C++20, so the kind is copied
        // into a plain variable first.
        const FooterKind chosen = kind;
        connect(a, &QAction::triggered, this,
                [this, column, chosen] { m_model->setFooterKind(column, chosen); });
    }
    return menu;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), QColor(0xF1, 0xF3, 0xF6));
    p.setPen(QColor(0xB9, 0xC0, 0xCC));
    p.drawLine(0, 0, width(), 0);

    const QHeaderView *header = m_view->horizontalHeader();
    const int offset = x0InFooter();
    const int viewportRight = offset + m_view->viewport()->width();
    // The clip stops sections that are partly scrolled out from being drawn beyond the viewport's
    // edges.
    p.setClipRect(QRect(offset, 0, viewportRight - offset, height()));
    // Walking visual positions paints moved columns in screen order; logicalIndex maps each back
    // to its model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const int x = offset + header->sectionViewportPosition(column);
        const int w = header->sectionSize(column);
        // Sections wholly outside are skipped: with the viewport at 0 to 500, a section at x =
        // -120 and 100 wide ends at -20 and is not drawn.
        if (x > viewportRight || x + w < offset)
            continue;
        const QString text = cellText(column);
        // A column without a summary gets no box at all.
        if (text.isEmpty())
            continue;
        // Each summary sits in a sunken box like the cells of the grid's own footer.
        const QRect box(x + 2, 3, w - 4, height() - 6);
        p.fillRect(box, pal.color(QPalette::Base));
        p.setPen(QColor(0xC9, 0xCF, 0xD9));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        const FieldConfig &c = m_model->columnConfig(column);
        const bool right = c.displayFormat == DisplayFormat::Number ||
                           c.displayFormat == DisplayFormat::Currency || c.isNumeric();
        // Eliding leaves 8 px for the 4 px padding on each side of the text.
        const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, box.width() - 8);
        p.drawText(box.adjusted(4, 0, -4, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   shown);
    }
}

void GridFooter::contextMenuEvent(QContextMenuEvent *event)
{
    const int column = columnAt(event->pos().x());
    // A click right of the last column, or on a hidden area, gives -1 and no menu.
    if (column < 0)
        return;
    QMenu *menu = summaryMenu(column, this);
    // popup() does not block, so the menu deletes itself on close instead of living on under the
    // footer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace quorlin
