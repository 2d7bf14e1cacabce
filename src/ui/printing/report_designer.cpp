/*
 * Edits a report template in its own main window. DesignerDocument holds the template, current
 * page, selection and undo stack. Every edit copies the template, changes the copy and passes it
 * to commit, which restacks the page's bands and applies the copy to the document as one undoable
 * step labelled with its text. The document's changed signal drives refresh, which rebuilds the
 * scene, page tabs, paper label and property panel. Selection flows between scene and document
 * both ways, with m_syncing and the scene's building state stopping echoes. Most commands first
 * call finishPendingEdits, so a half-typed value in the panel becomes its own edit before the
 * command works on the document.
 */
#include "report_designer.h"

#include "base/base_window.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "designer/band_item.h"
#include "designer/band_stack.h"
#include "designer/designer_document.h"
#include "designer/designer_preview.h"
#include "designer/designer_scene.h"
#include "designer/designer_view.h"
#include "designer/expression_picker.h"
#include "designer/object_item.h"
#include "designer/page_setup_dialog.h"
#include "designer/property_panel.h"
#include "printing/fr3_format.h"
#include "printing/report_data.h"
#include "printing/report_expressions.h"
#include "printing/report_format.h"
#include "printing/report_layout.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace quorlin {

namespace {

// The order of the add-band menu; Other is not offered.
const BandKind kAddableBands[] = {
    BandKind::ReportTitle, BandKind::PageHeader,  BandKind::Header, BandKind::GroupHeader,
    BandKind::MasterData,  BandKind::GroupFooter, BandKind::Footer, BandKind::ReportSummary,
    BandKind::PageFooter,  BandKind::Child,
};

// Small drawn icons for the object tools, so they read the same on every platform.
QIcon toolIcon(ObjectKind kind)
{
    // Drawn on a transparent 20×20 pixmap; ObjectKind::Other gives a blank icon.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2b, 0x4a, 0x78);
    p.setPen(QPen(ink, 1.6));
    switch (kind) {
    case ObjectKind::Memo: {
        QFont font = p.font();
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.drawRect(QRectF(2, 2, 16, 16));
        p.drawText(QRectF(2, 2, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case ObjectKind::Line:
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
        break;
    case ObjectKind::Shape:
        p.setBrush(QColor(0xc9, 0xdc, 0xf2));
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        break;
    case ObjectKind::Picture: {
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        QPainterPath hill;
        hill.moveTo(4, 15);
        hill.lineTo(9, 8);
        hill.lineTo(12, 12);
        hill.lineTo(14, 10);
        hill.lineTo(16, 15);
        hill.closeSubpath();
        p.fillPath(hill, QColor(0x5a, 0x9b, 0x5a));
        p.setBrush(QColor(0xe8, 0xb0, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(14, 7), 1.8, 1.8);
        break;
    }
    case ObjectKind::Other:
        break;
    }
    return QIcon(pixmap);
}

QIcon bandIcon()
{
    // Three coloured stripes in a frame stand for a stack of bands.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(QRectF(2, 3, 16, 4), QColor(0xbf, 0xdc, 0xf5));
    p.fillRect(QRectF(2, 8, 16, 4), QColor(0xf6, 0xd8, 0xae));
    p.fillRect(QRectF(2, 13, 16, 4), QColor(0xcd, 0xe8, 0xc6));
    p.setPen(QColor(0x2b, 0x4a, 0x78));
    p.drawRect(QRectF(1.5, 2.5, 17, 15));
    return QIcon(pixmap);
}

// What a memo prints for the first record of the bound data (aggregates over all records).
QString SampleText(const ReportDataSets &data, const ReportObject &object, const ReportBand &band)
{
    // Page and line counters are set to 1, so expressions using them show a value rather than
    // nothing.
    BasicExpressionContext context(data);
    for (const char *name : {"Page#", "Page", "TotalPages#", "TotalPages", "Line#", "Line"})
        context.setSystemValue(QString::fromLatin1(name), 1);
    // A memo bound to a field shows that field, from the object's data set or else the band's; a
    // field that is not found shows empty text.
    if (!object.dataField.isEmpty()) {
        const QString set = object.dataSetName.isEmpty() ? band.dataSetName : object.dataSetName;
        const std::optional<QVariant> value = context.field(set, object.dataField);
        return value ? ApplyDisplayFormat(*value, object.displayFormat) : QString();
    }
    // Otherwise the text template is evaluated; its errors are collected here and not shown.
    QStringList errors;
    return TextTemplate::parse(object.text).evaluate(context, object.displayFormat, &errors);
}

QString objectKey(int band, int object, const QString &what)
{
    // For example, band 2, object 0 and property "text" give "object:2:0:text"; commit receives it
    // as the merge key, so the key differs by object and by property.
    return QStringLiteral("object:%1:%2:%3").arg(band).arg(object).arg(what);
}

} // namespace

TFReportDesigner::TFReportDesigner(Interaction &ui, const QString &templatePath, const ReportDataSets *data,
                                   QWidget *parent)
    : QMainWindow(parent), m_ui(ui), m_path(templatePath), m_data(data),
      m_document(new DesignerDocument(this)), m_scene(new DesignerScene(this))
{
    // The window deletes itself on close, so callers must not keep the pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The [*] marker shows when setWindowModified is on, which follows the undo stack's clean
    // state.
    setWindowTitle(QStringLiteral("报表设计 - %1[*]").arg(QFileInfo(templatePath).fileName()));

    // The view, tabs and panel have no parent here; the layouts and splitter below take ownership
    // of them.
    m_view = new DesignerView(m_scene);
    m_view->setObjectName(QStringLiteral("designView"));
    m_pageTabs = new QTabBar;
    m_pageTabs->setDocumentMode(true);
    m_pageTabs->setExpanding(false);

    m_panel = new PropertyPanel;
    auto *panelScroll = new QScrollArea;
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(310);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setFrameShape(QFrame::NoFrame);

    auto *pageSide = new QWidget;
    auto *pageLayout = new QVBoxLayout(pageSide);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_pageTabs);
    pageLayout->addWidget(m_view, 1);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(pageSide);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    splitter->setSizes({880, 340});

    m_pageLabel = new QLabel;
    m_zoomLabel = new QLabel(QStringLiteral("100%"));
    statusBar()->addPermanentWidget(m_pageLabel);
    statusBar()->addPermanentWidget(m_zoomLabel);

    createActions();

    // Every document change rebuilds the whole display from the document.
    connect(m_document, &DesignerDocument::changed, this, &TFReportDesigner::refresh);
    connect(m_document, &DesignerDocument::selectionChanged, this, [this] {
        syncSceneSelection();
        refreshPanel();
        updateActions();
    });
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, [this] { updateActions(); });
    // Scene selection changes made while the scene rebuilds, or while syncSceneSelection sets
    // them, are not sent back to the document.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_scene->isBuilding() && !m_syncing)
            m_document->setSelection(m_scene->itemSelection());
    });
    // Queued: the scene reports these from inside the items' mouse handlers, and applying them rebuilds
    // the scene, which deletes those items.
    connect(m_scene, &DesignerScene::objectsMoved, this, &TFReportDesigner::onObjectsMoved,
            Qt::QueuedConnection);
    // Queued like objectsMoved, for the same reason.
    connect(m_scene, &DesignerScene::objectResized, this, &TFReportDesigner::onObjectResized,
            Qt::QueuedConnection);
    connect(m_scene, &DesignerScene::bandResized, this, &TFReportDesigner::onBandResized,
            Qt::QueuedConnection);
    // Keyboard nudges and Delete in the view go through the same handlers as the toolbar.
    connect(m_view, &DesignerView::nudgeRequested, this, &TFReportDesigner::nudgeSelection);
    connect(m_view, &DesignerView::deleteRequested, this, &TFReportDesigner::deleteSelection);
    connect(m_view, &DesignerView::zoomChanged, this,
            [this](double zoom) { m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(zoom * 100))); });
    // refresh sets the current tab with m_syncing on, so only clicks by the user change the page.
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            m_document->setPageIndex(index);
    });
    // Each panel edit arrives with the edited copy and the property name, which becomes part of
    // the merge key.
    connect(m_panel, &PropertyPanel::objectEdited, this, &TFReportDesigner::onObjectEdited);
    connect(m_panel, &PropertyPanel::bandEdited, this, &TFReportDesigner::onBandEdited);
    connect(m_panel, &PropertyPanel::expressionRequested, this, &TFReportDesigner::pickExpression);
    connect(m_panel, &PropertyPanel::conditionRequested, this, &TFReportDesigner::pickCondition);
    connect(m_panel, &PropertyPanel::pageSetupRequested, this, &TFReportDesigner::pageSetup);

    // The size is fitted to the screen, and the template is loaded only after every connection
    // above is in place.
    resize(FittedToScreen(this, QSize(1220, 840)));
    load();
}

