/*
 * Paints and edits the grid's cells according to each column's display format. Group header rows
 * are drawn as one bold line spanning the row. Picture cells are decoded once, scaled through
 * PictureCache, and drawn centred. Check boxes are drawn centred and toggled by a click or by
 * Space, without an editor. For in-place editing, each format has its own editor: an editable
 * combo filled from the column's pick list, date-time or time edits, a decimal spin box that
 * follows the model's money or quantity decimals, or a multi-line memo. Values pass to and from
 * the model through setEditorData and setModelData.
 */
#include "grid_delegate.h"

#include "gridviews/grid_config.h"
#include "gridviews/grid_model.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimeEdit>

namespace quorlin {

namespace {

// Upper and lower limit of the numeric editors' range; the spin box rejects values beyond ±1e12.
constexpr double kLargestAmount = 1e12;

// Takes a QDateTime as it is; otherwise it tries the full "yyyy-MM-dd HH:mm:ss" text, then only
// the first ten characters as a date at midnight, and returns an invalid value when both fail.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

QPixmap PictureCache::fitted(const QString &cacheKey, const QByteArray &bytes, const QSize &size)
{
    // The key includes the target size, so the same picture drawn at another size is scaled again
    // and cached separately, e.g. "12/4@56x20".
    const QString key = cacheKey + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    if (QPixmap *hit = m_cache.object(key))
        return *hit;
    QPixmap picture;
    if (!bytes.isEmpty() && picture.loadFromData(bytes))
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A null pixmap is cached too when the bytes are empty or fail to load, so such a cell is not
    // decoded again on every repaint.
    m_cache.insert(key, new QPixmap(picture));
    return picture;
}

GridDelegate::GridDelegate(GridModel *model, QTableView *view)
    : QStyledItemDelegate(view), m_model(model), m_view(view)
{}

int GridDelegate::displayFormat(const QModelIndex &index) const
{
    // Returns 0 for an invalid index or a column the model no longer has, which leaves the cell to
    // the default painting and editing.
    if (!index.isValid() || index.column() >= m_model->columnCount())
        return 0;
    return m_model->columnConfig(index.column()).displayFormat;
}

void GridDelegate::paintGroupRow(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    painter->save();
    const QRect cell = option.rect;
    painter->fillRect(cell, QColor(0xE8, 0xEC, 0xF3));
    painter->setPen(QColor(0xC5, 0xCC, 0xD8));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    // The text runs across the whole row: every cell paints its slice of it.
    const QHeaderView *header = m_view->horizontalHeader();
    // Each cell of a group row draws its own slice of one text line. The text starts at the first
    // visible section's viewport position, so it lines up across cells, and the clip keeps each
    // cell inside its own rect.
    int startX = cell.left();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            startX = header->sectionViewportPosition(logical);
            break;
        }
    }
    // The group caption is always taken from column 0 of the row, whichever cell is being painted.
    const QString text = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setClipRect(cell);
    painter->drawText(QRect(startX + 6, cell.top(), 4000, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
    painter->restore();
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    if (index.data(GridModel::GroupRowRole).toBool()) {
        paintGroupRow(painter, option, index);
        return;
    }
    const int format = displayFormat(index);
    if (format == DisplayFormat::Picture) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Draws only the item background and selection, without text, before the picture is placed
        // over it.
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QByteArray bytes = index.data(GridModel::RawValueRole).toByteArray();
        if (!bytes.isEmpty()) {
            const QRect area = option.rect.adjusted(2, 1, -2, -1);
            const QString key =
                m_model->key(index.row()).toString() + QLatin1Char('/') + QString::number(index.column());
            // When the row key plus "/column" is two characters or fewer (e.g. an empty key gives
            // "/3"), the cache key falls back to a hash of the bytes.
            const QPixmap pixmap =
                m_pictures.fitted(key.size() > 2 ? key : QString::number(qHash(bytes)), bytes, area.size());
            if (!pixmap.isNull()) {
                const QPoint at(area.left() + (area.width() - pixmap.width()) / 2,
                                area.top() + (area.height() - pixmap.height()) / 2);
                painter->drawPixmap(at, pixmap);
            }
        }
        return;
    }
    if (format == DisplayFormat::CheckBox) {
        // The check box sits in the middle of the cell.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const Qt::CheckState state = opt.checkState;
        // The style's own indicator is turned off so it is not drawn at the left; the indicator is
        // drawn again below at the cell's centre.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem box = opt;
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget);
        box.rect = QRect(option.rect.center().x() - w / 2 + 1, option.rect.center().y() - h / 2 + 1, w, h);
        // Focus is removed from the box's state so the indicator itself shows no focus frame.
        box.state = opt.state & ~QStyle::State_HasFocus;
        box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (displayFormat(index) == DisplayFormat::Picture)
        size.setWidth(qMax(size.width(), 60));
    return size + QSize(8, 0);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    switch (displayFormat(index)) {
    case DisplayFormat::Combo: {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // The combo is editable, so the user can type a value that is not in the column's pick
        // list.
        box->addItems(m_pickLists.value(index.column()));
        return box;
    }
    case DisplayFormat::Date: {
        auto *edit = new QDateTimeEdit(parent);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return edit;
    }
    case DisplayFormat::Number:
    case DisplayFormat::Currency: {
        auto *spin = new QDoubleSpinBox(parent);
        const bool money = displayFormat(index) == DisplayFormat::Currency;
        // Currency columns use the model's money decimals, group separators and a currency prefix;
        // Number columns use the quantity decimals.
        spin->setDecimals(money ? m_model->moneyDecimals() : m_model->quantityDecimals());
        spin->setRange(-kLargestAmount, kLargestAmount);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        spin->setGroupSeparatorShown(money);
        if (money)
            spin->setPrefix(QStringLiteral("￥"));
        return spin;
    }
    case DisplayFormat::Picture:
    case DisplayFormat::CheckBox:
        // No editor is made for these: pictures are not edited in place, and check boxes are
        // toggled in editorEvent.
        return nullptr;
    case DisplayFormat::Memo:
    case DisplayFormat::LargeText:
        return new QPlainTextEdit(parent);
    case DisplayFormat::Time: {
        auto *edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        return edit;
    }
    default:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // QTimeEdit derives from QDateTimeEdit, so it must be tested before QDateTimeEdit, or time
    // editors would get the date-time branch.
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentText(value.toString());
    } else if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
        // Reads the trailing "HH:mm:ss", then the trailing "HH:mm"; when neither parses the editor
        // shows midnight.
        QTime t = QTime::fromString(value.toString().right(8), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(value.toString().right(5), QStringLiteral("HH:mm"));
        time->setTime(t.isValid() ? t : QTime(0, 0));
    } else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor)) {
        const QDateTime dt = dateTimeOf(value);
        // An empty or unparseable value opens the editor on the current date and time rather than
        // an invalid one.
        edit->setDateTime(dt.isValid() ? dt : QDateTime::currentDateTime());
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->setValue(value.toDouble());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        memo->setPlainText(value.toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The combo text is trimmed before it is written; the branch order matches setEditorData so
    // time editors write a QTime.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        model->setData(index, box->currentText().trimmed());
    else if (auto *time = qobject_cast<QTimeEdit *>(editor))
        model->setData(index, time->time());
    else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
        model->setData(index, edit->dateTime());
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        model->setData(index, spin->value());
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        model->setData(index, memo->toPlainText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (qobject_cast<QPlainTextEdit *>(editor)) {
        // Memo editors open downwards, several lines high, at least as wide as a comfortable line.
        const int lines = 5;
        QRect r = option.rect;
        r.setWidth(qMax(r.width(), 240));
        r.setHeight(option.fontMetrics.lineSpacing() * lines + 10);
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (displayFormat(index) == DisplayFormat::CheckBox && (index.flags() & Qt::ItemIsUserCheckable)) {
        // The whole cell toggles the centred box.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
                const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                // Toggles only on a left-button release inside the cell; the return value is
                // whether the model accepted the change.
                return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            return false;
        }
        // The double-click is swallowed, so it opens no editor and does not toggle the box again
        // after the release.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Select) {
                const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
        }
        return false;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace quorlin
