/*
 * Forms the base of the list windows: a toolbar of actions built from a table, a keyword search
 * beside it and a data grid below. A subclass calls setupBrowse to fix the grid key and table and
 * build the columns; the list then opens on the first show from baseSelect and the stored order.
 * search, openList and refreshList all go through openStatement, which records the statement in
 * m_list. Database errors are caught and shown through the interaction instead of leaving the
 * commands.
 */
#include "browse_window.h"

#include "base/action_rights.h"
#include "base/app_icons.h"
#include "base/interaction.h"
#include "base/rights_guard.h"
#include "base/session_notifier.h"
#include "base/show_failure.h"
#include "column_settings_dialog.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data_grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

TFBrowseBase::TFBrowseBase(Session &session, Interaction &ui, QWidget *parent)
    : TFbase(session, parent), m_ui(ui)
{
    resize(900, 560);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("browseToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 2px; padding: 2px; }"));

    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Actions are inserted before this spacer, so they keep their table order at the left and the
    // free space stays at the toolbar's end.
    m_searchSeparator = m_toolBar->addWidget(spacer);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    // The hint shows in grey while the box is empty; the box itself stays empty, so a search before
    // anything was typed lists every row.
    m_searchBox->setPlaceholderText(searchHint());
    m_searchBox->setClearButtonEnabled(true);
    m_searchBox->setMinimumWidth(200);
    m_searchBox->setMaximumWidth(280);
    m_searchButton = new QPushButton(QStringLiteral("查询"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    // Enter in the box and 查询 both run search; setSearchButtonOpensFilter can rewire the button to
    // the grid's filter builder instead.
    connect(m_searchBox, &QLineEdit::returnPressed, this, &TFBrowseBase::search);
    connect(m_searchButton, &QPushButton::clicked, this, &TFBrowseBase::search);

    m_grid = new DataGrid(session, ui, this);
    m_grid->setObjectName(QStringLiteral("grid"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The keyword box and 查询 sit beside the toolbar, not in it: on a narrow screen the toolbar moves its
    // last buttons into its "»" menu, and the search must never go there.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("browseBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#browseBar { border-bottom: 1px solid #d3d8e0; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(m_toolBar, 1);
    row->addWidget(m_searchBox);
    row->addWidget(m_searchButton);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
}

TFBrowseBase::~TFBrowseBase() = default;

void TFBrowseBase::hideSearch()
{
    m_searchBox->hide();
    m_searchButton->hide();
}

QString TFBrowseBase::searchHint()
{
    return QStringLiteral("请输入查询关键字");
}

QAction *TFBrowseBase::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TFBrowseBase::setupBrowse(const QString &gridKey, const QString &table, const QStringList &dataSetFields)
{
    m_key = gridKey;
    m_table = table;
    // With no fields given, the table's column names are read from the book; with neither fields
    // nor table the columns are made from an empty list.
    QStringList fields = dataSetFields;
    try {
        if (fields.isEmpty() && !table.isEmpty())
            fields = session().book().columnNames(table);
        m_grid->CreateGridColumns(gridKey, fields);
        m_grid->setDeleteTarget(table);
    } catch (const DbError &e) {
        m_ui.error(e.message());
    }
}

QString TFBrowseBase::baseSelect() const
{
    return QStringLiteral("SELECT * FROM ") + checkedName(m_table);
}

QString TFBrowseBase::listOrder() const
{
    return GetOrderBySQL(session().book(), m_key);
}

SearchOptions TFBrowseBase::searchOptions() const
{
    return {}; // text fields, LIKE, no prefix
}

bool TFBrowseBase::openStatement(const QString &select, const QVariantList &values)
{
    // The statement is recorded and m_opened set before anything can fail, so a failed open still
    // counts as opened and the next show does not retry it.
    m_list = {select, values, {}};
    m_opened = true;
    try {
        m_list.order = listOrder();
        m_grid->setQuery(select, values, m_list.order);
        return true;
    } catch (const DbError &e) {
        // On failure the grid's query is closed and the failure shown; the caller gets false, not
        // an exception.
        m_grid->closeQuery();
        ShowFailure(m_ui, e);
        return false;
    }
}

void TFBrowseBase::openList()
{
    try {
        // openStatement catches its own errors; this catch covers what baseSelect throws.
        openStatement(baseSelect());
    } catch (const DbError &e) {
        m_ui.error(e.message());
    }
}

void TFBrowseBase::search()
{
    // Text of only spaces counts as empty and lists every row with no condition.
    const QString text = m_searchBox->text().trimmed();
    try {
        if (text.isEmpty()) {
            openStatement(baseSelect());
            return;
        }
        // The condition's values travel separately in where.values and are passed with the
        // statement, not pasted into its text.
        const SearchCondition where = GetSeachWhere(session().book(), m_key, text, searchOptions());
        const QString base = baseSelect();
        // Only when baseSelect yields exactly the plain statement over the unchanged table name is
        // the WHERE appended; any other statement is wrapped as a subquery aliased UT so the
        // condition applies to its columns.
        if (base == QStringLiteral("SELECT * FROM ") + m_table)
            openStatement(base + QStringLiteral(" WHERE ") + where.sql, where.values);
        else
            openStatement(QStringLiteral("SELECT * FROM (") + base + QStringLiteral(") AS UT WHERE ") +
                              where.sql,
                          where.values);
    } catch (const DbError &e) {
        m_ui.error(e.message());
    }
}

void TFBrowseBase::refreshList()
{
    // With no recorded statement the list is opened instead of refreshed.
    if (m_list.sql.isEmpty()) {
        openList();
        return;
    }
    try {
        m_grid->refresh();
    } catch (const DbError &e) {
        m_ui.error(e.message());
    }
}

void TFBrowseBase::setSearchButtonOpensFilter(bool opensFilter)
{
    // Both possible receivers are disconnected first, so switching back and forth never leaves two
    // handlers on the button.
    disconnect(m_searchButton, &QPushButton::clicked, this, nullptr);
    disconnect(m_searchButton, &QPushButton::clicked, m_grid, nullptr);
    if (opensFilter)
        connect(m_searchButton, &QPushButton::clicked, m_grid, &DataGrid::showFilterBuilder);
    else
        connect(m_searchButton, &QPushButton::clicked, this, &TFBrowseBase::search);
}

int TFBrowseBase::deleteSelected()
{
    return m_grid->deleteSelectedRows();
}

void TFBrowseBase::openColumnSettings(ColumnSettingsMode mode)
{
    // The grid's layout is flushed before the settings dialog opens for the same grid key.
    m_grid->flushLayout();
    TFSet dialog(session(), m_ui, this);
    dialog.setMode(mode);
    dialog.setGridKey(m_key);
    m_ui.runDialog(dialog);
}

bool TFBrowseBase::exportList()
{
    return m_grid->exportRows();
}

bool TFBrowseBase::guard(int tag)
{
    return GuardAction(session(), m_ui, tag);
}

void TFBrowseBase::createActions(const QList<BrowseAction> &table)
{
    for (const BrowseAction &row : table) {
        const QString name = QString::fromLatin1(row.name);
        // A row without its own caption takes the text of its right; a drop-down stores its tag in
        // its data only when the tag is not 0.
        const QString caption = row.caption ? QString::fromUtf16(row.caption) : row.right.text();
        const QIcon icon = row.icon ? StandardIcon(*row.icon) : QIcon();
        QAction *a = nullptr;
        if (row.run) {
            // Only rows marked checksRight give the guard their tag; the others run unchecked, yet
            // the next line still stores the right's tag in the action's data.
            a = addGuardedAction(name, caption, row.checksRight ? row.right.tag : 0, row.run, icon);
            a->setData(row.right.tag);
        } else {
            a = addToolMenu(caption, icon)->menuAction();
            a->setObjectName(name);
            if (row.right.tag != 0)
                a->setData(row.right.tag);
        }
        // A drop-down comes before its items in the table.
        QMenu *menu = row.menu ? toolMenu(QString::fromLatin1(row.menu)) : nullptr;
        Q_ASSERT(menu || !row.menu);
        if (menu) {
            m_toolBar->removeAction(a);
            menu->addAction(a);
        }
        // The separator goes before the action in whichever container now holds it.
        if (row.separatorBefore) {
            if (menu)
                menu->insertSeparator(a);
            else
                m_toolBar->insertSeparator(a);
        }
        // A hidden row still gets its action, so action() can find it by name.
        if (!row.visible)
            a->setVisible(false);
    }
}

QMenu *TFBrowseBase::toolMenu(const QString &name) const
{
    QAction *a = action(name);
    return a ? a->menu() : nullptr;
}

QAction *TFBrowseBase::addGuardedAction(const QString &name, const QString &caption, int tag,
                                        std::function<void()> handler, const QIcon &icon)
{
    auto *a = new QAction(icon, caption, this);
    a->setObjectName(name);
    a->setData(tag);
    SetActionRight(a, tag);
    connect(a, &QAction::triggered, this, [this, tag, handler = std::move(handler)] {
        // Tag 0 skips the check; otherwise guard runs each time the action fires, not once when it
        // is made.
        if (tag == 0 || guard(tag))
            handler();
    });
    // Inserting before the spacer keeps the actions in table order at the toolbar's left.
    m_toolBar->insertAction(m_searchSeparator, a);
    return a;
}

QMenu *TFBrowseBase::addToolMenu(const QString &caption, const QIcon &icon)
{
    auto *menu = new QMenu(caption, this);
    QAction *a = menu->menuAction();
    a->setIcon(icon);
    m_toolBar->insertAction(m_searchSeparator, a);
    // InstantPopup opens the menu on a plain click, because the menu's action has no handler of
    // its own.
    if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void TFBrowseBase::showEvent(QShowEvent *event)
{
    TFbase::showEvent(event);
    // New money or quantity decimals show at once.
    if (SessionNotifier *notifier = SessionNotifier::of(this))
        connect(notifier, &SessionNotifier::displaySettingsChanged, m_grid, &DataGrid::applyDisplaySettings,
                Qt::UniqueConnection);
    // The list opens on the first show only, and only once setupBrowse has given a key.
    if (!m_opened && !m_key.isEmpty())
        openList();
}

void TFBrowseBase::closeEvent(QCloseEvent *event)
{
    // The grid's layout is flushed before the base close handling runs.
    m_grid->flushLayout();
    TFbase::closeEvent(event);
}

} // namespace quorlin
