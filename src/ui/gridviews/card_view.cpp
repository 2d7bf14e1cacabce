/*
 * Paints each row of a GridModel as a fixed-width card and shows the cards in a wrapping list
 * view. CardDelegate walks its CardPlan rows in order in three places with the same rules:
 * sizeHint adds up their heights, paint draws them top to bottom, and cardTexts returns their
 * texts. The three stay in step only while they skip the same invisible rows and give each kind
 * the same treatment. Values come from the model through valueText, which prefers a grid column's
 * display text and falls back to the model's value by field name. CardView owns the delegate and
 * sets up a wrapping, read-only layout.
 */
#include "card_view.h"

#include "gridviews/grid_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace quorlin {

namespace {

// Inner margin of a card in pixels; sizeHint counts it once at the top and once at the bottom.
constexpr int kPadding = 8;
// The picture area is this many line heights tall, and both sizeHint and paint add a 6-pixel gap
// below it.
constexpr int kPictureLines = 4;

} // namespace

CardDelegate::CardDelegate(GridModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

int CardDelegate::lineHeight(const QStyleOptionViewItem &option) const
{
    // A line is the font height plus 4 pixels, e.g. a 16-pixel font gives 20-pixel lines.
    return option.fontMetrics.height() + 4;
}

QString CardDelegate::valueText(int row, const FieldConfig &field) const
{
    // A check-box field shows 是 for any non-zero value and 否 for zero. Other fields with a grid
    // column take the model's display text, so they keep its formatting. A field without a column
    // reads the raw value by its old field name.
    const int column = m_model->columnOfField(field.oldFieldName);
    if (column >= 0) {
        if (field.displayFormat == DisplayFormat::CheckBox)
            return m_model->value(row, column).toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
        return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
    }
    return m_model->value(row, field.oldFieldName).toString();
}

QStringList CardDelegate::cardTexts(int row) const
{
    QStringList texts;
    // Same skip rule and order as sizeHint and paint, so position i here is the i-th painted row.
    for (const CardRow &card : m_plan.rows) {
        if (!card.visible)
            continue;
        switch (card.kind) {
        case CardRow::Kind::Picture:
            // The picture gets an empty string so positions stay aligned with the visible rows.
            texts << QString();
            break;
        case CardRow::Kind::Category:
            texts << card.field.displayName;
            break;
        case CardRow::Kind::Field:
            texts << (card.captionShown
                          ? card.field.displayName + QStringLiteral(": ") + valueText(row, card.field)
                          : valueText(row, card.field));
            break;
        }
    }
    return texts;
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int line = lineHeight(option);
    // Example at 20-pixel lines, with a picture and five other visible rows: 16 + (4·20 + 6) +
    // 5·20 = 202. With no visible rows the minimum of three lines (60) applies.
    int height = 2 * kPadding;
    for (const CardRow &card : m_plan.rows) {
        if (!card.visible)
            continue;
        height += card.kind == CardRow::Kind::Picture ? kPictureLines * line + 6 : line;
    }
    // The index is not used, so every card has the same size, which matches the uniform item sizes
    // CardView asks for.
    return {CardWidth, qMax(height, 3 * line)};
}

void CardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // A group header takes its caption from column 0 of the same row; save and restore keep the
    // bold font from leaking into later cards.
    if (index.data(GridModel::GroupRowRole).toBool()) {
        // A group header row of a grouped list: a band with the group's caption.
        painter->save();
        const QRect band = option.rect.adjusted(3, 3, -3, -3);
        painter->fillRect(band, QColor(0xE8, 0xEC, 0xF3));
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(band.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.sibling(index.row(), 0).data().toString());
        painter->restore();
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    // The 3-pixel inset on each side leaves a gap between neighbouring cards. The path is shrunk
    // by another half pixel so the outline stays inside the card.
    const QRect card = option.rect.adjusted(3, 3, -3, -3);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->fillPath(outline, selected ? QColor(0xE3, 0xEE, 0xFB) : QColor(Qt::white));
    painter->setPen(QPen(selected ? option.palette.color(QPalette::Highlight) : QColor(0xC8, 0xCE, 0xD8),
                         selected ? 1.5 : 1.0));
    painter->drawPath(outline);
    // Antialiasing is only for the rounded outline; the rectangles and text below are drawn
    // without it.
    painter->setRenderHint(QPainter::Antialiasing, false);

    const int row = index.row();
    const int line = lineHeight(option);
    const QFontMetrics fm = option.fontMetrics;
    // The card rect is already 3 pixels in, so y starts kPadding below the item's top, as sizeHint
    // counted.
    int y = card.top() + kPadding - 3;
    const int left = card.left() + kPadding;
    const int width = card.width() - 2 * kPadding;
    // Only the first caption-less value is drawn bold.
    bool firstValue = true;
    for (const CardRow &cardRow : m_plan.rows) {
        if (!cardRow.visible)
            continue;
        switch (cardRow.kind) {
        case CardRow::Kind::Picture: {
            const QRect area(left, y, width, kPictureLines * line);
            painter->fillRect(area, QColor(0xF4, 0xF5, 0xF8));
            const QByteArray bytes = m_model->value(row, cardRow.field.oldFieldName).toByteArray();
            if (!bytes.isEmpty()) {
                // The cache key is the row key plus "/card". When that string is no longer than 5
                // characters, which means the row key is empty, a hash of the picture bytes is
                // used instead.
                const QString key = m_model->key(row).toString() + QStringLiteral("/card");
                const QPixmap pixmap = m_pictures.fitted(key.size() > 5 ? key : QString::number(qHash(bytes)),
                                                         bytes, area.size() - QSize(4, 4));
                // The pixmap is fitted to the area less 4 pixels and centred in it.
                if (!pixmap.isNull())
                    painter->drawPixmap(area.left() + (area.width() - pixmap.width()) / 2,
                                        area.top() + (area.height() - pixmap.height()) / 2, pixmap);
            }
            y += area.height() + 6;
            break;
        }
        case CardRow::Kind::Category: {
            const QRect band(left - 2, y + 1, width + 4, line - 2);
            painter->fillRect(band, QColor(0xE8, 0xEC, 0xF3));
            painter->setPen(QColor(0x4A, 0x55, 0x68));
            painter->drawText(band.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              cardRow.field.displayName);
            y += line;
            break;
        }
        case CardRow::Kind::Field: {
            const QRect area(left, y, width, line);
            const QString value = valueText(row, cardRow.field);
            if (cardRow.captionShown) {
                painter->setPen(QColor(0x6B, 0x74, 0x84));
                const QString caption = cardRow.field.displayName + QStringLiteral(":");
                // The caption is capped at half the text width. For a 230-pixel card, 230 − 6 − 16
                // = 208, so the cap is 104; the value gets the rest, elided at the right.
                const int captionWidth = qMin(width / 2, fm.horizontalAdvance(caption) + 6);
                painter->drawText(QRect(area.left(), area.top(), captionWidth, line),
                                  Qt::AlignLeft | Qt::AlignVCenter,
                                  fm.elidedText(caption, Qt::ElideRight, captionWidth));
                painter->setPen(option.palette.color(QPalette::Text));
                painter->drawText(area.adjusted(captionWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  fm.elidedText(value, Qt::ElideRight, width - captionWidth));
            } else {
                // Eliding uses the metrics of the possibly bold font so the text fits its own
                // width. The font is reset afterwards for the rows that follow.
                QFont font = option.font;
                font.setBold(firstValue);
                painter->setFont(font);
                painter->setPen(option.palette.color(QPalette::Text));
                painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                                  QFontMetrics(font).elidedText(value, Qt::ElideRight, width));
                painter->setFont(option.font);
                firstValue = false;
            }
            y += line;
            break;
        }
        }
    }
    painter->restore();
}

CardView::CardView(GridModel *model, QWidget *parent) : QListView(parent)
{
    setModel(model);
    m_delegate = new CardDelegate(model, this);
    setItemDelegate(m_delegate);
    // LeftToRight flow with wrapping lays the cards in rows that reflow when the view is resized
    // (Adjust). Static movement keeps cards from being dragged, and NoEditTriggers makes the view
    // read-only.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(2);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMovement(QListView::Static);
    // A grey base behind the cards sets off the white card fill; the viewport's auto fill paints
    // it.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xEE, 0xF0, 0xF4));
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

} // namespace quorlin
