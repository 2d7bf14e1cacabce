/*
 * TFReportPreview shows one page of a PreparedReport at a time on a ReportPageCanvas inside a
 * scroll area. The toolbar is built through makeAction, which registers each action in m_actions
 * under its object name; updateState later looks those names up to enable and check them, so every
 * name it reads must be created first. The page, zoom, zoom mode and last find hit are the shared
 * state, and every change to them ends in updateState, which hands the canvas the current page,
 * zoom and hit box. In a fit mode the zoom is recomputed from the scroll area's size when the page
 * changes, when the window shows and when the viewport is resized.
 */
#include "report_preview.h"

#include "base/base_window.h"
#include "base/interaction.h"
#include "base/notice.h"
#include "base/show_failure.h"
#include "printing/report_render.h"
#include "report_printer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quorlin {

// The paper of the page shown, drawn at the zoom with a margin of grey ground around it.
class ReportPageCanvas : public QWidget
{
public:
    // Width of the grey ground on each side of the paper, in canvas pixels; it is not scaled by
    // the zoom, and fitZoom subtracts it twice from each dimension.
    static constexpr int Margin = 18;

    explicit ReportPageCanvas(QWidget *parent) : QWidget(parent) {}

    // The canvas keeps only the pointer, so the page must outlive it; the preview's m_report owns
    // the pages. With a page the size is fixed to the scaled paper plus both margins, e.g. 794 px
    // wide at zoom 0.5 gives ceil(397) + 36 = 433. Without one, the fixed size is lifted so the
    // resizable scroll area can stretch the canvas and centre the message.
    void setPage(const PreparedPage *page, double zoom, const QRectF &hit)
    {
        m_page = page;
        m_zoom = zoom;
        m_hit = hit;
        if (m_page) {
            setFixedSize(int(std::ceil(m_page->widthPx() * zoom)) + 2 * Margin,
                         int(std::ceil(m_page->heightPx() * zoom)) + 2 * Margin);
        } else {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        update();
    }

    // Where the paper lies in the canvas.
    QRectF paperRect() const
    {
        if (!m_page)
            return {};
        return QRectF(Margin, Margin, m_page->widthPx() * m_zoom, m_page->heightPx() * m_zoom);
    }

protected:
    // Order of drawing: an offset shadow, the white paper, then the page itself in page
    // coordinates.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!m_page) {
            p.setPen(QColor(90, 90, 90));
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("报表没有内容。"));
            return;
        }
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        const QRectF paper = paperRect();
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 55));
        p.fillRect(paper, Qt::white);
        p.save();
        // After translate and scale, PaintReportPage and the hit box work in unscaled page pixels;
        // the clip keeps items from spilling onto the grey margin.
        p.translate(paper.topLeft());
        p.scale(m_zoom, m_zoom);
        p.setClipRect(QRectF(0, 0, m_page->widthPx(), m_page->heightPx()));
        PaintReportPage(p, *m_page);
        if (!m_hit.isNull()) {
            p.fillRect(m_hit, QColor(255, 214, 0, 90));
            // The pen width is divided by the zoom so the hit outline stays about 1.6 screen
            // pixels thick at every zoom.
            p.setPen(QPen(QColor(232, 120, 0), 1.6 / m_zoom));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_hit);
        }
        p.restore();
        // Drawn after restore, in canvas coordinates; the half-pixel adjustment puts the one-pixel
        // border just outside the paper.
        p.setPen(QColor(150, 150, 150));
        p.drawRect(paper.adjusted(-0.5, -0.5, 0.5, 0.5));
    }

private:
    const PreparedPage *m_page = nullptr;
    double m_zoom = 1;
    QRectF m_hit;
};