TFReportDesigner::~TFReportDesigner()
{
    // The scene's items go before the document they came from.
    m_scene->blockSignals(true);
    // The panel's signals are blocked too, so no edit arrives while the window is being destroyed.
    m_panel->blockSignals(true);
    m_scene->clear();
    // The document is a child, deleted after this window has stopped being one: its undo stack reports
    // its clearing then, and the handlers would run on a half-destroyed window.
    m_document->undoStack()->disconnect(this);
    m_document->disconnect(this);
}

void TFReportDesigner::createActions()
{
    // Each action gets an object name; updateActions and addObject find actions by these names, so
    // the names must stay as they are.
    auto make = [this](const QString &name, const QString &text, const QString &tip = {}) {
        auto *action = new QAction(text, this);
        action->setObjectName(name);
        action->setToolTip(tip.isEmpty() ? text : tip);
        return action;
    };
    QStyle *s = style();

    QAction *saveAction =
        make(QStringLiteral("actSave"), QStringLiteral("保存"), QStringLiteral("保存模板 (Ctrl+S)"));
    saveAction->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { save(); });

    QAction *undoAction =
        make(QStringLiteral("actUndo"), QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"));
    undoAction->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    undoAction->setShortcut(QKeySequence::Undo);
    // A value still being typed is applied first, so undo takes back that edit rather than the one
    // before it.
    connect(undoAction, &QAction::triggered, this, [this] {
        finishPendingEdits();
        m_document->undoStack()->undo();
    });
    QAction *redoAction =
        make(QStringLiteral("actRedo"), QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"));
    redoAction->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    // Both Ctrl+Y and the platform's redo key work.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    connect(redoAction, &QAction::triggered, this, [this] {
        finishPendingEdits();
        m_document->undoStack()->redo();
    });

    QAction *addBandAction = make(QStringLiteral("actAddBand"), QStringLiteral("添加区域"));
    addBandAction->setIcon(bandIcon());
    auto *bandMenu = new QMenu(this);
    for (BandKind kind : kAddableBands) {
        // Names are "actAddBand" plus the band's name prefix.
        QAction *action = make(QStringLiteral("actAddBand") + BandNamePrefix(kind), BandKindCaption(kind));
        connect(action, &QAction::triggered, this, [this, kind] { addBand(kind); });
        bandMenu->addAction(action);
    }
    addBandAction->setMenu(bandMenu);

    const std::pair<ObjectKind, QString> tools[] = {{ObjectKind::Memo, QStringLiteral("文本")},
                                                    {ObjectKind::Line, QStringLiteral("线条")},
                                                    {ObjectKind::Shape, QStringLiteral("矩形")},
                                                    {ObjectKind::Picture, QStringLiteral("图片")}};
    QList<QAction *> toolActions;
    for (const auto &tool : tools) {
        const ObjectKind kind = tool.first;
        // Names are "actAdd" plus the object's name prefix; addObject reads the action's text back
        // through this name for its undo text.
        QAction *action = make(QStringLiteral("actAdd") + ObjectNamePrefix(kind), tool.second,
                               QStringLiteral("在选中的区域中添加%1").arg(tool.second));
        action->setIcon(toolIcon(kind));
        connect(action, &QAction::triggered, this, [this, kind] { addObject(kind); });
        toolActions << action;
    }

    QAction *deleteAction = make(QStringLiteral("actDelete"), QStringLiteral("删除"),
                                 QStringLiteral("删除选中的对象或区域 (Delete)"));
    deleteAction->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    connect(deleteAction, &QAction::triggered, this, &TFReportDesigner::deleteSelection);
    QAction *upAction =
        make(QStringLiteral("actBandUp"), QStringLiteral("上移"), QStringLiteral("选中的区域上移"));
    upAction->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    connect(upAction, &QAction::triggered, this, [this] { moveSelectedBand(-1); });
    QAction *downAction =
        make(QStringLiteral("actBandDown"), QStringLiteral("下移"), QStringLiteral("选中的区域下移"));
    downAction->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    connect(downAction, &QAction::triggered, this, [this] { moveSelectedBand(1); });

    QAction *pageAction = make(QStringLiteral("actPageSetup"), QStringLiteral("页面设置"));
    pageAction->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(pageAction, &QAction::triggered, this, &TFReportDesigner::pageSetup);
    QAction *previewAction =
        make(QStringLiteral("actPreview"), QStringLiteral("预览"), QStringLiteral("按绑定的数据预览 (F5)"));
    previewAction->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    previewAction->setShortcut(Qt::Key_F5);
    connect(previewAction, &QAction::triggered, this, &TFReportDesigner::preview);

    QAction *snapAction =
        make(QStringLiteral("actSnap"), QStringLiteral("对齐网格"), QStringLiteral("拖动时按整毫米对齐"));
    snapAction->setCheckable(true);
    snapAction->setChecked(m_scene->snapToGrid());
    connect(snapAction, &QAction::toggled, this, [this](bool on) { m_scene->setSnapToGrid(on); });

    QAction *sampleAction = make(QStringLiteral("actSampleData"), QStringLiteral("示例数据"),
                                 QStringLiteral("文本显示第一条记录的值，而不是表达式"));
    sampleAction->setCheckable(true);
    // Sample data is offered only when bound data sets with names are present.
    sampleAction->setEnabled(m_data && !m_data->names().isEmpty());
    // The lambda holds the data pointer, so the data must outlive the window; refresh rebuilds the
    // scene, so texts switch at once.
    connect(sampleAction, &QAction::toggled, this, [this](bool on) {
        if (!on || !m_data) {
            m_scene->setSampleText({});
        } else {
            const ReportDataSets *data = m_data;
            m_scene->setSampleText(
                [data](const ReportObject &object, const ReportBand &band) -> std::optional<QString> {
                    return SampleText(*data, object, band);
                });
        }
        refresh();
    });

    QAction *closeAction = make(QStringLiteral("actClose"), QStringLiteral("关闭"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    auto *zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("zoomBox"));
    // The combo lists the view's zoom steps and starts at 100%.
    for (double value : DesignerView::zooms())
        zoom->addItem(QStringLiteral("%1%").arg(qRound(value * 100)), value);
    zoom->setCurrentIndex(zoom->findData(1.0));
    zoom->setToolTip(QStringLiteral("缩放 (Ctrl+滚轮)"));
    connect(zoom, &QComboBox::activated, this,
            [this, zoom](int) { m_view->setZoom(zoom->currentData().toDouble()); });
    // A zoom set from the view, for example with Ctrl and the wheel, is shown in the combo; a
    // value not in the list leaves no entry selected.
    connect(m_view, &DesignerView::zoomChanged, zoom,
            [zoom](double value) { zoom->setCurrentIndex(zoom->findData(value)); });

    QToolBar *bar = addToolBar(QStringLiteral("报表设计"));
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(18, 18));
    bar->addAction(saveAction);
    bar->addSeparator();
    bar->addAction(undoAction);
    bar->addAction(redoAction);
    bar->addSeparator();
    bar->addAction(addBandAction);
    // The add-band action has no handler of its own, so a click opens its menu straight away.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(addBandAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addActions(toolActions);
    bar->addSeparator();
    bar->addAction(deleteAction);
    bar->addAction(upAction);
    bar->addAction(downAction);
    bar->addSeparator();
    bar->addAction(pageAction);
    bar->addAction(previewAction);
    bar->addSeparator();
    bar->addWidget(zoom);
    bar->addAction(snapAction);
    bar->addAction(sampleAction);

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(saveAction);
    file->addAction(pageAction);
    file->addAction(previewAction);
    file->addSeparator();
    file->addAction(closeAction);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(undoAction);
    edit->addAction(redoAction);
    edit->addSeparator();
    edit->addAction(deleteAction);
    edit->addAction(upAction);
    edit->addAction(downAction);
    edit->addSeparator();
    edit->addAction(snapAction);
    edit->addAction(sampleAction);
    QMenu *insert = menuBar()->addMenu(QStringLiteral("插入(&I)"));
    // The same band menu is reused under 插入.
    insert->addMenu(bandMenu)->setText(QStringLiteral("添加区域"));
    insert->addActions(toolActions);
}

