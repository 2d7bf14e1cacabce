/*
 * Runs the account-book manager: a read-only grid of the listed books and one button per book
 * action. Each button is bound to an action carrying a right tag, and the slots for new, add,
 * edit, delete, compact and copy-to-server check that right again before acting. After a change
 * reload() rebuilds the grid from the list and keeps or moves the selection to a given book.
 * Making a new book and compacting signal bookReopened when the program's own book has been opened
 * again, and backups are reported through ReportBackup.
 */
#include "book_window.h"

#include "app/book_backup.h"
#include "app/book_compaction.h"
#include "app/login_service.h"
#include "app/open_book_state.h"
#include "backup_report.h"
#include "copy_to_server_dialog.h"

#include "base/action_button.h"
#include "base/action_rights.h"
#include "base/guide_band.h"
#include "base/interaction.h"
#include "base/rights_guard.h"
#include "base/show_failure.h"
#include "book_edit_dialog.h"
#include "data/db_error.h"
#include "data/progress.h"
#include "data/right_tags.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "new_data.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Column order of the grid; ColumnCount is the number of columns.
enum Column { NameColumn, CoNameColumn, PathColumn, DateColumn, DefaultColumn, ColumnCount };

// Cells can be selected but never edited.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFBook::TFBook(Session &session, Interaction &ui, QWidget *parent) : TFbase(session, parent), m_ui(ui)
{
    setWindowTitle(caption());
    setObjectName(QStringLiteral("TFBook"));

    auto *band = new GuideBand(this);
    band->setTitle(caption());
    band->setSubtitle(QStringLiteral("你可以在这里添加新的账套。也可以对原有账套进行压缩删除等操作。"));

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("GridBook"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("单位名称"),
                                       QStringLiteral("路径"), QStringLiteral("创建日期"),
                                       QStringLiteral("默认")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setAlternatingRowColors(true);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(PathColumn, QHeaderView::Stretch);
    m_grid->setColumnWidth(NameColumn, 160);
    m_grid->setColumnWidth(CoNameColumn, 220);
    m_grid->setColumnWidth(DateColumn, 100);
    m_grid->setColumnWidth(DefaultColumn, 50);
    // A double-click goes through editBook, so the Edit right is checked just as for the button.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editBook(); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Each button stands for an action, so a refused right greys it.
    const auto wire = [&](const char *name, const RightTag &right, void (TFBook::*slot)()) {
        auto *a = new QAction(right.text(), this);
        a->setObjectName(QStringLiteral("act") + QLatin1String(name));
        SetActionRight(a, right.tag);
        connect(a, &QAction::triggered, this, slot);
        QPushButton *b = addButton("", QString());
        BindActionButton(b, a);
        buttons->addWidget(b);
    };
    wire("New", booktags::New, &TFBook::newBook);
    wire("Add", booktags::Add, &TFBook::addBook);
    wire("Edit", booktags::Edit, &TFBook::editBook);
    wire("Delete", booktags::Delete, &TFBook::deleteBooks);
    wire("Compact", booktags::Compact, &TFBook::compactBook);
    // Tag 0 leaves backup always allowed.
    wire("Backup", RightTag{0, u"备份账套"}, &TFBook::backupBook);
    // Copying to the server uses the new-book tag under its own caption.
    wire("ToServer", RightTag{booktags::New.tag, u"复制到服务器"}, &TFBook::copyToServer);
    buttons->addStretch(1);
    QPushButton *exit = addButton("btnClose", QStringLiteral("退出"));
    buttons->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);
    layout->addWidget(band);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(8, 0, 8, 0);
    inner->setSpacing(8);
    inner->addWidget(m_grid, 1);
    inner->addLayout(buttons);
    layout->addLayout(inner, 1);
    resize(800, 500);
}

QPushButton *TFBook::addButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps the button from becoming the default button when it has focus.
    b->setAutoDefault(false);
    return b;
}

void TFBook::showEvent(QShowEvent *event)
{
    TFbase::showEvent(event);
    // The list is read again every time the window is shown.
    reload();
}