namespace {

// Zoom steps of 放大 and 缩小.
constexpr double ZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

// The theme's icon by name, or the style's standard icon when the theme has none by that name.
QIcon themed(const char *name, QStyle::StandardPixmap fallback, const QWidget *w)
{
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

} // namespace

// makeAction adds each action to m_toolBar, so the toolbar has to exist before the first call.
TFReportPreview::TFReportPreview(Session &session, Interaction &ui, PreparedReport report,
                                 const QString &title, QWidget *parent)
    : TFbaseDialog(session, parent, Qt::Window), m_ui(ui), m_report(std::move(report)), m_title(title)
{
    setObjectName(QStringLiteral("TFReportPreview"));
    setWindowTitle(title.isEmpty() ? caption() : caption() + QStringLiteral(" - ") + title);
    setSizeGripEnabled(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(18, 18));

    QAction *print =
        makeAction(QStringLiteral("actPrint"), QStringLiteral("打印"), QStringLiteral("打印 (Ctrl+P)"),
                   themed("document-print", QStyle::SP_DialogOkButton, this), nullptr);
    // print, exportPdf and findNext return bool and close uses QDialog::reject, so none fit
    // makeAction's void member-slot parameter; they get nullptr there and are connected here.
    connect(print, &QAction::triggered, this, [this] { this->print(); });
    print->setShortcut(QKeySequence::Print);
    QAction *pdf = makeAction(QStringLiteral("actExportPdf"), QStringLiteral("导出PDF"),
                              QStringLiteral("导出为 PDF 文件"),
                              themed("document-save-as", QStyle::SP_DialogSaveButton, this), nullptr);
    connect(pdf, &QAction::triggered, this, [this] { exportPdf(); });
    m_toolBar->addSeparator();

    QAction *in =
        makeAction(QStringLiteral("actZoomIn"), QStringLiteral("放大"), QStringLiteral("放大 (Ctrl++)"),
                   themed("zoom-in", QStyle::SP_ArrowUp, this), &TFReportPreview::zoomIn);
    // Ctrl+= is added so zooming in also works without Shift.
    in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction *out =
        makeAction(QStringLiteral("actZoomOut"), QStringLiteral("缩小"), QStringLiteral("缩小 (Ctrl+-)"),
                   themed("zoom-out", QStyle::SP_ArrowDown, this), &TFReportPreview::zoomOut);
    out->setShortcut(QKeySequence::ZoomOut);
    makeAction(QStringLiteral("actPageWidth"), QStringLiteral("页宽"), QStringLiteral("按页宽显示"),
               themed("zoom-fit-width", QStyle::SP_TitleBarMaxButton, this), &TFReportPreview::fitPageWidth);
    makeAction(QStringLiteral("actWholePage"), QStringLiteral("整页"), QStringLiteral("显示整页"),
               themed("zoom-fit-best", QStyle::SP_TitleBarNormalButton, this),
               &TFReportPreview::fitWholePage);
    // Made checkable so updateState can show which fit mode is active; both names were registered
    // just above.
    for (const char *name : {"actPageWidth", "actWholePage"})
        m_actions.value(QLatin1String(name))->setCheckable(true);
    m_zoomLabel = new QLabel(m_toolBar);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    // Wide enough for "400%", the widest value at MaxZoom, so the toolbar does not shift as the
    // zoom changes.
    m_zoomLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("400%")) + 16);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_zoomLabel);
    m_toolBar->addSeparator();

    // An empty text makes makeAction use the tip as the action's text and show the button as an
    // icon only.
    makeAction(QStringLiteral("actFirst"), QString(), QStringLiteral("首页"),
               themed("go-first", QStyle::SP_MediaSkipBackward, this), &TFReportPreview::firstPage);
    makeAction(QStringLiteral("actPrevious"), QString(), QStringLiteral("上一页"),
               themed("go-previous", QStyle::SP_MediaSeekBackward, this), &TFReportPreview::previousPage);
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("sePage"));
    // Without keyboard tracking, valueChanged fires only on Enter or loss of focus, so typing "12"
    // does not first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setToolTip(QStringLiteral("输入页码后按回车"));
    m_pageBox->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_toolBar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(m_toolBar);
    m_pageTotal->setObjectName(QStringLiteral("lblPageTotal"));
    m_pageTotal->setContentsMargins(4, 0, 6, 0);
    m_toolBar->addWidget(m_pageTotal);
    makeAction(QStringLiteral("actNext"), QString(), QStringLiteral("下一页"),
               themed("go-next", QStyle::SP_MediaSeekForward, this), &TFReportPreview::nextPage);
    makeAction(QStringLiteral("actLast"), QString(), QStringLiteral("末页"),
               themed("go-last", QStyle::SP_MediaSkipForward, this), &TFReportPreview::lastPage);
    m_toolBar->addSeparator();

    m_findBox = new QLineEdit(m_toolBar);
    m_findBox->setObjectName(QStringLiteral("edFind"));
    m_findBox->setPlaceholderText(QStringLiteral("查找内容"));
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setFixedWidth(150);
    m_toolBar->addWidget(m_findBox);
    QAction *find =
        makeAction(QStringLiteral("actFind"), QStringLiteral("查找"), QStringLiteral("查找下一处 (F3)"),
                   themed("edit-find", QStyle::SP_FileDialogContentsView, this), nullptr);
    find->setShortcut(QKeySequence::FindNext);
    connect(find, &QAction::triggered, this, [this] { findNext(); });
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Not on the toolbar: added to the dialog itself so Ctrl+F works anywhere in the window,
    // putting the cursor in the find box with its text selected.
    auto *focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findBox->setFocus();
        m_findBox->selectAll();
    });
    QWidget::addAction(focusFind);

    // The expanding spacer pushes the close action to the toolbar's right end.
    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    QAction *close =
        makeAction(QStringLiteral("actClose"), QStringLiteral("关闭"), QStringLiteral("关闭预览 (Esc)"),
                   themed("window-close", QStyle::SP_DialogCloseButton, this), nullptr);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("saPages"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->viewport()->setAutoFillBackground(true);
    QPalette ground = m_area->viewport()->palette();
    ground.setColor(QPalette::Window, QColor(128, 133, 140));
    m_area->viewport()->setPalette(ground);
    m_canvas = new ReportPageCanvas(m_area);
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    m_area->setWidget(m_canvas);
    // Resizable only for an empty report, so the canvas fills the viewport and its message is
    // centred; with pages the canvas sets its own fixed size.
    m_area->setWidgetResizable(m_report.pages.isEmpty());
    // The filter refits the page when the viewport is resized and turns Ctrl+wheel into zooming.
    m_area->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_area, 1);

    // updateState blocks this signal, so only the user's entries reach it. The check skips the
    // page already shown, which would reset the scroll, and skips 0, the only value of an empty
    // report's range.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != m_page && value >= 1)
            showPage(value - 1);
    });
    resize(FittedToScreen(this, QSize(1000, 780)));

    // -1 means no page. The default mode is PageWidth, so 1.0 is only a placeholder until
    // showEvent fits the page to the sized area.
    m_page = m_report.pages.isEmpty() ? -1 : 0;
    m_zoom = 1.0;
    updateState();
}