void TFReportDesigner::load()
{
    // A missing file opens the default template, and saving creates the file.
    ReportTemplate report = ReportTemplate::createDefault();
    // When loading fails, report keeps the default template and m_loadFailed makes save ask before
    // overwriting the file.
    if (QFileInfo::exists(m_path))
        m_loadFailed = !RunReported(m_ui, [&] { report = LoadTemplateFile(m_path); });
    AdoptRawGeometry(report);
    // The document takes the template as its starting state.
    m_document->reset(report);
}

const ReportTemplate &TFReportDesigner::reportTemplate() const
{
    return m_document->report();
}

int TFReportDesigner::currentPageIndex() const
{
    return m_document->pageIndex();
}

void TFReportDesigner::setCurrentPageIndex(int page)
{
    m_document->setPageIndex(page);
}

QUndoStack *TFReportDesigner::undoStack() const
{
    return m_document->undoStack();
}

bool TFReportDesigner::isModified() const
{
    return m_document->isModified();
}

void TFReportDesigner::refresh()
{
    // The scene is rebuilt from the current page and selection.
    m_scene->build(m_document->page(), m_document->selection());

    m_syncing = true;
    const ReportTemplate &report = m_document->report();
    // Surplus tabs are removed from the end, and missing ones are appended, so the count matches
    // the pages.
    while (m_pageTabs->count() > report.pages.size())
        m_pageTabs->removeTab(m_pageTabs->count() - 1);
    for (int i = 0; i < report.pages.size(); ++i) {
        const QString caption = QStringLiteral("第 %1 页").arg(i + 1);
        if (i < m_pageTabs->count())
            m_pageTabs->setTabText(i, caption);
        else
            m_pageTabs->addTab(caption);
    }
    // m_syncing is on here, so this does not call setPageIndex again.
    m_pageTabs->setCurrentIndex(m_document->pageIndex());
    // A one-page template shows no tab bar.
    m_pageTabs->setVisible(report.pages.size() > 1);
    m_syncing = false;

    const ReportPage &page = m_document->page();
    // The 'g' format with 6 digits prints 210 as "210" and 297.5 as "297.5".
    m_pageLabel->setText(QStringLiteral("纸张 %1×%2 毫米 %3")
                             .arg(page.paperWidth, 0, 'g', 6)
                             .arg(page.paperHeight, 0, 'g', 6)
                             .arg(page.orientation == PageOrientation::Landscape ? QStringLiteral("横向")
                                                                                 : QStringLiteral("纵向")));

    PanelContext context;
    // Bound data set names come first; names the template refers to are then added unless already
    // present, ignoring case. For example, bound "dbs" and template refs "DBS" and "x" give dbs
    // and x.
    if (m_data)
        context.dataSetNames = m_data->names();
    for (const ReportDataSetRef &ref : report.dataSets) {
        if (!ref.dataSetName.isEmpty() &&
            !context.dataSetNames.contains(ref.dataSetName, Qt::CaseInsensitive))
            context.dataSetNames << ref.dataSetName;
    }
    const ReportDataSets *data = m_data;
    // The fields offered are those of a bound data set; a name known only from the template gets
    // an empty list.
    context.fieldsOf = [data](const QString &name) {
        const BoundDataSet *set = data ? data->find(name) : nullptr;
        return set ? set->exposedNames() : QStringList();
    };
    m_panel->setContext(context);
    refreshPanel();
    updateActions();
}

