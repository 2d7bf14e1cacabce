#pragma once

#include "base/app_icons.h"
#include "base/base_window.h"

#include <QAbstractButton>
#include <QPointer>

class QAction;

namespace quorlin {

class TFmain;

// A button of the navigation page: a coloured tile with the picture and caption of a main-window
// action; clicking it runs the action, and it is disabled while the action is.
class GuideTile : public QAbstractButton
{
    Q_OBJECT
public:
    GuideTile(QAction *action, Glyph glyph, const QColor &color, QWidget *parent = nullptr);

    QAction *action() const { return m_action; }
    QSize sizeHint() const override;

    static constexpr int TileWidth = 68;
    static constexpr int TileHeight = 92;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void syncWithAction();

    QPointer<QAction> m_action;
    Glyph m_glyph;
    QColor m_color;
    bool m_hover = false;
};

// The navigation page "导航图" (tag 200): the main window's daily actions as tiles, grouped by the
// flow of goods (采购 → 仓库 → 销售) with the basic data and the system below. The 705 by 308 panel stays
// centred in the page.
class TFGuide : public TFBasic
{
    Q_OBJECT
public:
    explicit TFGuide(TFmain &main, QWidget *parent = nullptr);

    static constexpr int PanelWidth = 705;
    static constexpr int PanelHeight = 308;
    // Where the panel goes in a page of that size: centred, or at the edge when the page is smaller.
    static QPoint panelPosition(const QSize &page);

    QWidget *panel() const { return m_panel; }
    QList<GuideTile *> tiles() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_panel;
};

} // namespace quorlin