TFReportPreview::~TFReportPreview() = default;

QString TFReportPreview::caption()
{
    return QStringLiteral("打印预览");
}

QString TFReportPreview::notFoundMessage(const QString &text)
{
    return QStringLiteral("没有找到“%1”。").arg(text);
}

int TFReportPreview::pageCount() const
{
    return static_cast<int>(m_report.pages.size());
}

QWidget *TFReportPreview::canvas() const
{
    return m_canvas;
}

void TFReportPreview::setPrintDialogRunner(std::function<bool(QPrinter &)> run)
{
    m_runPrintDialog = std::move(run);
}

// widgetForAction returns the button only after addAction has put the action on the toolbar. The
// action is stored under its object name, which updateState and action() look up.
QAction *TFReportPreview::makeAction(const QString &name, const QString &text, const QString &tip,
                                     const QIcon &icon, void (TFReportPreview::*slot)())
{
    auto *action = new QAction(icon, text.isEmpty() ? tip : text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    m_toolBar->addAction(action);
    if (text.isEmpty()) {
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    m_actions.insert(name, action);
    return action;
}

// The clamp keeps previous on the first page and next on the last page where they are. Fit modes
// refit each time because pages can differ in size; the view then scrolls back to the top.
void TFReportPreview::showPage(int index)
{
    if (m_report.pages.isEmpty())
        return;
    m_page = std::clamp(index, 0, pageCount() - 1);
    if (m_zoomMode != ZoomMode::Fixed)
        m_zoom = fitZoom(m_zoomMode);
    updateState();
    m_area->verticalScrollBar()->setValue(0);
}

void TFReportPreview::firstPage()
{
    showPage(0);
}

void TFReportPreview::previousPage()
{
    showPage(m_page - 1);
}

void TFReportPreview::nextPage()
{
    showPage(m_page + 1);
}

void TFReportPreview::lastPage()
{
    showPage(pageCount() - 1);
}

// Any explicit zoom leaves the fit mode, so later resizes no longer change it.
void TFReportPreview::setZoom(double zoom)
{
    m_zoomMode = ZoomMode::Fixed;
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    updateState();
}

// Takes the first step above the current zoom by more than 0.001, so a fitted 0.87 goes to 0.9 and
// 1.0 goes to 1.25 rather than back to 1.0 through rounding. Past the last step it stays at
// MaxZoom.
void TFReportPreview::zoomIn()
{
    for (double step : ZoomSteps) {
        if (step > m_zoom + 0.001) {
            setZoom(step);
            return;
        }
    }
    setZoom(MaxZoom);
}

// The mirror of zoomIn, walking the steps from the top, e.g. a fitted 0.87 goes to 0.75.
void TFReportPreview::zoomOut()
{
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it) {
        if (*it < m_zoom - 0.001) {
            setZoom(*it);
            return;
        }
    }
    setZoom(MinZoom);
}

void TFReportPreview::fitPageWidth()
{
    m_zoomMode = ZoomMode::PageWidth;
    applyFit();
}

void TFReportPreview::fitWholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyFit();
}