void TFReportDesigner::refreshPanel()
{
    const DesignerSelection &selection = m_document->selection();
    const ReportPage &page = m_document->page();
    // One object shows its properties with the page's font when the band takes its font from the
    // page; several show only their count; a band or the page is shown otherwise.
    if (selection.objects.size() == 1) {
        const auto [b, o] = selection.objects.constFirst();
        const ReportBand &band = page.bands.at(b);
        m_panel->showObject(band.objects.at(o), band.parentFont ? page.font : band.font);
    } else if (selection.objects.size() > 1) {
        m_panel->showSeveral(int(selection.objects.size()));
    } else if (selection.band >= 0) {
        m_panel->showBand(page.bands.at(selection.band));
    } else {
        m_panel->showPage(page);
    }
}

void TFReportDesigner::syncSceneSelection()
{
    // An equal selection needs no change, so the scene is not touched.
    if (m_scene->itemSelection() == m_document->selection())
        return;
    // While set, the scene's selectionChanged is not passed back to the document.
    m_syncing = true;
    const DesignerSelection &selection = m_document->selection();
    for (ObjectItem *item : m_scene->objectItems())
        item->setSelected(selection.objects.contains({item->band(), item->index()}));
    // A band item is selected only when no objects are selected.
    for (const BandGeometry &g : m_scene->bandGeometries()) {
        if (BandItem *item = m_scene->bandItem(g.band))
            item->setSelected(selection.objects.isEmpty() && selection.band == g.band);
    }
    m_syncing = false;
}

void TFReportDesigner::updateActions()
{
    // Actions are found by the object names set in createActions.
    auto action = [this](const char *name) { return findChild<QAction *>(QString::fromLatin1(name)); };
    const DesignerSelection &selection = m_document->selection();
    action("actUndo")->setEnabled(m_document->undoStack()->canUndo());
    action("actRedo")->setEnabled(m_document->undoStack()->canRedo());
    // The tooltips name the step that undo or redo would take.
    action("actUndo")->setToolTip(
        m_document->undoStack()->canUndo()
            ? QStringLiteral("撤销：%1 (Ctrl+Z)").arg(m_document->undoStack()->undoText())
            : QStringLiteral("撤销 (Ctrl+Z)"));
    action("actRedo")->setToolTip(
        m_document->undoStack()->canRedo()
            ? QStringLiteral("重做：%1 (Ctrl+Y)").arg(m_document->undoStack()->redoText())
            : QStringLiteral("重做 (Ctrl+Y)"));
    action("actDelete")->setEnabled(!selection.isEmpty());
    // Moving bands needs a band selected with no objects.
    const bool bandSelected = selection.objects.isEmpty() && selection.band >= 0;
    action("actBandUp")->setEnabled(bandSelected);
    action("actBandDown")->setEnabled(bandSelected);
}