void TFBook::reload(int selectId)
{
    // 0 means keep the book currently selected, if there is one.
    if (selectId == 0) {
        if (const auto current = currentBook())
            selectId = current->id;
    }
    try {
        m_rows = ListBookRows(session().login());
    } catch (const DbError &e) {
        // After a read failure the grid is emptied instead of showing old rows.
        m_rows.clear();
        ShowFailure(m_ui, e, QStringLiteral("账套列表不能读取："));
    }
    // Setting 0 first drops every old item before the new rows are made.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    // Example: three rows and a selectId no longer listed select row 0; an empty list selects
    // nothing.
    int selectRow = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const BookRow &b = m_rows.at(r);
        m_grid->setItem(r, NameColumn, cell(b.name));
        m_grid->setItem(r, CoNameColumn, cell(b.coName));
        m_grid->setItem(r, PathColumn, cell(BookPathCaption(b.path)));
        m_grid->setItem(r, DateColumn, cell(b.createDate));
        QTableWidgetItem *tick = cell(QString());
        // cell() leaves out ItemIsUserCheckable, so the tick cannot be toggled from the grid.
        tick->setCheckState(b.isDefault ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, DefaultColumn, tick);
        if (b.id == selectId)
            selectRow = r;
    }
    if (selectRow >= 0)
        m_grid->selectRow(selectRow);
}

std::optional<BookRow> TFBook::currentBook() const
{
    const int r = m_grid->currentRow();
    // The grid row indexes m_rows directly, as both are filled in the same order by reload().
    if (r < 0 || r >= m_rows.size())
        return std::nullopt;
    return m_rows.at(r);
}

QList<int> TFBook::selectedIds() const
{
    QList<int> ids;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        // Rows past the end of m_rows are skipped.
        if (index.row() < m_rows.size())
            ids << m_rows.at(index.row()).id;
    }
    // With nothing selected, the current row alone is used.
    if (ids.isEmpty()) {
        if (const auto current = currentBook())
            ids << current->id;
    }
    return ids;
}

void TFBook::restoreBook(OpenBookState &state)
{
    try {
        // true from restore() means the program's book was opened again, which listeners learn
        // through bookReopened.
        if (state.restore())
            emit bookReopened();
    } catch (const DbError &e) {
        ShowFailure(m_ui, e, QStringLiteral("账套不能重新打开，请注销后重新登录："));
    }
}

void TFBook::newBook()
{
    if (!GuardAction(session(), m_ui, booktags::New))
        return;
    // The new book is opened on the book connection to be set up; the program stays on its own book.
    OpenBookState state(session().book());
    TFNewData dialog(session(), m_ui, int(m_rows.size()), this);
    const bool made = m_ui.runDialog(dialog) == QDialog::Accepted;
    // Runs whatever the dialog returned, so a cancelled dialog also puts the program back on its
    // own book.
    restoreBook(state);
    if (made)
        reload();
}