// Example: an area 1000 px wide with no frame and a 17 px scroll bar leaves 1000 - 17 - 36 = 947
// px; a 794 px page gives 1.19. For the whole page, 700 px of height leaves 664 px, and a 1123 px
// page gives 0.59, the smaller of the two. The result is clamped to MinZoom..MaxZoom, and without
// a page the zoom stays as it is.
double TFReportPreview::fitZoom(ZoomMode mode) const
{
    if (m_page < 0)
        return m_zoom;
    const PreparedPage &page = m_report.pages.at(m_page);
    // The vertical scroll bar's room is kept free, so fitting never makes it come and go.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
    const double width = m_area->width() - 2 * m_area->frameWidth() - bar - 2 * ReportPageCanvas::Margin;
    const double height = m_area->height() - 2 * m_area->frameWidth() - 2 * ReportPageCanvas::Margin;
    double zoom = width / page.widthPx();
    if (mode == ZoomMode::WholePage)
        zoom = std::min(zoom, height / page.heightPx());
    return std::clamp(zoom, MinZoom, MaxZoom);
}

void TFReportPreview::applyFit()
{
    if (m_zoomMode != ZoomMode::Fixed)
        m_zoom = fitZoom(m_zoomMode);
    updateState();
}

void TFReportPreview::updateState()
{
    const int count = pageCount();
    const bool hasPages = count > 0;
    {
        // With the signal blocked, setting the value cannot call showPage back. An empty report
        // gets the range 0..0, so the value m_page + 1 = 0 fits it.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(hasPages ? 1 : 0, std::max(count, 0));
        m_pageBox->setValue(m_page + 1);
    }
    // Typing a page number only makes sense with more than one page.
    m_pageBox->setEnabled(count > 1);
    m_pageTotal->setText(QStringLiteral("/ %1 页").arg(count));
    m_zoomLabel->setText(QString::number(qRound(m_zoom * 100)) + QLatin1Char('%'));
    m_actions.value(QStringLiteral("actFirst"))->setEnabled(m_page > 0);
    m_actions.value(QStringLiteral("actPrevious"))->setEnabled(m_page > 0);
    m_actions.value(QStringLiteral("actNext"))->setEnabled(hasPages && m_page < count - 1);
    m_actions.value(QStringLiteral("actLast"))->setEnabled(hasPages && m_page < count - 1);
    for (const char *name :
         {"actPrint", "actExportPdf", "actZoomIn", "actZoomOut", "actPageWidth", "actWholePage", "actFind"})
        m_actions.value(QLatin1String(name))->setEnabled(hasPages);
    m_findBox->setEnabled(hasPages);
    m_actions.value(QStringLiteral("actPageWidth"))->setChecked(m_zoomMode == ZoomMode::PageWidth);
    m_actions.value(QStringLiteral("actWholePage"))->setChecked(m_zoomMode == ZoomMode::WholePage);
    // The hit box is passed only while the last hit lies on the page shown.
    m_canvas->setPage(hasPages ? &m_report.pages.at(m_page) : nullptr, m_zoom,
                      m_hitPage == m_page ? m_hitRect : QRectF());
}