void TFReportDesigner::finishPendingEdits()
{
    // An editor of the panel may hold a value still being typed; it is taken as if the user had left it.
    QWidget *focus = QApplication::focusWidget();
    // Only an editor of the property panel matters; focus elsewhere leaves nothing pending.
    if (!focus || !m_panel->isAncestorOf(focus))
        return;
    // The focused widget may be a spin box's line edit, so the parent is checked as well.
    auto *spin = qobject_cast<QAbstractSpinBox *>(focus);
    if (!spin)
        spin = qobject_cast<QAbstractSpinBox *>(focus->parentWidget());
    // interpretText takes the typed text as the spin box value.
    if (spin)
        spin->interpretText();
    // A line edit sends editingFinished as if focus had left it, so the panel's handlers commit
    // its text.
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        emit edit->editingFinished();
    // Focus then goes to the view, leaving no panel editor mid-edit.
    m_view->setFocus();
}

void TFReportDesigner::commit(ReportTemplate report, const QString &text, const DesignerSelection &selection,
                              const QString &mergeKey)
{
    // Only the current page is restacked; the copy is changed before the document takes it.
    RestackBands(report.pages[m_document->pageIndex()]);
    m_document->apply(report, text, selection, mergeKey);
}

int TFReportDesigner::targetBand() const
{
    // The band of the first selected object, else the selected band, else -1.
    const DesignerSelection &selection = m_document->selection();
    if (!selection.objects.isEmpty())
        return selection.objects.constFirst().first;
    return selection.band;
}

QStringList TFReportDesigner::dataBandNames() const
{
    QStringList names;
    // Named data bands of every page, in stack order; the expression picker offers them.
    for (const ReportPage &page : m_document->report().pages) {
        for (int index : BandStackOrder(page)) {
            const ReportBand &band = page.bands.at(index);
            if (band.isDataBand() && !band.name.isEmpty())
                names << band.name;
        }
    }
    return names;
}

void TFReportDesigner::listUsedDataSets(ReportTemplate &report, const QString &text) const
{
    // The template's data set list names what it uses, as other tools expect.
    if (!m_data)
        return;
    // Only bound data set names count. A name matches when it is followed by a dot and a quote
    // anywhere in the text, as in dbs."qty", or when the whole text equals the name, ignoring
    // case.
    for (const QString &name : m_data->names()) {
        if (text.contains(name + QStringLiteral(".\""), Qt::CaseInsensitive) ||
            text.compare(name, Qt::CaseInsensitive) == 0)
            report.addDataSetRef(name);
    }
}

bool TFReportDesigner::save()
{
    finishPendingEdits();
    // A file that failed to load would be replaced by what the designer shows now, so the user
    // must agree first.
    if (m_loadFailed &&
        !m_ui.askYesNo(QStringLiteral("原模板文件无法读取，保存会用现在的内容覆盖它。是否继续？"),
                       QStringLiteral("提示")))
        return false;
    // A failed write is reported and leaves the document modified.
    if (!RunReported(m_ui, [this] { SaveTemplateFile(m_document->report(), m_path); }))
        return false;
    m_loadFailed = false;
    // Marking the document saved cleans the undo stack, which clears the window's modified mark.
    m_document->setSaved();
    statusBar()->showMessage(QStringLiteral("已保存到 %1").arg(QFileInfo(m_path).fileName()), 4000);
    emit templateSaved(m_path);
    return true;
}

bool TFReportDesigner::addBand(BandKind kind)
{
    finishPendingEdits();
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    // The name is unique across the whole template, and the band spans the printable width.
    ReportBand band = MakeBand(kind, UniqueComponentName(report, BandNamePrefix(kind)));
    band.width = page.printableWidth();
    // A data band is bound to the main data set only when bound data holds that set; the template
    // then lists the set.
    if (band.isDataBand() && m_data && m_data->find(QString::fromLatin1(MainDataSetName))) {
        band.dataSet = band.dataSetName = QString::fromLatin1(MainDataSetName);
        report.addDataSetRef(band.dataSetName);
    }
    QString refusal;
    // InsertBand places the band relative to the selection and may refuse with a reason, which is
    // shown; nothing is committed then.
    const int index = InsertBand(page, band, targetBand(), &refusal);
    if (index < 0) {
        m_ui.info(refusal);
        return false;
    }
    DesignerSelection selection;
    // The new band becomes the selection.
    selection.band = index;
    commit(report, QStringLiteral("添加%1").arg(BandKindCaption(kind)), selection);
    return true;
}

