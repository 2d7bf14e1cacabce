/*
 * Builds and runs a modal window that reads a spreadsheet file, lets the user pair the sheet's
 * header fields with the target table's columns, and writes the sheet's rows into the book. Three
 * models feed the views: a preview of the loaded sheet, and two field lists that both read and
 * edit one shared ImportMapping. Every change to that mapping goes through changeMapping, so both
 * lists are reloaded around it. The expected order is choosing a path, reading the file (which
 * rebuilds the mapping and maps automatically), then importing; clearSheet, setFilePath and
 * setBusy keep the buttons in step with that order, and while an import runs the window is locked
 * and closing is refused.
 */
#include "import_window.h"

#include "base/interaction.h"
#include "basic/import_field_models.h"
#include "basic/spreadsheet.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/progress.h"
#include "data/session.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace quorlin {

namespace {

// Compared case-insensitively in mode(), and the table RunProductImport opens the window for.
constexpr auto kProductTable = "PRODUCT";
// While rows are written the window repaints this often rather than after every row: handling events
// per row would cost more than writing the row.
constexpr qint64 kRepaintEveryMs = 40;
// Upper bound in pixels for a preview column after fitting it to its contents, so one long cell
// cannot push the other columns out of view.
constexpr int kMaxPreviewColumnWidth = 220;

// Decodes one of the importtexts constants as UTF-8.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Message texts carry Windows line breaks; a label shows plain ones.
QString labelText(const char *utf8)
{
    // Example: "a\r\nb" becomes "a\nb", which buildMappingColumn then splits into lines to size
    // the middle column.
    return text(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Shared setup for both field lists: flat rows, one selectable at a time, not editable in place,
// with drag and drop in both directions so a row can be dragged onto the other list. Copy as the
// drop action means the view does not remove the dragged row from its own list.
void setUpFieldList(QTreeView *view)
{
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::CopyAction);
    // A drop anywhere on a row lands on that row, never between two rows.
    view->setDragDropOverwriteMode(true);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(true);
}

} // namespace

// The layout comes before loadTargets because loadTargets edits the mapping through the field
// models that buildLayout creates.
TFInputBase::TFInputBase(Session &session, Interaction &ui, const QString &table, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_table(table)
{
    setObjectName(QStringLiteral("TFInputBase"));
    setWindowTitle(caption());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    buildLayout();
    loadTargets();
    resize(980, 680);
}

TFInputBase::~TFInputBase()
{
    // The lists read the mapping, a member that is gone before the base class hides the child views.
    m_sourceView->setModel(nullptr);
    m_targetView->setModel(nullptr);
}

QString TFInputBase::caption()
{
    return text(importtexts::Caption);
}

int TFInputBase::mode() const
{
    // Example: "product" gives 0 and "CLIENT" gives 1; every table other than the product one
    // gives 1.
    return m_table.compare(QLatin1String(kProductTable), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

void TFInputBase::buildLayout()
{
    // Both field models get this callback, so an edit made by dragging in either list goes through
    // changeMapping and both lists are reloaded together.
    auto editor = [this](const MappingChange &change) { return changeMapping(change); };
    // The models exist before the panes are built because the views are given them there.
    m_sheetModel = new SheetPreviewModel(this);
    m_sourceModel = new ImportSourceModel(m_mapping, editor, this);
    m_targetModel = new ImportTargetModel(m_mapping, editor, this);

    QHBoxLayout *fileRow = buildFileRow();
    QWidget *sheetPane = buildSheetPane();
    QWidget *fieldsPane = buildFieldsPane();
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(sheetPane);
    splitter->addWidget(fieldsPane);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    QHBoxLayout *bottomRow = buildBottomRow();
    // Keeps Enter in the dialog from pressing one of these buttons.
    for (QPushButton *b : {m_browse, m_read, m_load, m_close, m_autoMap, m_clearMap})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottomRow);

    connectButtons();
    // Needs every widget built: it sets the sheet title, empties the mapping against the still
    // empty target list, and leaves both read and load off, as no path is set yet.
    clearSheet();
}

QHBoxLayout *TFInputBase::buildFileRow()
{
    auto *pathLabel = new QLabel(text(importtexts::PathLabel));
    m_pathEdit = new QLineEdit;
    // The path changes only through chooseFile or setFilePath, which also set the button state.
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setObjectName(QStringLiteral("edtPath"));
    m_browse = new QPushButton(QStringLiteral("浏览..."));
    m_browse->setObjectName(QStringLiteral("Button1"));
    m_read = new QPushButton(QStringLiteral("读入文件"));
    m_read->setObjectName(QStringLiteral("btnRead"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(pathLabel);
    fileRow->addWidget(m_pathEdit, 1);
    fileRow->addWidget(m_browse);
    fileRow->addWidget(m_read);
    return fileRow;
}

// The sheet as loaded.
QWidget *TFInputBase::buildSheetPane()
{
    m_sheetTitle = new QLabel;
    m_sheetView = new QTableView;
    m_sheetView->setObjectName(QStringLiteral("SheetView"));
    m_sheetView->setModel(m_sheetModel);
    m_sheetView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sheetView->setSelectionMode(QAbstractItemView::NoSelection);
    m_sheetView->setWordWrap(false);
    // Fixed row height of the font height plus 6 pixels.
    m_sheetView->verticalHeader()->setDefaultSectionSize(m_sheetView->fontMetrics().height() + 6);
    m_sheetView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    auto *sheetPane = new QWidget;
    auto *sheetBox = new QVBoxLayout(sheetPane);
    sheetBox->setContentsMargins(0, 0, 0, 0);
    sheetBox->addWidget(m_sheetTitle);
    sheetBox->addWidget(m_sheetView, 1);
    return sheetPane;
}

// The two field lists with the hint and the mapping buttons between them.
QWidget *TFInputBase::buildFieldsPane()
{
    m_sourceView = new QTreeView;
    m_sourceView->setObjectName(QStringLiteral("SourceList"));
    m_sourceView->setModel(m_sourceModel);
    setUpFieldList(m_sourceView);
    m_sourceView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Turns off the stretch setUpFieldList set, so the second column keeps its fixed 64 pixels
    // while the name column takes the rest.
    m_sourceView->header()->setStretchLastSection(false);
    m_sourceView->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_sourceView->header()->resizeSection(1, 64);
    auto *sourceGroup = new QGroupBox(text(importtexts::SourceHeading));
    (new QVBoxLayout(sourceGroup))->addWidget(m_sourceView);

    m_targetView = new QTreeView;
    m_targetView->setObjectName(QStringLiteral("TargetList"));
    m_targetView->setModel(m_targetModel);
    setUpFieldList(m_targetView);
    // The first target column starts at 130 pixels and can be resized; the last one stretches.
    m_targetView->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_targetView->header()->resizeSection(0, 130);
    auto *targetGroup = new QGroupBox(text(importtexts::TargetHeading));
    (new QVBoxLayout(targetGroup))->addWidget(m_targetView);

    QWidget *middle = buildMappingColumn();

    auto *fieldsPane = new QWidget;
    auto *fieldsRow = new QHBoxLayout(fieldsPane);
    fieldsRow->setContentsMargins(0, 0, 0, 0);
    fieldsRow->addWidget(sourceGroup, 1);
    fieldsRow->addWidget(middle);
    fieldsRow->addWidget(targetGroup, 1);
    return fieldsPane;
}

QWidget *TFInputBase::buildMappingColumn()
{
    auto *hint = new QLabel(labelText(importtexts::MappingHint));
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_autoMap = new QPushButton(QStringLiteral("自动映射"));
    m_autoMap->setObjectName(QStringLiteral("BtnAutoMap"));
    m_clearMap = new QPushButton(QStringLiteral("取消映射"));
    m_clearMap->setObjectName(QStringLiteral("BtnClearMap"));
    m_summary = new QLabel;
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint keeps its own line breaks: the column is as wide as its longest line.
    int hintWidth = 0;
    for (const QString &line : hint->text().split(u'\n'))
        hintWidth = std::max(hintWidth, hint->fontMetrics().horizontalAdvance(line));
    auto *middle = new QWidget;
    middle->setFixedWidth(std::max(200, hintWidth + 16));
    auto *middleBox = new QVBoxLayout(middle);
    middleBox->setContentsMargins(4, 8, 4, 4);
    middleBox->addWidget(hint);
    middleBox->addSpacing(12);
    middleBox->addWidget(m_autoMap);
    middleBox->addWidget(m_clearMap);
    middleBox->addSpacing(12);
    middleBox->addWidget(m_summary);
    middleBox->addStretch(1);
    return middle;
}

// Progress and the closing buttons.
QHBoxLayout *TFInputBase::buildBottomRow()
{
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    // Shows the count and the maximum, as in "37 / 120".
    m_progress->setFormat(QStringLiteral("%v / %m"));
    // Hidden until importData shows it for a run.
    m_progress->hide();
    m_load = new QPushButton(QStringLiteral("导入数据"));
    m_load->setObjectName(QStringLiteral("btnLoad"));
    m_close = new QPushButton(QStringLiteral("关闭"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_progress, 1);
    bottomRow->addStretch(0);
    bottomRow->addWidget(m_load);
    bottomRow->addWidget(m_close);
    return bottomRow;
}

void TFInputBase::connectButtons()
{
    connect(m_browse, &QPushButton::clicked, this, &TFInputBase::chooseFile);
    connect(m_read, &QPushButton::clicked, this, &TFInputBase::readFile);
    connect(m_load, &QPushButton::clicked, this, &TFInputBase::importData);
    // Goes to the overridden reject, which does nothing while importing.
    connect(m_close, &QPushButton::clicked, this, &TFInputBase::reject);
    connect(m_autoMap, &QPushButton::clicked, this, &TFInputBase::autoMap);
    connect(m_clearMap, &QPushButton::clicked, this, &TFInputBase::clearMapping);
}

void TFInputBase::loadTargets()
{
    try {
        // On a DbError the target list stays empty after the message; the window still opens, with
        // nothing to map to.
        m_targets = LoadImportTargets(session().book(), m_table);
    } catch (const DbError &e) {
        m_targets.clear();
        m_ui.error(e.message());
    }
    // A mapping with no sources yet, against the loaded targets.
    changeMapping([this](ImportMapping &m) {
        m = ImportMapping({}, m_targets);
        return true;
    });
}

// Runs `change` between beginReload and endReload of both field models, closed in reverse order,
// then refreshes the summary even when nothing changed. Returns what `change` returns, which
// callers read as whether anything changed.
bool TFInputBase::changeMapping(const std::function<bool(ImportMapping &)> &change)
{
    m_sourceModel->beginReload();
    m_targetModel->beginReload();
    const bool changed = change(m_mapping);
    m_targetModel->endReload();
    m_sourceModel->endReload();
    showSummary();
    return changed;
}

void TFInputBase::showSummary()
{
    // Without a sheet the summary is blank, so no counts show before a file is read.
    if (!m_sheet) {
        m_summary->clear();
        return;
    }
    m_summary->setText(QStringLiteral("已映射 %1 个字段，%2 个外部字段未映射。")
                           .arg(m_mapping.mappedCount())
                           .arg(m_mapping.sources().size()));
}

void TFInputBase::clearSheet()
{
    // Drops the loaded sheet and its preview and puts the mapping back to targets without sources;
    // import stays off until a file is read again, while reading stays possible whenever a path is
    // set.
    m_sheet.reset();
    m_sheetModel->setSheet(nullptr);
    m_sheetTitle->setText(QStringLiteral("工作表：（未读入文件）"));
    changeMapping([this](ImportMapping &m) {
        m = ImportMapping({}, m_targets);
        return true;
    });
    m_load->setEnabled(false);
    m_read->setEnabled(!m_path.isEmpty());
}

void TFInputBase::chooseFile()
{
    // No file change while rows are being written.
    if (m_importing)
        return;
    // Opens in the folder of the last path, or with no folder when none is set.
    const QString dir = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    const QString chosen =
        m_ui.openFileName(QStringLiteral("选择要导入的文件"), dir, text(importtexts::FileFilter));
    // An empty result (the user cancelled) keeps the current path.
    if (!chosen.isEmpty())
        setFilePath(chosen);
}

// Only records the path: a sheet read earlier stays in the preview and the mapping, but import is
// off until readFile loads the new file.
void TFInputBase::setFilePath(const QString &path)
{
    m_path = path;
    m_pathEdit->setText(QDir::toNativeSeparators(path));
    // Shows the start of a long path rather than its end.
    m_pathEdit->setCursorPosition(0);
    m_read->setEnabled(!path.isEmpty());
    m_load->setEnabled(false);
}

bool TFInputBase::readFile()
{
    if (m_path.isEmpty() || m_importing)
        return false;
    std::shared_ptr<SheetData> sheet;
    try {
        sheet = std::make_shared<SheetData>(ReadSpreadsheet(m_path));
    } catch (const SpreadsheetError &e) {
        // A failed read also drops any sheet read before, so the window falls back to having no
        // sheet.
        clearSheet();
        m_ui.warn(e.message());
        return false;
    }
    m_sheet = sheet;
    m_sheetModel->setSheet(sheet);
    // With a sheet name the title shows the name and the row count, without one only the row
    // count.
    m_sheetTitle->setText(sheet->sheetName.isEmpty()
                              ? QStringLiteral("工作表：%1 行数据").arg(sheet->rows.size())
                              : QStringLiteral("工作表“%1”：%2 行数据")
                                    .arg(sheet->sheetName, QString::number(sheet->rows.size())));
    // Columns are fitted first, then clamped: a 400-pixel column becomes 220, a 90-pixel one
    // stays.
    m_sheetView->resizeColumnsToContents();
    for (int c = 0; c < m_sheetModel->columnCount(); ++c)
        if (m_sheetView->columnWidth(c) > kMaxPreviewColumnWidth)
            m_sheetView->setColumnWidth(c, kMaxPreviewColumnWidth);
    // Sources come from the new sheet, so a mapping made for an earlier file is dropped before
    // mapping automatically.
    changeMapping([this](ImportMapping &m) {
        m = ImportMapping(ImportSourcesOf(*m_sheet), m_targets);
        m.autoMap();
        return true;
    });
    m_load->setEnabled(true);
    return true;
}

int TFInputBase::autoMap()
{
    int mapped = 0;
    changeMapping([&mapped](ImportMapping &m) {
        // Counts as a change only when at least one pair was made.
        mapped = m.autoMap();
        return mapped > 0;
    });
    return mapped;
}

void TFInputBase::clearMapping()
{
    changeMapping([](ImportMapping &m) {
        // Reports a change only when something was mapped before clearing.
        const bool any = m.mappedCount() > 0;
        m.clear();
        return any;
    });
}

bool TFInputBase::mapSource(int sourceRow, int targetRow)
{
    // Returns the result of ImportMapping::mapSource, passed through changeMapping.
    return changeMapping([=](ImportMapping &m) { return m.mapSource(sourceRow, targetRow); });
}

bool TFInputBase::unmapTarget(int targetRow)
{
    return changeMapping([=](ImportMapping &m) { return m.unmapTarget(targetRow); });
}

// Disables or re-enables every control that could start another action, the two lists included, so
// no drag edits the mapping mid-import. On the way back the read button follows whether a path is
// set.
void TFInputBase::setBusy(bool busy)
{
    m_importing = busy;
    for (QWidget *w : std::initializer_list<QWidget *>{m_browse, m_read, m_load, m_close, m_autoMap,
                                                       m_clearMap, m_sourceView, m_targetView})
        w->setEnabled(!busy);
    if (!busy)
        m_read->setEnabled(!m_path.isEmpty());
}

int TFInputBase::importData()
{
    // Nothing to import without a sheet, and no second run while one is going.
    if (!m_sheet || m_importing)
        return 0;
    // A yes answer to the unmapped-fields question stops the import before anything is written.
    if (m_mapping.hasUnmappedSources() &&
        m_ui.askYesNo(text(importtexts::UnmappedQuestion), QString(), MsgIcon::Information))
        return 0;

    // A local shared owner of the sheet for the whole run.
    const std::shared_ptr<const SheetData> sheet = m_sheet;
    // Rows already in the book (an earlier run stopped by a bad row kept them) are skipped unless the
    // user wants them twice; "否" skips and is preselected.
    ExistingRows existing = ExistingRows::Import;
    try {
        // Only a positive count asks the question; a no switches to ExistingRows::Skip, a yes
        // keeps Import. A DbError here stops before the window is locked.
        const int already = CountExistingProductRows(session().book(), m_table, *sheet, m_mapping);
        if (already > 0 && !m_ui.askYesNo(text(importtexts::ExistingNumbersQuestion).arg(already), QString(),
                                          MsgIcon::Question, true))
            existing = ExistingRows::Skip;
    } catch (const DbError &e) {
        m_ui.error(e.message());
        return 0;
    }
    setBusy(true);
    // At least 1, so an empty sheet gives the range 0 to 1 rather than 0 to 0, which a
    // QProgressBar draws as a busy indicator.
    m_progress->setRange(0, std::max<int>(1, int(sheet->rows.size())));
    m_progress->setValue(0);
    m_progress->show();
    // Lets the disabled buttons and the shown bar paint before the first row is written.
    QCoreApplication::processEvents();

    // The user interface stays alive while rows are written (every control that could start something
    // else is disabled, and closing is refused until the import ends); the shared progress dialog
    // offers 取消 once the import takes a while.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    std::unique_ptr<Progress> dialog =
        m_ui.progress(text(importtexts::ProgressCaption), text(importtexts::ProgressText));
    // Passes each report to the window's bar, the importProgress signal and the shared dialog, and
    // takes cancellation from the dialog; events are handled only every kRepaintEveryMs or at the
    // last row.
    class RowProgress : public Progress
    {
    public:
        RowProgress(TFInputBase &window, QElapsedTimer &sinceRepaint, Progress &dialog)
            : m_window(window), m_sinceRepaint(sinceRepaint), m_dialog(dialog)
        {}
        void report(qint64 done, qint64 total, const QString &text) override
        {
            QProgressBar *bar = m_window.progressBar();
            // The bar takes the total reported by the import as its maximum whenever it differs
            // from the range set from the sheet's rows.
            if (bar->maximum() != total)
                bar->setMaximum(int(total));
            bar->setValue(int(done));
            emit m_window.importProgress(int(done), int(total));
            // Example: with 5 ms per row, events are handled about every eighth row; the last row
            // always handles them, so the bar shows the full count.
            if (done == total || m_sinceRepaint.elapsed() >= kRepaintEveryMs) {
                QCoreApplication::processEvents();
                m_sinceRepaint.restart();
            }
            m_dialog.report(done, total, text);
        }
        bool cancelled() const override { return m_dialog.cancelled(); }

    private:
        TFInputBase &m_window;
        QElapsedTimer &m_sinceRepaint;
        Progress &m_dialog;
    } progress(*this, sinceRepaint, *dialog);

    ImportResult result;
    QString failure;
    bool cancelled = false;
    try {
        result = ImportSheet(session().book(), m_table, *sheet, m_mapping, session().settings.hnum,
                             session().settings.pnum, progress, existing);
    } catch (const DbError &e) {
        // The whole import was rolled back.
        result = ImportResult{};
        failure = e.displayText();
    } catch (const Cancelled &) {
        result = ImportResult{};
        cancelled = true;
    }
    // The dialog goes only after ImportSheet has returned, since the RowProgress refers to it.
    dialog.reset();
    // Adds up over every run; a failed or cancelled run adds 0.
    m_imported += result.imported;
    m_progress->hide();
    setBusy(false);

    // Order of messages: a database failure, then cancellation, then a completed import shown with
    // a warning icon, then a stop at a sheet row (failedSheetRow above 0) as an error, else a
    // warning.
    if (!failure.isEmpty())
        m_ui.error(failure);
    else if (cancelled)
        m_ui.info(text(importtexts::Cancelled));
    else if (result.completed)
        m_ui.message(result.message, QString(), MsgIcon::Warning);
    else if (result.failedSheetRow > 0)
        m_ui.error(result.message);
    else
        m_ui.warn(result.message);
    // Rows from this run only; importedCount has the total.
    return result.imported;
}

// The close button and Escape both come here; during an import it returns without closing.
void TFInputBase::reject()
{
    if (m_importing)
        return;
    TFbaseDialog::reject();
}

// Closing from the title bar is refused during an import, as in reject.
void TFInputBase::closeEvent(QCloseEvent *event)
{
    if (m_importing) {
        event->ignore();
        return;
    }
    TFbaseDialog::closeEvent(event);
}

// ---- Opening it ---------------------------------------------------------------------------------

bool RunImport(Session &session, Interaction &ui, const QString &table, QWidget *parent)
{
    // The window lives on the stack; its count is read after runDialog returns.
    TFInputBase window(session, ui, table, parent);
    ui.runDialog(window);
    return window.importedCount() > 0;
}

QString ProductImportBackupQuestion()
{
    return QStringLiteral("导入数据之前，请最好作一下数据的备份，\r\n\r\n以免导入误操作导致数据错乱。\r\n\r\n"
                          "暂不进行导入操作，先去备份，选择是。\r\n");
}

bool RunProductImport(Session &session, Interaction &ui, QWidget *parent)
{
    if (ui.askYesNo(ProductImportBackupQuestion(), QString()))
        return false;
    return RunImport(session, ui, QLatin1String(kProductTable), parent);
}

} // namespace quorlin