// Hits are text items that contain the text, ignoring letter case. They are collected page by
// page, so the list runs in reading order across the whole report.
QList<TFReportPreview::Hit> TFReportPreview::hitsOf(const QString &text) const
{
    QList<Hit> hits;
    for (int p = 0; p < pageCount(); ++p) {
        QList<QRectF> onPage;
        for (const PreparedItem &item : m_report.pages.at(p).items)
            if (item.kind == PreparedItem::Kind::Text && item.text.contains(text, Qt::CaseInsensitive))
                onPage.append(item.rect);
        // In reading order: top to bottom, then left to right.
        std::stable_sort(onPage.begin(), onPage.end(), [](const QRectF &a, const QRectF &b) {
            // Tops within 0.5 px count as one line and are ordered by their left edge; the stable
            // sort keeps the items' own order when they tie.
            return std::abs(a.top() - b.top()) > 0.5 ? a.top() < b.top() : a.left() < b.left();
        });
        for (const QRectF &r : std::as_const(onPage))
            hits.append({p, r});
    }
    return hits;
}

bool TFReportPreview::findText(const QString &text)
{
    if (text.isEmpty() || m_report.pages.isEmpty())
        return false;
    const QList<Hit> hits = hitsOf(text);
    if (hits.isEmpty()) {
        m_ui.info(notFoundMessage(text));
        return false;
    }
    int next = 0;
    // A repeat search (the same text ignoring case, with the last hit on the page shown) moves one
    // hit on and wraps, e.g. with 3 hits index 2 goes to 0. The list is rebuilt from the unchanged
    // report each time, so the index still matches it. After the user moves to another page, the
    // search starts again from that page.
    if (text.compare(m_findText, Qt::CaseInsensitive) == 0 && m_hitIndex >= 0 && m_hitPage == m_page) {
        next = (m_hitIndex + 1) % int(hits.size());
    } else {
        // A new search starts on the page shown.
        next = 0;
        // The first hit on or after the page shown; when none is left, it starts over at the first
        // hit.
        while (next < hits.size() && hits.at(next).page < m_page)
            ++next;
        if (next == hits.size())
            next = 0;
    }
    m_findText = text;
    m_hitIndex = next;
    m_hitPage = hits.at(next).page;
    m_hitRect = hits.at(next).rect;
    // showPage also refits and scrolls to the top; on the same page only the mark needs redrawing.
    if (m_page != m_hitPage)
        showPage(m_hitPage);
    else
        updateState();
    // paperRect is read after the page is set, so it reflects the new size; the hit's centre is
    // scrolled into view with 40 px to spare around it.
    const QRectF paper = m_canvas->paperRect();
    const QRectF onScreen(paper.left() + m_hitRect.left() * m_zoom, paper.top() + m_hitRect.top() * m_zoom,
                          m_hitRect.width() * m_zoom, m_hitRect.height() * m_zoom);
    m_area->ensureVisible(int(onScreen.center().x()), int(onScreen.center().y()),
                          int(onScreen.width() / 2) + 40, int(onScreen.height() / 2) + 40);
    return true;
}