bool TFReportDesigner::addObject(ObjectKind kind)
{
    finishPendingEdits();
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    int bandIndex = targetBand();
    // With nothing selected, the first data band in stack order is used, else the first band.
    if (bandIndex < 0) {
        // Nothing chosen: the first data band, else the first band.
        const QList<int> order = BandStackOrder(page);
        for (int i : order) {
            if (page.bands.at(i).isDataBand()) {
                bandIndex = i;
                break;
            }
        }
        if (bandIndex < 0 && !order.isEmpty())
            bandIndex = order.constFirst();
    }
    // A page with no bands cannot take an object.
    if (bandIndex < 0) {
        m_ui.info(QStringLiteral("请先添加区域。"));
        return false;
    }
    ReportBand &band = page.bands[bandIndex];
    // Bands of kind Other take no new objects.
    if (band.kind == BandKind::Other) {
        m_ui.info(QStringLiteral("不能在此区域中添加对象。"));
        return false;
    }
    ReportObject object = MakeObject(kind, UniqueComponentName(report, ObjectNamePrefix(kind)));
    // Pictures start 20 by 10 mm, and shapes 10 mm high.
    if (kind == ObjectKind::Picture || kind == ObjectKind::Shape)
        object.height = 10 * PixelsPerMm;
    if (kind == ObjectKind::Picture)
        object.width = 20 * PixelsPerMm;

    // Next to the objects already in the band's top row, else at its corner.
    const double bandWidth = band.width > 0 ? band.width : page.printableWidth();
    // x becomes the right edge of the rightmost object that reaches into the new object's top row.
    // Heights count as at least 1, so flat lines are included. For example, a 10 mm memo beside
    // one at left 0 and width 50 gets x = 50.
    double x = 0;
    for (const ReportObject &other : std::as_const(band.objects)) {
        if (other.top < qMax(object.height, 1.0) && other.top + qMax(other.height, 1.0) > 0)
            x = qMax(x, other.left + qMax(other.width, 0.0));
    }
    // When the object would pass the band's right edge it goes to the left corner instead; a band
    // without its own width uses the printable width.
    object.left = x + object.width <= bandWidth ? x : 0;
    object.top = 0;
    // The band grows to fit the new object.
    band.height = qMax(band.height, object.top + object.height);
    band.objects.append(object);

    DesignerSelection selection;
    // The new object is the last in its band and becomes the selection.
    selection.objects.append({bandIndex, int(band.objects.size() - 1)});
    commit(report,
           QStringLiteral("添加%1").arg(
               findChild<QAction *>(QStringLiteral("actAdd") + ObjectNamePrefix(kind))->text()),
           selection);
    // A new memo puts the cursor in the panel's text editor.
    if (kind == ObjectKind::Memo)
        m_panel->textEdit()->setFocus();
    return true;
}

void TFReportDesigner::deleteSelection()
{
    finishPendingEdits();
    const DesignerSelection selection = m_document->selection();
    if (selection.isEmpty())
        return;
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    if (!selection.objects.isEmpty()) {
        QList<QPair<int, int>> refs = selection.objects;
        // Removed in descending (band, index) order, so each removal leaves the indices still to
        // remove valid; for (0,1) and (0,3), index 3 goes first.
        std::sort(refs.begin(), refs.end(), [](const auto &a, const auto &b) { return a > b; });
        for (const auto &ref : refs)
            page.bands[ref.first].objects.removeAt(ref.second);
        // Nothing is selected after a delete.
        commit(report, QStringLiteral("删除对象"), {});
        return;
    }
    // Bands that named the deleted one as their child lose that link, matched ignoring case.
    const QString name = page.bands.at(selection.band).name;
    page.bands.removeAt(selection.band);
    for (ReportBand &band : page.bands) {
        if (!name.isEmpty() && band.child.compare(name, Qt::CaseInsensitive) == 0)
            band.child.clear();
    }
    commit(report, QStringLiteral("删除区域"), {});
}

bool TFReportDesigner::moveSelectedBand(int delta)
{
    finishPendingEdits();
    const DesignerSelection &selection = m_document->selection();
    // Only a band selected with no objects moves.
    if (!selection.objects.isEmpty() || selection.band < 0)
        return false;
    ReportTemplate report = m_document->report();
    const int band = selection.band;
    // A false from MoveBand commits nothing.
    if (!MoveBand(report.pages[m_document->pageIndex()], band, delta))
        return false;
    DesignerSelection after;
    // The selection keeps the same band index after the move.
    after.band = band;
    commit(report, delta < 0 ? QStringLiteral("区域上移") : QStringLiteral("区域下移"), after);
    return true;
}

void TFReportDesigner::nudgeSelection(int dx, int dy, bool resize)
{
    const DesignerSelection selection = m_document->selection();
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    if (!selection.objects.isEmpty()) {
        bool changed = false;
        for (const auto &ref : selection.objects) {
            ReportObject &object = page.bands[ref.first].objects[ref.second];
            // Objects of kind Other are not nudged.
            if (object.kind == ObjectKind::Other)
                continue;
            if (resize) {
                // Lines keep signed sizes, since their width and height may go negative; other
                // objects stay at least 1.
                object.width =
                    object.kind == ObjectKind::Line ? object.width + dx : qMax(1.0, object.width + dx);
                object.height =
                    object.kind == ObjectKind::Line ? object.height + dy : qMax(1.0, object.height + dy);
            } else {
                // Positions stop at the band's top-left corner.
                object.left = qMax(0.0, object.left + dx);
                object.top = qMax(0.0, object.top + dy);
            }
            changed = true;
        }
        if (changed)
            commit(report, resize ? QStringLiteral("调整大小") : QStringLiteral("移动"), selection);
        return;
    }
    // A selected band only changes height, and only on a vertical resize.
    if (selection.band >= 0 && resize && dy != 0) {
        ReportBand &band = page.bands[selection.band];
        band.height = qMax(0.0, band.height + dy);
        commit(report, QStringLiteral("调整区域高度"), selection);
    }
}