void TFBook::addBook()
{
    if (!GuardAction(session(), m_ui, booktags::Add))
        return;
    const QString file = m_ui.openFileName(QStringLiteral("添加账套"), session().dataDir(),
                                           QStringLiteral("沃拓账套数据库文件(*.vds)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    const QString fullPath = QFileInfo(file).absoluteFilePath();
    // Only looked at, read-only: the program's open book stays open and a refused file stays untouched.
    const BookOpenResult verdict = InspectAccountBook(fullPath);
    if (verdict != BookOpenResult::Opened) {
        m_ui.plain(BookOpenMessage(verdict));
        return;
    }
    // The list holds the path relative to the data folder, and an existing entry is found by that
    // stored form.
    const QString stored = RelativeBookPath(fullPath, session().dataDir());
    RunReported(m_ui, QStringLiteral("账套没有添加："), [&] {
        // A file already listed is selected in the grid instead of being added twice.
        if (FindBookByPath(session().login(), stored)) {
            for (const BookRow &b : ListBookRows(session().login())) {
                if (b.path == stored) {
                    reload(b.id);
                    break;
                }
            }
            m_ui.info(QStringLiteral("当前数据库已经存在列表中。"));
            return;
        }
        if (!m_ui.askOkCancel(QStringLiteral("是否要添加当前数据库到选择列表中。"), QStringLiteral("提示")))
            return;
        const auto name =
            m_ui.inputText(QStringLiteral("新增数据项"), QStringLiteral("请为数据库命名一个新的名字："));
        // Cancel or a blank name stops without a message.
        if (!name || name->trimmed().isEmpty())
            return;
        // The name is checked as typed but stored trimmed.
        if (BookNameTaken(session().login(), *name)) {
            m_ui.warn(BookNameTakenText(*name));
            return;
        }
        AddBookEntry(session().login(), name->trimmed(), stored);
        const QList<BookRow> rows = ListBookRows(session().login());
        // Selects the last row of the fresh list.
        reload(rows.isEmpty() ? 0 : rows.last().id);
    });
}

void TFBook::editBook()
{
    if (!GuardAction(session(), m_ui, booktags::Edit))
        return;
    const auto current = currentBook();
    if (!current)
        return;
    TFbookEdt dialog(session(), m_ui, *current, this);
    // Reselects the edited book after the reload.
    if (m_ui.runDialog(dialog) == QDialog::Accepted)
        reload(current->id);
}

void TFBook::removeSelected()
{
    RunReported(m_ui, QStringLiteral("账套没有删除："),
                [&] { DeleteBookRows(session().login(), selectedIds()); });
    // Reloads even if the deletion failed, so the grid shows what the list really holds.
    reload();
}

void TFBook::deleteBooks()
{
    if (!GuardAction(session(), m_ui, booktags::Delete))
        return;
    if (selectedIds().isEmpty())
        return;
    // Only the list entries go; the files stay on disk, as the question says.
    if (m_ui.askYesNo(QStringLiteral("当前操作不会删除数据库文件,是否真的要进行删除账套操作?"),
                      QStringLiteral("提示"), MsgIcon::Warning))
        removeSelected();
}

void TFBook::compactBook()
{
    if (!GuardAction(session(), m_ui, booktags::Compact))
        return;
    const auto current = currentBook();
    if (!current)
        return;
    const QString file = FullBookPath(session(), current->path);
    // Books on the server are never compacted here.
    if (IsServerBookPath(file)) {
        m_ui.info(QStringLiteral("服务器上的账套由数据库服务器自己整理，不需要压缩。"));
        return;
    }
    // A missing file leads to an offer to drop the selected list entries instead.
    if (!QFileInfo(file).isFile()) {
        if (m_ui.askYesNo(QStringLiteral("当前数据库文件不存在。要删除当前账套信息吗。"),
                          QStringLiteral("提示")))
            removeSelected();
        return;
    }
    CompactOutcome outcome;
    {
        const std::unique_ptr<Progress> progress =
            m_ui.progress(QStringLiteral("压缩账套"), QStringLiteral("正在压缩账套……"));
        CompactOptions options;
        options.progress = progress.get();
        // The wait cursor covers only CompactBook.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = CompactBook(session().book(), file, options);
        QApplication::restoreOverrideCursor();
    }
    // Checked apart from the result, since the program's book may have been reopened whatever the
    // result.
    if (outcome.reopened)
        emit bookReopened();
    const QString text = CompactMessage(outcome);
    switch (outcome.result) {
    case CompactResult::Done:
        // A finished compaction whose book could not be opened again is reported as an error.
        if (outcome.reopenError.isEmpty())
            m_ui.info(text);
        else
            m_ui.error(text);
        break;
    case CompactResult::Missing:
    case CompactResult::Saving:
    case CompactResult::InUse:
    case CompactResult::NotWritable:
        m_ui.warn(text);
        break;
    case CompactResult::Cancelled:
        m_ui.info(text);
        break;
    case CompactResult::CopyFailed:
    case CompactResult::CheckFailed:
    case CompactResult::ReplaceFailed:
        m_ui.error(text);
        break;
    }
}

void TFBook::backupBook()
{
    const auto current = currentBook();
    if (!current)
        return;
    const QString file = FullBookPath(session(), current->path);
    // A server book has no local file to check for.
    const bool onServer = IsServerBookPath(file);
    if (!onServer && !QFileInfo(file).isFile()) {
        m_ui.info(QStringLiteral("数据库文件不存在!"));
        return;
    }
    // A server book's backup is a book file like any other, proposed in the data folder.
    const QString proposed =
        ProposedBackupFile(onServer ? session().dataDir() : QFileInfo(file).absolutePath(),
                           QDate::currentDate(), QStringLiteral("yyyy_MM_dd"));
    // An existing file is refused below with a message of its own, so the dialog does not offer to
    // replace it.
    QString target = m_ui.saveFileName(QStringLiteral("备份账套"), proposed,
                                       QStringLiteral("vds files (*.vds)"), ExistingFile::Refused);
    if (target.isEmpty())
        return;
    // A name typed without an extension gets .vds.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".vds");
    // The server password stored in the session for this file goes along with the backup.
    ReportBackup(m_ui, BackupBookFile(session().book(), file, target, session().serverPasswords.value(file)),
                 target);
}

void TFBook::copyToServer()
{
    if (!GuardAction(session(), m_ui, booktags::New))
        return;
    const auto current = currentBook();
    if (!current)
        return;
    const QString file = FullBookPath(session(), current->path);
    // A book already on the server is not copied again.
    if (IsServerBookPath(file)) {
        m_ui.info(QStringLiteral("此账套已经在数据库服务器上。要保存成账套文件，请用备份账套。"));
        return;
    }
    TFCopyToServer dialog(session(), m_ui, file, current->name, this);
    // On success the grid is reloaded with the last listed book selected.
    if (m_ui.runDialog(dialog) == QDialog::Accepted) {
        const QList<BookRow> rows = ListBookRows(session().login());
        reload(rows.isEmpty() ? 0 : rows.last().id);
    }
}

} // namespace quorlin