bool TFReportPreview::findNext()
{
    // Trimmed, so a box holding only spaces makes findText return false without a message.
    return findText(m_findBox->text().trimmed());
}

bool TFReportPreview::print()
{
    if (m_report.pages.isEmpty())
        return false;
    // The first page's layout and the full page range are the dialog's defaults; PrintReport then
    // lays out each page on its own paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title.isEmpty() ? caption() : m_title);
    printer.setPageLayout(PageLayoutOf(m_report.pages.first()));
    printer.setFromTo(1, pageCount());
    printer.setPrintRange(QPrinter::AllPages);
    bool accepted = false;
    // A runner set through setPrintDialogRunner takes the place of the system dialog.
    if (m_runPrintDialog) {
        accepted = m_runPrintDialog(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setMinMax(1, pageCount());
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;
    if (!RunReported(m_ui, [&] { PrintReport(printer, m_report); }))
        return false;
    return true;
}

bool TFReportPreview::exportPdf()
{
    if (m_report.pages.isEmpty())
        return false;
    // The suggestion is the report title (or "报表") plus ".pdf" in the documents folder, or in the
    // home folder when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath((m_title.isEmpty() ? QStringLiteral("报表") : m_title) +
                                                    QStringLiteral(".pdf"));
    QString path =
        m_ui.saveFileName(QStringLiteral("导出PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return false;
    // ".pdf" is added only when there is no suffix, e.g. "月报" becomes "月报.pdf" while "a.txt" stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (!RunReported(m_ui, [&] { WriteReportPdf(m_report, path, m_title); }))
        return false;
    ShowNotice(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)), notice::Success);
    return true;
}

void TFReportPreview::showWarningOnce()
{
    if (m_warned)
        return;
    // Set before the message, so the message shows once even when it is empty or the call comes
    // again.
    m_warned = true;
    const QString warning = m_report.warningMessage();
    if (!warning.isEmpty())
        m_ui.message(warning, QStringLiteral("提示"), MsgIcon::Warning);
}

void TFReportPreview::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    // The area has its real size only once the window shows, so the fit is done here.
    applyFit();
    // The keys scroll the page, not the page box.
    if (!m_warned)
        m_area->setFocus();
    // After the window is up, so the message stands in front of it.
    if (!m_warned)
        QTimer::singleShot(0, this, &TFReportPreview::showWarningOnce);
}

// The resize refit runs only in a fit mode and while visible, since showEvent does the first fit.
bool TFReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport()) {
        if (event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Fixed && isVisible()) {
            applyFit();
        } else if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // Ctrl+wheel is consumed, even with no vertical delta, so the scroll area does not
            // also scroll. In an empty report the event passes on.
            if (wheel->modifiers() & Qt::ControlModifier && !m_report.pages.isEmpty()) {
                if (wheel->angleDelta().y() > 0)
                    zoomIn();
                else if (wheel->angleDelta().y() < 0)
                    zoomOut();
                return true;
            }
        }
    }
    return TFbaseDialog::eventFilter(watched, event);
}

} // namespace quorlin