// Receives scene positions after a drag, one per dragged object, and turns them into band-relative
// places.
void TFReportDesigner::onObjectsMoved(const QList<ObjectPlacement> &placements)
{
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];

    struct Move
    {
        QPair<int, int> from;
        int toBand;
        ReportObject object;
    };
    QList<Move> moves;
    for (const ObjectPlacement &p : placements) {
        // References that no longer match the page are skipped.
        if (p.band < 0 || p.band >= page.bands.size() || p.object < 0 ||
            p.object >= page.bands.at(p.band).objects.size())
            continue;
        // The band under the object's new top takes it; with no band there, or a band of kind
        // Other, it stays in its own band.
        int target = m_scene->bandAt(p.rect.y());
        if (target < 0 || page.bands.at(target).kind == BandKind::Other)
            target = p.band;
        const BandGeometry *g = m_scene->geometryOf(target);
        if (!g)
            continue;
        ReportObject object = page.bands.at(p.band).objects.at(p.object);
        // Scene coordinates become offsets from the target band's body, clamped at 0.
        object.left = qMax(0.0, p.rect.x() - g->body.left());
        object.top = qMax(0.0, p.rect.y() - g->body.top());
        moves.append({{p.band, p.object}, target, object});
    }
    if (moves.isEmpty())
        return;

    // Objects that stay are changed in place; objects that change band are taken out and appended to
    // their new band (on top of what is there).
    DesignerSelection selection;
    // Objects staying in their band are changed in place first, while the original indices still
    // hold.
    QList<QPair<int, int>> removed;
    for (const Move &m : std::as_const(moves)) {
        if (m.toBand == m.from.first)
            page.bands[m.toBand].objects[m.from.second] = m.object;
        else
            removed.append(m.from);
    }
    // Removals run in descending order, so earlier ones do not shift later ones.
    std::sort(removed.begin(), removed.end(), [](const auto &a, const auto &b) { return a > b; });
    for (const auto &ref : std::as_const(removed))
        page.bands[ref.first].objects.removeAt(ref.second);
    // A staying object's index drops by one for each removed object before it in the same band.
    // For example, if object 1 leaves band 0 and object 3 stays, object 3 becomes index 2.
    for (const Move &m : std::as_const(moves)) {
        if (m.toBand == m.from.first) {
            int index = m.from.second;
            for (const auto &ref : std::as_const(removed)) {
                if (ref.first == m.from.first && ref.second < m.from.second)
                    --index;
            }
            selection.objects.append({m.toBand, index});
        } else {
            // Objects changing band are appended to their new band, so they are drawn on top.
            page.bands[m.toBand].objects.append(m.object);
            selection.objects.append({m.toBand, int(page.bands.at(m.toBand).objects.size() - 1)});
        }
    }
    commit(report, QStringLiteral("移动"), selection);
}

void TFReportDesigner::onObjectResized(const ObjectPlacement &placement)
{
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    // A band without geometry, or an object index out of range, ends the handler.
    const BandGeometry *g = m_scene->geometryOf(placement.band);
    if (!g || placement.object < 0 || placement.object >= page.bands.at(placement.band).objects.size())
        return;
    ReportObject &object = page.bands[placement.band].objects[placement.object];
    // The rect is taken as it is, converted to band body offsets, without clamping.
    object.left = placement.rect.x() - g->body.left();
    object.top = placement.rect.y() - g->body.top();
    object.width = placement.rect.width();
    object.height = placement.rect.height();
    DesignerSelection selection;
    selection.objects.append({placement.band, placement.object});
    commit(report, QStringLiteral("调整大小"), selection);
}

void TFReportDesigner::onBandResized(int band, double height)
{
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    if (band < 0 || band >= page.bands.size())
        return;
    // A band's height never goes below 0.
    page.bands[band].height = qMax(0.0, height);
    DesignerSelection selection;
    selection.band = band;
    commit(report, QStringLiteral("调整区域高度"), selection);
}

void TFReportDesigner::onObjectEdited(const ReportObject &object, const QString &what)
{
    const DesignerSelection selection = m_document->selection();
    // Panel edits apply only while exactly one object is selected.
    if (selection.objects.size() != 1)
        return;
    const auto [b, o] = selection.objects.constFirst();
    ReportTemplate report = m_document->report();
    ReportObject &target = report.pages[m_document->pageIndex()].bands[b].objects[o];
    // A rename that changes more than case must give a non-empty name not used by any component; a
    // refused name redraws the panel with the old value.
    if (what == QLatin1String("name") && object.name.compare(target.name, Qt::CaseInsensitive) != 0) {
        if (object.name.isEmpty() || ComponentNameUsed(report, object.name)) {
            m_ui.warn(object.name.isEmpty() ? QStringLiteral("名称不能为空。")
                                            : QStringLiteral("名称“%1”已被使用。").arg(object.name));
            refreshPanel();
            return;
        }
    }
    target = object;
    // For objects of kind Other, the raw content is taken from the document, not from the panel's
    // copy.
    if (target.kind == ObjectKind::Other)
        target.raw = m_document->page().bands.at(b).objects.at(o).raw;
    // Data sets referred to by the new text or data set name are added to the template's list.
    listUsedDataSets(report, object.text);
    if (!object.dataSetName.isEmpty())
        listUsedDataSets(report, object.dataSetName);
    // The key names the band, object and property, passed to commit as the merge key.
    commit(report, QStringLiteral("修改%1").arg(object.name), selection, objectKey(b, o, what));
}

void TFReportDesigner::onBandEdited(const ReportBand &band, const QString &what)
{
    const DesignerSelection selection = m_document->selection();
    if (!selection.objects.isEmpty() || selection.band < 0)
        return;
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    ReportBand &target = page.bands[selection.band];
    const QString oldName = target.name;
    // A rename is checked like an object rename, and bands naming the old name as child follow the
    // new name.
    if (what == QLatin1String("name") && band.name.compare(oldName, Qt::CaseInsensitive) != 0) {
        if (band.name.isEmpty() || ComponentNameUsed(report, band.name)) {
            m_ui.warn(band.name.isEmpty() ? QStringLiteral("名称不能为空。")
                                          : QStringLiteral("名称“%1”已被使用。").arg(band.name));
            refreshPanel();
            return;
        }
        for (ReportBand &other : page.bands) {
            if (!oldName.isEmpty() && other.child.compare(oldName, Qt::CaseInsensitive) == 0)
                other.child = band.name;
        }
    }
    const QList<ReportObject> objects = target.objects; // the panel edits the band, not its objects
    // Every band property comes from the panel, but the band's objects are kept and the height is
    // clamped at 0.
    target = band;
    target.objects = objects;
    target.height = qMax(0.0, target.height);
    // Data sets named by the band's data set or its condition are added to the template's list.
    listUsedDataSets(report, band.dataSetName);
    listUsedDataSets(report, band.condition);
    commit(report, QStringLiteral("修改%1").arg(band.name), selection,
           QStringLiteral("band:%1:%2").arg(selection.band).arg(what));
}

void TFReportDesigner::pickExpression()
{
    const DesignerSelection &selection = m_document->selection();
    if (selection.objects.size() != 1)
        return;
    const auto [b, o] = selection.objects.constFirst();
    // Only memos take expressions.
    if (m_document->page().bands.at(b).objects.at(o).kind != ObjectKind::Memo)
        return;
    ExpressionPickerDialog dialog(m_data, dataBandNames(), m_document->report().variables(),
                                  ExpressionPickerDialog::Use::MemoText, this);
    if (m_ui.runDialog(dialog) != QDialog::Accepted || dialog.expression().isEmpty())
        return;
    // The expression goes into the panel's text editor at its cursor, not straight into the
    // document.
    m_panel->insertIntoText(dialog.expression());
}

void TFReportDesigner::pickCondition()
{
    const DesignerSelection &selection = m_document->selection();
    if (!selection.objects.isEmpty() || selection.band < 0)
        return;
    ExpressionPickerDialog dialog(m_data, dataBandNames(), m_document->report().variables(),
                                  ExpressionPickerDialog::Use::Condition, this);
    if (m_ui.runDialog(dialog) != QDialog::Accepted || dialog.expression().isEmpty())
        return;
    // The condition is handed to the panel, not committed here.
    m_panel->setCondition(dialog.expression());
}

void TFReportDesigner::pageSetup()
{
    finishPendingEdits();
    PageSetupDialog dialog(m_document->page(), this);
    if (m_ui.runDialog(dialog) != QDialog::Accepted)
        return;
    // An accepted dialog with no printable area is refused with a warning.
    if (!dialog.isValid()) {
        m_ui.warn(QStringLiteral("页边距太大，纸张上没有可打印的地方。"));
        return;
    }
    ReportTemplate report = m_document->report();
    ReportPage &page = report.pages[m_document->pageIndex()];
    const double oldWidth = page.printableWidth();
    // Page settings come from the dialog, and the page's bands are kept.
    const QList<ReportBand> bands = page.bands;
    page = dialog.chosenPage();
    page.bands = bands;
    // Bands as wide as the printable area stay so.
    for (ReportBand &band : page.bands) {
        // A band within 1 unit of the old printable width takes the new one. For example, with an
        // old width of 718, a band of 718.4 is widened or narrowed, while one of 500 is not.
        if (band.kind != BandKind::Other && band.width > 0 && qAbs(band.width - oldWidth) < 1)
            band.width = page.printableWidth();
    }
    // The selection stays as it was.
    commit(report, QStringLiteral("页面设置"), m_document->selection());
}

void TFReportDesigner::preview()
{
    finishPendingEdits();
    const ReportDataSets none;
    PreparedReport report;
    // With no bound data the report is laid out over an empty set; a failed layout is reported and
    // no preview opens.
    if (!RunReported(m_ui, [&] { report = PrepareReport(m_document->report(), m_data ? *m_data : none); }))
        return;
    DesignerPreviewDialog dialog(report, this);
    m_ui.runDialog(dialog);
}

void TFReportDesigner::selectBand(const QString &name)
{
    const ReportPage &page = m_document->page();
    DesignerSelection selection;
    for (int i = 0; i < page.bands.size(); ++i) {
        // If names repeat, the last match wins; no match gives an empty selection.
        if (page.bands.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            selection.band = i;
    }
    m_document->setSelection(selection);
}

void TFReportDesigner::selectObjects(const QStringList &names)
{
    const ReportPage &page = m_document->page();
    DesignerSelection selection;
    for (int b = 0; b < page.bands.size(); ++b) {
        for (int o = 0; o < page.bands.at(b).objects.size(); ++o) {
            // Names are matched ignoring case, across every band of the page.
            if (names.contains(page.bands.at(b).objects.at(o).name, Qt::CaseInsensitive))
                selection.objects.append({b, o});
        }
    }
    m_document->setSelection(selection);
}

QString TFReportDesigner::selectedBandName() const
{
    const int band = m_document->selection().band;
    // Empty when no band is selected.
    return band >= 0 ? m_document->page().bands.at(band).name : QString();
}

QStringList TFReportDesigner::selectedObjectNames() const
{
    QStringList names;
    for (const auto &ref : m_document->selection().objects)
        names << m_document->page().bands.at(ref.first).objects.at(ref.second).name;
    return names;
}

void TFReportDesigner::closeEvent(QCloseEvent *event)
{
    finishPendingEdits();
    // The prompt appears only when the undo stack is not clean.
    if (m_document->isModified()) {
        // A click on the close box must not throw work away: 取消 keeps the designer open.
        const Answer answer =
            m_ui.askYesNoCancel(QStringLiteral("报表模板已修改，是否保存？"), QStringLiteral("提示"));
        // Cancel, or Yes with a failed save, keeps the window open; No closes it without saving.
        if (answer == Answer::Cancel || (answer == Answer::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    // Accepting closes the window, which then deletes itself.
    event->accept();
}

} // namespace quorlin
