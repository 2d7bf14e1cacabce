// The client, supplier, employee and depot windows offscreen: the browse window's shape and rights, adding
// and editing through the edit dialog (awkward names and a long remark stored and found exactly), the
// one-default rule, 保存并新增, a record gone while it is edited, deleting (refused while a bill, a
// transfer or stock refers to the row), the picker, the dialog's captions, switched-off fields and pick
// lists, and opening the windows from the main menu.
#include "bill_helpers.h"
#include "book_fixture.h"
#include "greyed_action.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "basic/basic_browse.h"
#include "basic/dictionary.h"
#include "basic/partner_info_dialog.h"
#include "basic/partner_picker.h"
#include "basic/partner_windows.h"
#include "basic/partners.h"
#include "bills/bill_numbers.h"
#include "data/connection.h"
#include "data/text_helpers.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/transfer_service.h"
#include "printing/prepared_report.h"
#include "printing/report_preview.h"
#include "users/rights.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace quorlin;
using namespace quorlin::test;

// Runs the four partner browse windows and their edit dialog offscreen, each data-driven test once
// per PartnerKind through addKindRows or its own row table. Every test builds a Fixture: a
// BookFixture with one operator whose grade the rights tests set to 0 or 1, plus a
// ScriptedInteraction that stands in for message boxes and modal dialogs. Handlers queued with
// answerDialog or answerInfo act on the next dialog the code runs and return its result, while
// texts(), shown and dialogTitles() record what the operator was told or shown. Tests drive the
// window through its named actions, then check the grid model and the stored rows separately,
// reading the kind's table straight through scalar queries. The metatype declaration lets
// PartnerKind travel in QTest data columns.
Q_DECLARE_METATYPE(quorlin::PartnerKind)

namespace {

// Shorthand for partnerKindInfo; the returned description (table, columns, captions, rights tags,
// flags) is what every test compares the window and the stored rows against.
const PartnerKindInfo &infoOf(PartnerKind kind)
{
    return partnerKindInfo(kind);
}

// The column of the kind's memo editor (the remark).
QString remarkColumn(PartnerKind kind)
{
    // Walks the kind's fields in their declared order and returns the first Memo editor's column;
    // an empty QString comes back when the kind has no memo field.
    for (const PartnerField &f : infoOf(kind).fields)
        if (f.editor == PartnerEditor::Memo)
            return f.column;
    return {};
}

// A text field of the kind other than the name, for edits.
QString secondTextColumn(PartnerKind kind)
{
    // Skips the name column so an edit of this field can be told apart from a rename; the first
    // other Text field in field order wins, and an empty QString comes back when there is none.
    for (const PartnerField &f : infoOf(kind).fields)
        if (f.editor == PartnerEditor::Text && f.column != infoOf(kind).nameColumn)
            return f.column;
    return {};
}

// Row tags are the kind's table name, which the _data functions extend with a suffix to name each
// case.
QByteArray tagOf(PartnerKind kind)
{
    return infoOf(kind).table.toLatin1();
}

// A long remark with quotes and wildcard characters, exactly 3,000 characters, no blanks at its ends.
QString longRemark()
{
    // Built in pieces until it reaches 3,000 characters, then cut to 2,999 and closed with one
    // non-blank character so the total is exactly 3,000.
    QString r;
    // Each piece carries the length reached so far: the first is "第0段'备注\"含%_符号 " of 13
    // characters, the next starts "第13段", so no two pieces are the same. The "%_" survives arg(),
    // which only replaces numbered markers such as %1.
    while (r.size() < 3000)
        r += QStringLiteral("第%1段'备注\"含%_符号 ").arg(r.size());
    // The last piece usually overshoots 3,000 and every piece ends with a blank, so the cut plus
    // the final 尾 gives both the exact length and a non-blank end.
    r.truncate(2999);
    r += QStringLiteral("尾");
    return r;
}

// Everything one test needs. Members are used only after the test has checked f.ok(), because the
// constructor stops early on a failed book.
struct Fixture
{
    // The book and session every window, dialog and query here works on.
    BookFixture f;
    // Answers the dialogs and message boxes the windows raise and records what was shown.
    ScriptedInteraction ui;
    // The window open() made; a later open() destroys the earlier one.
    std::unique_ptr<TFBasicBrowse> win;
    // Counts every dialog handed to an answerInfo handler, including ones that are not
    // TFPartnerInfo, so a test can tell whether the window opened its dialog at all.
    int dialogsRun = 0;

    // grade 0 is the operator the tests treat as allowed everything; refusedActionsOnlyTellWhy and
    // the print test use 1 to be refused.
    explicit Fixture(int grade = 0)
    {
        // Leaves the failure for the test to report with f.error() in its own QVERIFY2 rather than
        // going on with a broken book.
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        // The operator row is added first so its id can go into the session before the rights are
        // loaded for it.
        const int id = f.addOperator(QStringLiteral("Admin"), QString(), grade);
        f.session().values.operatorId = id;
        f.session().values.operatorGrade = grade;
        f.session().values.operatorName = QStringLiteral("Admin");
        // Rights are loaded last, once the session names the operator, so every window opened
        // afterwards sees them.
        LoadOperatorRights(f.book(), id);
    }

    // Saves a new row (id 0) with only its name set and returns the new id; isDefault sets the
    // default flag that the one-default rule checks.
    int addRow(PartnerKind kind, const QString &name, bool isDefault = false)
    {
        return SavePartner(f.book(), kind, 0, {{infoOf(kind).nameColumn, name}}, isDefault);
    }
    // Counts the table in the book itself, not the grid, so a refused or cancelled action can be
    // seen to leave the rows alone.
    int rows(PartnerKind kind)
    {
        return f.book().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(infoOf(kind).table)).toInt();
    }
    // The column name goes into the SQL text and the id is bound as a parameter; columns come from
    // the kind's description or literals in the tests.
    QVariant stored(PartnerKind kind, int id, const QString &column)
    {
        return f.book().scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, infoOf(kind).table), {id});
    }
    // The name is bound as a parameter, so quotes and wildcards in it are compared exactly; the
    // tests read a result above 0 as found.
    int idOfName(PartnerKind kind, const QString &name)
    {
        return f.book()
            .scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?")
                        .arg(infoOf(kind).table, infoOf(kind).nameColumn),
                    {name})
            .toInt();
    }

    // Shown at a fixed size so clicks on cells land where visualRect says they are; the kind
    // decides which window class CreatePartnerBrowse builds.
    TFBasicBrowse &open(PartnerKind kind)
    {
        win.reset(CreatePartnerBrowse(f.session(), ui, kind));
        win->resize(1000, 600);
        win->show();
        return *win;
    }
    // What the test does with the next edit dialog the window runs (shown first).
    void answerInfo(std::function<void(TFPartnerInfo &)> handle)
    {
        // The handler is moved into the queued answer. Only a TFPartnerInfo is shown and given to
        // the test's code; any other dialog comes back with whatever result it already had.
        ui.answerDialog([this, handle = std::move(handle)](QDialog &dialog) {
            ++dialogsRun;
            if (auto *info = qobject_cast<TFPartnerInfo *>(&dialog)) {
                // Shown before the handler runs, because handlers check isVisible() after a save
                // and click real buttons.
                info->show();
                handle(*info);
            }
            // The dialog's result after the handler is the window's answer, so a click on
            // save-close gives Accepted and a refused save that stays open gives whatever the
            // later close sets.
            return dialog.result();
        });
    }
    GridModel *model() const { return win->grid()->model(); }
    // Reads the grid model, not the book, at the kind's name column.
    QString nameAt(int row) const { return model()->value(row, infoOf(win->kind()).nameColumn).toString(); }
    // Sets the box and presses Return, as the operator would; the window searches on Return in the
    // box.
    void search(const QString &text)
    {
        win->searchBox()->setText(text);
        QTest::keyClick(win->searchBox(), Qt::Key_Return);
    }
    // Clears first so earlier selections don't add to this one. The first id becomes the current
    // row, then each id's whole row is selected so selectedKeys() reports one key per id. A failed
    // QVERIFY here returns only from this helper.
    void selectIds(const QList<int> &ids)
    {
        QItemSelectionModel *selection = win->grid()->tableView()->selectionModel();
        selection->clearSelection();
        QVERIFY(win->grid()->setCurrentKey(ids.first()));
        for (int id : ids)
            selection->select(model()->index(model()->findKey(id), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Types the text key by key, as a keyboard with an input method would deliver it.
void typeText(QWidget *widget, const QString &text)
{
    // One event per QChar, each carrying its character as text with no key code, so CJK characters
    // reach the line edit as they would from an input method.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A double-click on a cell of the table, after the press that a real double-click starts with.
void doubleClickCell(const DataGrid &grid, int row, int column)
{
    // The cell's centre in viewport coordinates; the events go to the viewport because that is
    // where the table view takes mouse input.
    const QPoint centre = grid.tableView()->visualRect(grid.model()->index(row, column)).center();
    QTest::mouseClick(grid.tableView()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid.tableView()->viewport(), Qt::LeftButton, {}, centre);
}

// A visible column of the grid whose cells are edited in place when the kind allows it, else the name.
int editableOrNameColumn(const DataGrid &grid, PartnerKind kind)
{
    // Takes the first visible column whose configuration marks it editable in place. Kinds with
    // none fall back to the name column, so double-click tests always have a cell to aim at.
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->columnConfig(c).isModify && !grid.tableView()->isColumnHidden(c))
            return c;
    return grid.model()->columnOfField(infoOf(kind).nameColumn);
}

// Keeps only visible actions with text, so separators and hidden actions drop out; the list is in
// toolbar order, which the tests compare exactly.
QStringList visibleToolBarCaptions(const TFBasicBrowse &w)
{
    QStringList out;
    for (QAction *a : w.toolBar()->actions())
        if (a->isVisible() && !a->text().isEmpty())
            out << a->text();
    return out;
}

// A client window as the print templates will extend it: its print menu in front of 设置, built once.
class ClientsWithPrintMenu : public TFClient
{
    Q_OBJECT
public:
    using TFClient::TFClient;
    // How many times the window called buildPrintMenu; the test expects exactly one call across
    // show, hide and show again.
    int built = 0;
    // Set by the first build; null until the window has been shown.
    QMenu *printMenu = nullptr;

protected:
    // The window's hook for adding its print menu; this one puts a 打印 menu in front of the
    // settings menu action and gives it one entry.
    void buildPrintMenu() override
    {
        ++built;
        printMenu = addToolMenuBefore(action(QStringLiteral("menuSettings")), QStringLiteral("打印"));
        printMenu->addAction(QStringLiteral("客户汇总"));
    }
};

// One data row per kind in AllPartnerKinds, with the table name as its tag.
void addKindRows()
{
    QTest::addColumn<PartnerKind>("kind");
    for (PartnerKind kind : AllPartnerKinds)
        QTest::newRow(tagOf(kind)) << kind;
}

} // namespace

// Private slots run in order; each slot with a _data companion runs once per data row, each time
// with a new Fixture.
class TestPartnerWindows : public QObject
{
    Q_OBJECT

private slots:
    void browseWindowShape_data() { addKindRows(); }
    void browseWindowShape()
    {
        QFETCH(PartnerKind, kind);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        TFBasicBrowse &w = x.open(kind);
        // Caption, object name and grid key all come from the kind's description, so a mix-up
        // between kinds fails here.
        QCOMPARE(w.windowTitle(), k.browseCaption);
        QCOMPARE(w.objectName(), k.browseClass);
        QCOMPARE(w.gridKey(), k.table);
        // Clients and suppliers print through their template menu.
        const QStringList bar =
            k.printSection.isEmpty()
                ? QStringList({"增加", "编辑", "删除", "刷新", "导入", "导出", "设置", "退出"})
                : QStringList({"增加", "编辑", "删除", "刷新", "导入", "导出", "打印", "设置", "退出"});
        QCOMPARE(visibleToolBarCaptions(w), bar);
        QCOMPARE(w.searchBox()->placeholderText(), QStringLiteral("请输入查询关键字"));
        QCOMPARE(w.grid()->tableView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(w.grid()->isFooterShown());
        // Every action carries its rights tag.
        const QList<std::pair<const char *, int>> tags = {
            {"actSelect", k.tags.select},   {"actInsert", k.tags.insert},      {"actEdit", k.tags.edit},
            {"actDelete", k.tags.remove},   {"actPrint", k.tags.print},        {"actRefresh", k.tags.refresh},
            {"actSetGrid", k.tags.setGrid}, {"actSetSeach", k.tags.setSearch}, {"actExit", k.tags.exit}};
        // QVERIFY2 comes first so a missing action fails by name instead of dereferencing null on
        // the next line.
        for (const auto &[name, tag] : tags) {
            QVERIFY2(w.action(QLatin1String(name)), name);
            QCOMPARE(w.action(QLatin1String(name))->data().toInt(), tag);
        }
        // Only kinds whose description says so carry the advanced delete action.
        QCOMPARE(w.action(QStringLiteral("actAdvancedDelete")) != nullptr, k.hasAdvancedDelete);
        // Without a row there is nothing to edit or delete.
        for (const char *name : {"actEdit", "actDelete"})
            QVERIFY2(!w.action(QLatin1String(name))->isEnabled(), name);
        QVERIFY(w.action(QStringLiteral("actInsert"))->isEnabled());

        // A row added behind the window's back shows only after 刷新, which also makes it the
        // current row that edit and delete need.
        x.addRow(kind, QStringLiteral("甲"));
        w.action(QStringLiteral("actRefresh"))->trigger();
        QCOMPARE(x.model()->rowCount(), 1);
        for (const char *name : {"actEdit", "actDelete"})
            QVERIFY2(w.action(QLatin1String(name))->isEnabled(), name);
        // The window keeps the current row's name, and here it follows the one row there is.
        QCOMPARE(w.keptName(), QStringLiteral("甲"));
        // In-place editing where the kind has it, on the configured columns only.
        const int editable = editableOrNameColumn(*w.grid(), kind);
        // Whether the configured column is editable in place must match the kind's inPlaceEditing
        // flag; kinds without such a column test the name column instead.
        QCOMPARE(bool(x.model()->index(0, editable).flags() & Qt::ItemIsEditable), k.inPlaceEditing);
        const int name = x.model()->columnOfField(k.nameColumn);
        // The name is never edited in the grid, whatever the kind, so a double-click on it opens
        // the dialog.
        QVERIFY(!(x.model()->index(0, name).flags() & Qt::ItemIsEditable));
        // Opening, refreshing and reading all go by without a message or a dialog.
        QVERIFY(x.ui.shown.isEmpty());
    }

    void aDerivedWindowAddsItsPrintMenuOnce()
    {
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        ClientsWithPrintMenu w(x.f.session(), x.ui);
        // The window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // Nothing is built at construction; the menu comes with the first show.
        QCOMPARE(w.built, 0);
        w.show();
        w.hide();
        w.show();
        // The second show must not add a second 打印 menu.
        QCOMPARE(w.built, 1);
        QCOMPARE(visibleToolBarCaptions(w),
                 QStringList({"增加", "编辑", "删除", "刷新", "导入", "导出", "打印", "设置", "退出"}));
        // The toolbar's own button for the menu; InstantPopup means one click opens the menu with
        // no separate default action.
        auto *button = qobject_cast<QToolButton *>(w.toolBar()->widgetForAction(w.printMenu->menuAction()));
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    }

    // The template menu prints the list as shown (a search narrows it) through report/<caption>.fr3;
    // an operator without the print right is only told why.
    void printsTheListThroughItsTemplateMenu_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("clients") << PartnerKind::Client << QStringLiteral("客户资料汇总表");
        QTest::newRow("suppliers") << PartnerKind::Supplier << QStringLiteral("供应商资料汇总表");
    }
    void printsTheListThroughItsTemplateMenu()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, title);
        // Both operators in one test, each with its own Fixture: grade 0 prints, grade 1 is
        // refused.
        for (const bool allowed : {true, false}) {
            Fixture x(allowed ? 0 : 1);
            QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
            // The shipped templates give the print entry its report file to load.
            x.f.copyShippedTemplates();
            x.addRow(kind, QStringLiteral("甲方商贸"));
            x.addRow(kind, QStringLiteral("乙方实业"));
            TFBasicBrowse &w = x.open(kind);
            QString printed;
            // Gathers the text of every prepared page from the preview and returns 0, so nothing
            // is printed and the content can still be checked.
            x.ui.answerDialog([&printed](QDialog &dialog) {
                if (auto *preview = qobject_cast<TFReportPreview *>(&dialog))
                    for (const PreparedPage &page : preview->report().pages)
                        printed += page.text();
                return 0;
            });
            // The search leaves only 甲方商贸, so the report must hold that row and not 乙方实业.
            w.searchBox()->setText(QStringLiteral("甲方"));
            w.search();
            QMenu *menu = nullptr;
            // Found through its menu action's object name; the last match wins, and the test needs
            // at least one entry.
            for (QMenu *m : w.findChildren<QMenu *>())
                if (m->menuAction()->objectName() == QLatin1String("menuPrint"))
                    menu = m;
            QVERIFY(menu);
            QVERIFY(!menu->actions().isEmpty());
            QAction *first = menu->actions().first();
            // The allowed operator triggers it as usual; for the refused one it goes through
            // TriggerPastGrey, which must report success.
            if (allowed)
                first->trigger();
            else
                QVERIFY(TriggerPastGrey(first));
            if (allowed) {
                // A printed list must raise no message at all.
                QVERIFY2(x.ui.texts().isEmpty(), qPrintable(x.ui.texts().join(u'|')));
                QVERIFY2(printed.contains(title), qPrintable(printed));
                QVERIFY(printed.contains(QStringLiteral("甲方商贸")));
                QVERIFY(!printed.contains(QStringLiteral("乙方实业")));
            } else {
                // The refused operator gets exactly one message and no preview.
                QCOMPARE(x.ui.texts(), QStringList({QStringLiteral("您没有权限执行此操作!")}));
                QVERIFY(printed.isEmpty());
            }
        }
    }

    void addThroughTheDialog_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("name");
        for (PartnerKind kind : AllPartnerKinds) {
            // Each kind gets one name with both quote marks and one with LIKE wildcards, to catch
            // names put unescaped into SQL or search patterns.
            QTest::newRow(tagOf(kind) + " quotes") << kind << QStringLiteral("O'Neil \"甲\" 商行");
            QTest::newRow(tagOf(kind) + " percent and underscore") << kind << QStringLiteral("100%_折扣");
        }
    }
    void addThroughTheDialog()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, name);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        // Rows a quote or a wildcard would wrongly match.
        for (const char *decoy : {"O'Neix \"甲\" 商行", "O\"Neil \"甲\" 商行", "100a折扣", "100%x折扣"})
            x.addRow(kind, QString::fromUtf8(decoy));
        TFBasicBrowse &w = x.open(kind);
        // The four decoys are all in the grid before the dialog opens.
        QCOMPARE(x.model()->rowCount(), 4);
        const QString remark = longRemark();
        QCOMPARE(remark.size(), 3000);

        // One second of slack, because the stored registration time is compared at second
        // precision.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        x.answerInfo([&](TFPartnerInfo &d) {
            QCOMPARE(d.mode(), PartnerDialogMode::New);
            QCOMPARE(d.windowTitle(), k.dialogCaption);
            QCOMPARE(d.objectName(), k.dialogClass);
            QCOMPARE(d.value(k.nameColumn).toString(), QString());
            QVERIFY(!d.defaultBox()->isChecked());
            auto *nameEdit = qobject_cast<QLineEdit *>(d.editor(k.nameColumn));
            QVERIFY(nameEdit);
            // The name goes in key by key, so it passes through the line edit as typed text.
            typeText(nameEdit, name);
            d.setValue(remarkColumn(kind), remark);
            // A real click on 保存并关闭, which must accept the dialog.
            QTest::mouseClick(d.saveCloseButton(), Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        w.action(QStringLiteral("actInsert"))->trigger();
        // Exactly one dialog and no message: the insert saved on the first try.
        QCOMPARE(x.dialogsRun, 1);
        QCOMPARE(x.ui.texts(), QStringList());

        const int id = x.idOfName(kind, name);
        QVERIFY(id > 0);
        QCOMPARE(x.rows(kind), 5);
        QCOMPARE(x.stored(kind, id, remarkColumn(kind)).toString(), remark);
        // 默认 was left unticked, so the stored flag is 0.
        QCOMPARE(x.stored(kind, id, QStringLiteral("IsDefault")).toInt(), 0);
        // Every column the kind lists as false must start at 0 on a new row.
        for (const QString &column : k.falseColumns)
            QCOMPARE(x.stored(kind, id, column).toInt(), 0);
        if (kind == PartnerKind::Client) {
            // A string that does not parse gives an invalid date and fails the range check.
            const QDateTime registered =
                QDateTime::fromString(x.stored(kind, id, QStringLiteral("RegisterDate")).toString(),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(registered >= before && registered <= QDateTime::currentDateTime());
        }
        // The new row shows at once and is the focused one.
        QCOMPARE(x.model()->rowCount(), 5);
        // The window moves to the saved row and keeps its id and name.
        QCOMPARE(w.grid()->currentKey().toInt(), id);
        QCOMPARE(w.keptId(), id);
        QCOMPARE(w.keptName(), name);

        // Found by its name and by its whole remark, and nothing else is.
        x.search(name);
        QCOMPARE(x.model()->rowCount(), 1);
        QCOMPARE(x.nameAt(0), name);
        // Searching the whole 3,000-character remark finds the one row, so the stored remark was
        // not cut.
        x.search(remark);
        QCOMPARE(x.model()->rowCount(), 1);
        QCOMPARE(x.model()->key(0).toInt(), id);
        // An empty search brings back all five rows.
        x.search(QString());
        QCOMPARE(x.model()->rowCount(), 5);
    }

    void editThroughTheDialog_data() { addKindRows(); }
    void editThroughTheDialog()
    {
        QFETCH(PartnerKind, kind);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        const QString other = secondTextColumn(kind);
        // A second row, so the edited record is not alone in the table.
        x.addRow(kind, QStringLiteral("乙"));
        // Saved as default with a value in a second text field, so the dialog has three things to
        // load back.
        const int id =
            SavePartner(x.f.book(), kind, 0,
                        {{k.nameColumn, QStringLiteral("旧名")}, {other, QStringLiteral("旧值")}}, true);
        TFBasicBrowse &w = x.open(kind);
        // Edit works on the current row.
        QVERIFY(w.grid()->setCurrentKey(id));

        x.answerInfo([&](TFPartnerInfo &d) {
            QCOMPARE(d.mode(), PartnerDialogMode::Edit);
            QCOMPARE(d.recordId(), id);
            QCOMPARE(d.value(k.nameColumn).toString(), QStringLiteral("旧名"));
            QCOMPARE(d.value(other).toString(), QStringLiteral("旧值"));
            QVERIFY(d.defaultBox()->isChecked());
            d.setValue(k.nameColumn, QStringLiteral("新名"));
            d.setValue(other, QStringLiteral("新值"));
            // Saving the default record itself as default is no second default.
            QTest::mouseClick(d.saveCloseButton(), Qt::LeftButton);
        });
        w.action(QStringLiteral("actEdit"))->trigger();
        QCOMPARE(x.dialogsRun, 1);
        QCOMPARE(x.ui.texts(), QStringList());
        // Still two rows: editing updated in place and inserted nothing.
        QCOMPARE(x.rows(kind), 2);
        QCOMPARE(x.stored(kind, id, k.nameColumn).toString(), QStringLiteral("新名"));
        QCOMPARE(x.stored(kind, id, other).toString(), QStringLiteral("新值"));
        QCOMPARE(x.stored(kind, id, QStringLiteral("IsDefault")).toInt(), 1);
        QCOMPARE(w.grid()->currentKey().toInt(), id);
        // Both the grid's current row and the kept name show the new name after the save.
        QCOMPARE(x.nameAt(w.grid()->currentRow()), QStringLiteral("新名"));
        QCOMPARE(w.keptName(), QStringLiteral("新名"));

        // A double-click on a row edits it too.
        int seen = 0;
        x.answerInfo([&](TFPartnerInfo &d) {
            seen = d.recordId();
            // Closed without saving, so the stored name must stay 新名.
            QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        });
        const int row = w.grid()->currentRow();
        const int name = x.model()->columnOfField(k.nameColumn);
        // The name column is never editable in place, so this double-click opens the dialog on the
        // current row.
        doubleClickCell(*w.grid(), row, name);
        QCOMPARE(x.dialogsRun, 2);
        QCOMPARE(seen, id);
        QCOMPARE(x.stored(kind, id, k.nameColumn).toString(), QStringLiteral("新名"));
    }

    void oneDefault_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<bool>("otherIsDefault");
        QTest::addColumn<bool>("editTheDefault");
        QTest::addColumn<bool>("refused");
        for (PartnerKind kind : AllPartnerKinds) {
            // Three cases per kind: a new default while another exists (refused), a new default
            // with none (saved), and the existing default saved again (allowed).
            QTest::newRow(tagOf(kind) + " new default while another is") << kind << true << false << true;
            QTest::newRow(tagOf(kind) + " new default while none is") << kind << false << false << false;
            QTest::newRow(tagOf(kind) + " the default saved again") << kind << true << true << false;
        }
    }
    void oneDefault()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(bool, otherIsDefault);
        QFETCH(bool, editTheDefault);
        QFETCH(bool, refused);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        // The only row at the start; whether it is the default depends on the case.
        const int first = x.addRow(kind, QStringLiteral("甲"), otherIsDefault);
        TFBasicBrowse &w = x.open(kind);
        QVERIFY(w.grid()->setCurrentKey(first));

        bool stillOpen = false;
        x.answerInfo([&](TFPartnerInfo &d) {
            QCOMPARE(d.defaultBox()->text(), k.defaultCaption);
            // A new record needs a name; an edit keeps the default's own.
            if (!editTheDefault)
                d.setValue(k.nameColumn, QStringLiteral("乙"));
            d.defaultBox()->setChecked(true);
            QTest::mouseClick(d.saveCloseButton(), Qt::LeftButton);
            // Read right after the save click: a refused save leaves the dialog open.
            stillOpen = d.isVisible();
            if (refused) {
                // The window clears 默认 when it refuses, so a second save would go through as
                // non-default.
                QVERIFY(!d.defaultBox()->isChecked());
                QTest::mouseClick(d.closeButton(), Qt::LeftButton);
            }
        });
        // The same handler serves both paths: 编辑 on the current default, or 增加 for a new row.
        w.action(QLatin1String(editTheDefault ? "actEdit" : "actInsert"))->trigger();
        QCOMPARE(stillOpen, refused);
        if (refused) {
            QCOMPARE(x.ui.texts(), QStringList({"默认只能有一个。请先去掉原先的默认"}));
            QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
            QCOMPARE(x.ui.shown.last().icon, MsgIcon::Information);
        } else {
            QCOMPARE(x.ui.texts(), QStringList());
        }
        // Rows: a refused insert and a re-saved default leave 1, the insert with no default leaves
        // 2.
        QCOMPARE(x.rows(kind), editTheDefault || refused ? 1 : 2);
        // In every case exactly one default: the first row in the refused and re-saved cases, the
        // new row when none was default before.
        QCOMPARE(x.f.book()
                     .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE IsDefault <> 0").arg(k.table))
                     .toInt(),
                 1);
        // The first row's flag is 1 when it was made default or re-saved as such, else 0.
        QCOMPARE(x.stored(kind, first, QStringLiteral("IsDefault")).toInt(),
                 otherIsDefault || editTheDefault ? 1 : 0);
    }

    void saveAndNewStartsAnEmptyNewRecord_data() { addKindRows(); }
    void saveAndNewStartsAnEmptyNewRecord()
    {
        QFETCH(PartnerKind, kind);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        // The existing default the later tick must clash with.
        const int theDefault = x.addRow(kind, QStringLiteral("默认的"), true);
        TFBasicBrowse &w = x.open(kind);
        QVERIFY(w.grid()->setCurrentKey(theDefault));

        // Opened to edit the default record: after 保存并新增 the dialog makes new records, so ticking
        // 默认 there is a second default.
        x.answerInfo([&](TFPartnerInfo &d) {
            // Changed on the default record before 保存并新增, which must save it before clearing the
            // form.
            d.setValue(secondTextColumn(kind), QStringLiteral("改过"));
            QTest::mouseClick(d.saveNewButton(), Qt::LeftButton);
            QVERIFY(d.isVisible());
            // After the save the dialog is in new mode with no record id, so later saves insert.
            QCOMPARE(d.mode(), PartnerDialogMode::New);
            QCOMPARE(d.recordId(), 0);
            // Every field is cleared; date fields restart at now, within two seconds.
            for (const PartnerField &f : k.fields) {
                if (f.editor == PartnerEditor::DateTime)
                    QVERIFY(qAbs(d.value(f.column).toDateTime().secsTo(QDateTime::currentDateTime())) <= 2);
                else
                    QCOMPARE(d.value(f.column).toString(), QString());
            }
            QVERIFY(!d.defaultBox()->isChecked());

            d.setValue(k.nameColumn, QStringLiteral("新甲"));
            d.defaultBox()->setChecked(true);
            // This save is refused because the default from the start still holds the flag.
            QTest::mouseClick(d.saveNewButton(), Qt::LeftButton);
            QCOMPARE(x.ui.texts(), QStringList({"默认只能有一个。请先去掉原先的默认"}));
            // A refused save keeps what was entered.
            QCOMPARE(d.value(k.nameColumn).toString(), QStringLiteral("新甲")); // kept for another try
            // 默认 was cleared by the refusal, so this save stores 新甲 as non-default and starts
            // another empty record.
            QTest::mouseClick(d.saveNewButton(), Qt::LeftButton);
            d.setValue(k.nameColumn, QStringLiteral("新乙"));
            // 新乙 is saved through 保存并关闭, which closes the dialog.
            QTest::mouseClick(d.saveCloseButton(), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        w.action(QStringLiteral("actEdit"))->trigger();
        // Three rows: the default, 新甲 and 新乙.
        QCOMPARE(x.rows(kind), 3);
        QCOMPARE(x.stored(kind, theDefault, secondTextColumn(kind)).toString(), QStringLiteral("改过"));
        QCOMPARE(x.stored(kind, theDefault, QStringLiteral("IsDefault")).toInt(), 1);
        QVERIFY(x.idOfName(kind, QStringLiteral("新甲")) > 0);
        QCOMPARE(
            x.stored(kind, x.idOfName(kind, QStringLiteral("新甲")), QStringLiteral("IsDefault")).toInt(), 0);
        QCOMPARE(x.model()->rowCount(), 3);
        // The grid follows the last record saved.
        QCOMPARE(w.grid()->currentKey().toInt(), x.idOfName(kind, QStringLiteral("新乙")));
    }

    void aRecordGoneWhileEdited_data() { addKindRows(); }
    void aRecordGoneWhileEdited()
    {
        QFETCH(PartnerKind, kind);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        const int id = x.addRow(kind, QStringLiteral("将被删"));
        TFBasicBrowse &w = x.open(kind);
        QVERIFY(w.grid()->setCurrentKey(id));
        // Every row goes from the book while the grid still shows one, so the edit works on a
        // record that no longer exists.
        x.f.book().exec(QStringLiteral("DELETE FROM %1").arg(k.table));

        // Runs only for kinds that open the dialog: the record loads empty, the save is refused
        // with the dialog left open, and the test closes it.
        x.answerInfo([&](TFPartnerInfo &d) {
            QCOMPARE(d.value(k.nameColumn).toString(), QString());
            d.setValue(k.nameColumn, QStringLiteral("复活"));
            QTest::mouseClick(d.saveCloseButton(), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        });
        w.action(QStringLiteral("actEdit"))->trigger();
        // Clients say so at once; the others open empty and say so when saved. Nothing is written.
        QCOMPARE(x.dialogsRun, k.reportsMissing ? 0 : 1);
        // Both paths end with the same one message.
        QCOMPARE(x.ui.texts(), QStringList({"当前没有数据可以显示。"}));
        QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
        // The refused save must not recreate the row.
        QCOMPARE(x.rows(kind), 0);
    }

    void deleteRefusedWhileReferred_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        // Which record refers to the row: a saved bill, a saved transfer, or a stock row alone.
        QTest::addColumn<QString>("reference"); // "bill", "transfer", "stock"
        QTest::addColumn<QString>("message");
        QTest::newRow("client of a sale")
            << PartnerKind::Client << "bill" << QStringLiteral("客户“伙伴”已有 1 张销售单，不能删除。");
        QTest::newRow("supplier of a purchase")
            << PartnerKind::Supplier << "bill" << QStringLiteral("供应商“伙伴”已有 1 张采购单，不能删除。");
        QTest::newRow("employee in charge of a purchase")
            << PartnerKind::Employee << "bill" << QStringLiteral("员工“经办”已有 1 张采购单，不能删除。");
        QTest::newRow("employee in charge of a transfer")
            << PartnerKind::Employee << "transfer"
            << QStringLiteral("员工“调拨员”已有 1 张调拨单，不能删除。");
        // A saved purchase also leaves a stock row in its depot, so the depot's message counts
        // both.
        QTest::newRow("depot of a purchase")
            << PartnerKind::Depot << "bill"
            << QStringLiteral("仓库“总仓”已有 1 张采购单、1 条库存记录，不能删除。");
        QTest::newRow("depot receiving a transfer")
            << PartnerKind::Depot << "transfer"
            << QStringLiteral("仓库“分仓”已有 1 张调拨单、1 条库存记录，不能删除。");
        QTest::newRow("depot with stock only")
            << PartnerKind::Depot << "stock" << QStringLiteral("仓库“总仓”已有 1 条库存记录，不能删除。");
    }
    void deleteRefusedWhileReferred()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        // The depot every bill, transfer and stock row here starts from.
        const int mainDepot = x.f.addDepot(QStringLiteral("总仓"));
        const QString variant = x.f.addVariant(x.f.addProduct(QStringLiteral("商品"), QStringLiteral("P1")));
        int target = 0;
        if (reference == QLatin1String("bill")) {
            // Clients are refused over a sale, every other kind over a purchase.
            const BillKind billKind = kind == PartnerKind::Client ? BillKind::Sale : BillKind::Purchase;
            const BillHeader header = MakeHeader(x.f, billKind, mainDepot);
            SaveBill(x.f, billKind, header, {Line(variant, 2, M("5.00"))});
            // Picks the row the bill refers to: the depot for depots, the bill's employee for
            // employees, its partner for clients and suppliers.
            target = kind == PartnerKind::Depot      ? mainDepot
                     : kind == PartnerKind::Employee ? header.employeeId
                                                     : header.partnerId;
        } else if (reference == QLatin1String("transfer")) {
            // A transfer out of 总仓 into a new depot by a new employee; depots are checked through
            // the receiving depot, employees through the one in charge.
            TransferHeader t;
            t.id = NewTransferNumber(x.f.book());
            t.date = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
            t.depotOutId = mainDepot;
            t.depotInId = x.f.addDepot(QStringLiteral("分仓"));
            t.employeeId = x.f.addEmployee(QStringLiteral("调拨员"));
            // The line is added under the transfer's number before the header is saved.
            AddTransferLine(x.f.session(), t.id, variant, 1, M("3.00"));
            SaveTransfer(x.f.session(), t);
            target = kind == PartnerKind::Depot ? t.depotInId : t.employeeId;
        } else {
            // Stock only: a depot holding product with no bill or transfer naming it.
            x.f.book().exec(
                QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount) VALUES (?, ?, 2)"),
                {mainDepot, variant});
            target = mainDepot;
        }
        // A row nothing refers to, which on its own could be deleted.
        const int free = x.addRow(kind, QStringLiteral("无关"));
        // Counted after every helper has added its rows, so it is the number a refused delete must
        // leave.
        const int before = x.rows(kind);
        TFBasicBrowse &w = x.open(kind);

        // Alone, or with a row that could go: nothing is deleted, and no question is asked first.
        for (const QList<int> &ids : {QList<int>{target}, QList<int>{free, target}}) {
            // Cleared each round so texts() reflects only this trigger.
            x.ui.shown.clear();
            x.selectIds(ids);
            QCOMPARE(w.grid()->selectedKeys().size(), ids.size());
            w.action(QStringLiteral("actDelete"))->trigger();
            QCOMPARE(x.ui.texts(), QStringList({message}));
            // A plain message, not an okcancel question: the refusal comes before any
            // confirmation.
            QCOMPARE(x.ui.shown.last().kind, QStringLiteral("message"));
            QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
            QCOMPARE(x.rows(kind), before);
            QCOMPARE(x.model()->rowCount(), before);
        }
        QVERIFY(x.ui.failures.isEmpty());
    }

    void deleteAsksThenDeletesTheSelectedRows_data() { addKindRows(); }
    void deleteAsksThenDeletesTheSelectedRows()
    {
        QFETCH(PartnerKind, kind);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const int a = x.addRow(kind, QStringLiteral("甲"));
        const int b = x.addRow(kind, QStringLiteral("乙"));
        const int c = x.addRow(kind, QStringLiteral("丙"));
        TFBasicBrowse &w = x.open(kind);
        // b stays unselected, so it must survive.
        x.selectIds({a, c});

        // The first answer is no, so nothing may go.
        x.ui.answer(false);
        w.action(QStringLiteral("actDelete"))->trigger();
        QCOMPARE(x.ui.texts(), QStringList({"真的要执行删除操作吗?此操作不可恢复!"}));
        QCOMPARE(x.ui.shown.last().kind, QStringLiteral("okcancel"));
        QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(x.rows(kind), 3);

        // The second answer is yes, and both selected rows go.
        x.ui.answer(true);
        w.action(QStringLiteral("actDelete"))->trigger();
        QCOMPARE(x.rows(kind), 1);
        QCOMPARE(x.stored(kind, b, infoOf(kind).nameColumn).toString(), QStringLiteral("乙"));
        QCOMPARE(x.model()->rowCount(), 1);
        // The window keeps the one row that is left.
        QCOMPARE(w.keptId(), b);
        // Just the two questions; a delete that went through shows no further message.
        QCOMPARE(x.ui.texts().size(), 2);
        QVERIFY(x.ui.failures.isEmpty());
    }

    void pickerReturnsTheChosenRow_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("chosen");
        for (PartnerKind kind : AllPartnerKinds) {
            // Five gestures per kind: 选择, double-click and Enter pick the row; 退出 and Esc close
            // without a choice.
            QTest::newRow(tagOf(kind) + " 选择") << kind << "select" << true;
            QTest::newRow(tagOf(kind) + " double-click") << kind << "double-click" << true;
            QTest::newRow(tagOf(kind) + " Enter") << kind << "enter" << true;
            QTest::newRow(tagOf(kind) + " 退出") << kind << "exit" << false;
            QTest::newRow(tagOf(kind) + " Esc") << kind << "escape" << false;
        }
    }
    void pickerReturnsTheChosenRow()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, gesture);
        QFETCH(bool, chosen);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        x.addRow(kind, QStringLiteral("甲"));
        // The row to pick, with a quote in its name and a second field set.
        const int target = SavePartner(
            x.f.book(), kind, 0,
            {{k.nameColumn, QStringLiteral("乙 O'Neil")}, {secondTextColumn(kind), QStringLiteral("x")}},
            false);
        x.addRow(kind, QStringLiteral("丙"));

        QString title;
        bool pickerShape = false;
        bool searchKeptOpen = false;
        // Any dialog other than the picker is rejected, so an edit dialog opened by mistake
        // changes nothing and shows in dialogTitles().
        x.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = qobject_cast<TFPartnerPicker *>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            title = dialog.windowTitle();
            TFBasicBrowse *b = picker->browse();
            // In picking mode the window shows an enabled 选择 and lists all three rows.
            pickerShape = b->isPicker() && b->mode() == PartnerBrowseMode::Picker &&
                          b->action(QStringLiteral("actSelect"))->isVisible() &&
                          b->action(QStringLiteral("actSelect"))->isEnabled() &&
                          b->grid()->model()->rowCount() == 3;
            // Enter in the search box searches and leaves the picker open.
            b->searchBox()->setText(QStringLiteral("O'Neil"));
            QTest::keyClick(b->searchBox(), Qt::Key_Return);
            // A result still 0 means the picker was neither accepted nor rejected by the Return.
            searchKeptOpen =
                dialog.isVisible() && dialog.result() == 0 && b->grid()->model()->rowCount() == 1;
            // After the search only the target is listed; it is made current so every gesture acts
            // on it.
            b->grid()->setCurrentKey(target);
            const int row = b->grid()->currentRow();
            if (gesture == QLatin1String("select")) {
                b->action(QStringLiteral("actSelect"))->trigger();
            } else if (gesture == QLatin1String("double-click")) {
                // Also on a column that is edited in place outside picking.
                const int column = editableOrNameColumn(*b->grid(), kind);
                doubleClickCell(*b->grid(), row, column);
            } else if (gesture == QLatin1String("enter")) {
                QTest::keyClick(b->grid()->tableView(), Qt::Key_Return);
            } else if (gesture == QLatin1String("exit")) {
                b->action(QStringLiteral("actExit"))->trigger();
            } else {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
            // The picker's result is PickPartner's answer: accepted gives a pick, anything else
            // none.
            return dialog.result();
        });
        // No parent widget; the picker is run through the scripted interaction.
        const std::optional<PickedPartner> picked = PickPartner(x.f.session(), x.ui, kind, nullptr);
        QCOMPARE(title, k.browseCaption);
        QVERIFY(pickerShape);
        QVERIFY(searchKeptOpen);
        // Only the picker's own title: no gesture opened an edit dialog.
        QCOMPARE(x.ui.dialogTitles(), QStringList{k.browseCaption}); // no editor opened
        QCOMPARE(picked.has_value(), chosen);
        if (chosen) {
            QCOMPARE(picked->id, target);
            QCOMPARE(picked->name, QStringLiteral("乙 O'Neil"));
        }
        QVERIFY(x.ui.texts().isEmpty());
        // A picker leaves the browse window's remembered place alone.
        QVERIFY(x.f.login().isEmpty(QStringLiteral("SELECT * FROM SAVEFORM WHERE Caption = ?"),
                                    {k.browseCaption}));
    }

    void aPickerCanAddTheRowItPicks()
    {
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        x.addRow(PartnerKind::Client, QStringLiteral("老客户"));
        // Handlers answer dialogs in the order they open, so this one serves the picker and the
        // next one the edit dialog that 增加 opens from inside it.
        x.ui.answerDialog([](QDialog &dialog) {
            auto *picker = qobject_cast<TFPartnerPicker *>(&dialog);
            dialog.show();
            picker->browse()->action(QStringLiteral("actInsert"))->trigger(); // the next dialog
            // The insert left the new row current, so 选择 picks it.
            picker->browse()->action(QStringLiteral("actSelect"))->trigger();
            return dialog.result();
        });
        x.ui.answerDialog([](QDialog &dialog) {
            auto *info = qobject_cast<TFPartnerInfo *>(&dialog);
            info->show();
            info->setValue(QStringLiteral("Name"), QStringLiteral("新客户"));
            // Saves as 保存并关闭 would, without a click.
            info->save(TFPartnerInfo::SaveButton::Close);
            return info->result();
        });
        const std::optional<PickedPartner> picked =
            PickPartner(x.f.session(), x.ui, PartnerKind::Client, nullptr);
        QVERIFY(picked);
        // The pick is the row just added, by both name and stored id.
        QCOMPARE(picked->name, QStringLiteral("新客户"));
        QCOMPARE(picked->id, x.idOfName(PartnerKind::Client, QStringLiteral("新客户")));
    }

    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("guarded");
        for (PartnerKind kind : AllPartnerKinds) {
            const PartnerKindInfo &k = infoOf(kind);
            // These five are always guarded; refresh and select are guarded only for kinds whose
            // flags say so.
            for (const char *name : {"actInsert", "actEdit", "actDelete", "actSetGrid", "actSetSeach"})
                QTest::newRow(tagOf(kind) + ' ' + name) << kind << QString::fromLatin1(name) << true;
            QTest::newRow(tagOf(kind) + " actRefresh") << kind << "actRefresh" << k.refreshGuarded;
            QTest::newRow(tagOf(kind) + " actSelect") << kind << "actSelect" << k.selectGuarded;
        }
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, action);
        QFETCH(bool, guarded);
        Fixture x(1); // an operator without a rights string is refused every guarded action
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const int id = x.addRow(kind, QStringLiteral("甲"));
        const int before = x.rows(kind);

        // A picker built directly, so its browse has the 选择 action in use.
        TFPartnerPicker picker(x.f.session(), x.ui, kind);
        TFBasicBrowse &w = *picker.browse();
        picker.show();
        QVERIFY(w.grid()->setCurrentKey(id));
        // Had the delete reached its question, the answer would be no.
        x.ui.answer(false); // should the delete get as far as its question
        if (guarded)
            QVERIFY(TriggerPastGrey(w.action(action)));
        else
            w.action(action)->trigger();
        if (guarded) {
            QCOMPARE(x.ui.texts(), QStringList({"您没有权限执行此操作!"}));
            QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
            // A refusal shows no dialog, does not pick, and leaves the picker open.
            QVERIFY(x.ui.dialogTitles().isEmpty());
            QVERIFY(!w.wasChosen());
            QVERIFY(picker.isVisible());
        } else {
            QCOMPARE(x.ui.texts(), QStringList());
            if (action == QLatin1String("actSelect"))
                QCOMPARE(picker.picked()->id, id);
        }
        // No action, refused or not, changes the table.
        QCOMPARE(x.rows(kind), before);
    }

    void dialogTakesCaptionsAndSwitchedOffFieldsFromTheSettings()
    {
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        Connection &book = x.f.book();
        // Settings rows are changed before the dialog is built, because it reads them when
        // prepared.
        book.exec(QStringLiteral("UPDATE VIEWCFG SET DisplayName = '客户名' WHERE TableName = 'CLIENT' AND "
                                 "OldFieldName = 'Name'"));
        book.exec(QStringLiteral("UPDATE VIEWCFG SET IsHide = 1 WHERE TableName = 'CLIENT' AND OldFieldName "
                                 "IN ('Mobile', 'Web')"));
        // With its settings row gone, the fax field falls back to its built-in caption.
        book.exec(QStringLiteral("DELETE FROM VIEWCFG WHERE TableName = 'CLIENT' AND OldFieldName = 'Fax'"));
        TFClientInfo d(x.f.session(), x.ui);
        d.setMode(PartnerDialogMode::New);
        QVERIFY(d.prepare());
        // The three-character caption comes back with blanks between its characters.
        QCOMPARE(d.label(QStringLiteral("Name"))->text(), QStringLiteral("客 户 名"));
        QCOMPARE(d.label(QStringLiteral("Tel"))->text(), JustifyCaption(QStringLiteral("电话")));
        QCOMPARE(d.label(QStringLiteral("Fax"))->text(),
                 JustifyCaption(QStringLiteral("传真"))); // no row: its own
        QCOMPARE(d.defaultBox()->text(), QStringLiteral("默认"));
        // Switched off: labels hidden, a text editor disabled, the hyperlink editor hidden.
        QVERIFY(d.label(QStringLiteral("Mobile"))->isHidden());
        QVERIFY(!d.editor(QStringLiteral("Mobile"))->isEnabled());
        QVERIFY(d.label(QStringLiteral("Web"))->isHidden());
        QVERIFY(d.editor(QStringLiteral("Web"))->isHidden());
        QVERIFY(!d.label(QStringLiteral("Tel"))->isHidden());
        QVERIFY(d.editor(QStringLiteral("Tel"))->isEnabled());
        // The depot dialog gives its default box a different caption.
        QCOMPARE(TFDepotInfo(x.f.session(), x.ui).defaultBox()->text(), QStringLiteral("默认仓库"));
        QVERIFY(x.ui.shown.isEmpty());
    }

    void pickListsComeFromTheDictionary_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("item");
        QTest::newRow("client sex") << PartnerKind::Client << "Sex"
                                    << "客户信息"
                                    << "性别";
        QTest::newRow("employee department") << PartnerKind::Employee << "Department"
                                             << "员工信息"
                                             << "部门";
        QTest::newRow("employee duty") << PartnerKind::Employee << "Duty"
                                       << "员工信息"
                                       << "职务";
    }
    void pickListsComeFromTheDictionary()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, column);
        QFETCH(QString, section);
        QFETCH(QString, item);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        // A value under another item of the same section, which must not reach this list.
        const int noise =
            AddDictValue(x.f.book(), section, QStringLiteral("别的"), QStringLiteral("不该出现"));
        QVERIFY(noise > 0);
        AddDictValue(x.f.book(), section, item, QStringLiteral("第一"));
        AddDictValue(x.f.book(), section, item, QStringLiteral("第二"));
        std::unique_ptr<TFBasicBrowse> w(CreatePartnerBrowse(x.f.session(), x.ui, kind));
        // The dialog is made by the window as it would be for 增加 or 编辑; the pick list is there
        // before prepare().
        std::unique_ptr<TFPartnerInfo> d(w->createInfoDialog(nullptr));
        auto *combo = qobject_cast<QComboBox *>(d->editor(column));
        QVERIFY(combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The combo holds exactly FillPickList's list for the section and item, in the same order.
        QCOMPARE(items, FillPickList(x.f.book(), section, item));
        QVERIFY(items.contains(QStringLiteral("第一")) && items.contains(QStringLiteral("第二")));
        QVERIFY(!items.contains(QStringLiteral("不该出现")));
        // Any text is taken, and it is saved as typed.
        d->setMode(PartnerDialogMode::New);
        QVERIFY(d->prepare());
        QCOMPARE(d->value(column).toString(), QString());
        d->setValue(infoOf(kind).nameColumn, QStringLiteral("某人"));
        // A value not in the list is accepted and stored unchanged.
        combo->setEditText(QStringLiteral("自填"));
        QVERIFY(d->save(TFPartnerInfo::SaveButton::Close));
        QCOMPARE(x.stored(kind, x.idOfName(kind, QStringLiteral("某人")), column).toString(),
                 QStringLiteral("自填"));
    }

    void opensFromTheMainMenu_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("tag");
        // Each kind's main menu action and the tag its window is registered under.
        QTest::newRow("client") << PartnerKind::Client << "actMClient" << int(windowtags::Client);
        QTest::newRow("supplier") << PartnerKind::Supplier << "actMProvide" << int(windowtags::Provide);
        QTest::newRow("employee") << PartnerKind::Employee << "actMEmployee" << int(windowtags::Employee);
        QTest::newRow("depot") << PartnerKind::Depot << "actMDepot" << int(windowtags::Depot);
    }
    void opensFromTheMainMenu()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, menu);
        QFETCH(int, tag);
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        x.addRow(kind, QStringLiteral("甲"));
        // The program's window list plus the four partner windows registered under their tags, so
        // the main window can open them.
        WindowRegistry r = ProgramWindows();
        r.addChild<TFClient>(windowtags::Client);
        r.addChild<TFProvide>(windowtags::Provide);
        r.addChild<TFEmployee>(windowtags::Employee);
        r.addChild<TFDepot>(windowtags::Depot);
        TFmain main(x.f.session(), x.ui, r);
        main.show();
        QAction *action = main.action(menu);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
        // The window the menu opened, looked up by its tag.
        auto *w = qobject_cast<TFBasicBrowse *>(main.childWindow(tag));
        QVERIFY(w);
        QCOMPARE(w->kind(), kind);
        QCOMPARE(w->objectName(), infoOf(kind).browseClass);
        // The window shows the row added before it opened, and as an ordinary window, not a
        // picker.
        QCOMPARE(w->grid()->model()->rowCount(), 1);
        QVERIFY(!w->isPicker());
        QVERIFY(x.ui.failures.isEmpty());
    }

    void grabForALook_data() { addKindRows(); }
    void grabForALook()
    {
        QFETCH(PartnerKind, kind);
        // Only runs when a folder is given; otherwise the test is skipped.
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        Fixture x;
        QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
        const PartnerKindInfo &k = infoOf(kind);
        const QStringList names = {QStringLiteral("华东贸易有限公司"),
                                   QStringLiteral("王小明"),
                                   QStringLiteral("李红"),
                                   QStringLiteral("赵强"),
                                   QStringLiteral("O'Neil 商行"),
                                   QStringLiteral("南城门市")};
        int first = 0;
        for (int i = 0; i < names.size(); ++i) {
            QVariantMap values;
            // Fills every field of the kind with sample text chosen by editor type or column name;
            // i % 2 alternates two values and dates move one day per row.
            for (const PartnerField &f : k.fields) {
                if (f.column == k.nameColumn)
                    values.insert(f.column, names.at(i));
                else if (f.editor == PartnerEditor::DateTime)
                    values.insert(f.column, QDateTime(QDate(2026, 3, 1 + i), QTime(9, 30)));
                else if (f.editor == PartnerEditor::Memo)
                    values.insert(f.column, QStringLiteral("老客户，月结"));
                else if (f.editor == PartnerEditor::Hyperlink)
                    values.insert(f.column, QStringLiteral("www.example.com"));
                else if (f.column == QLatin1String("Sex"))
                    values.insert(f.column, i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
                else if (f.column == QLatin1String("Department"))
                    values.insert(f.column, i % 2 ? QStringLiteral("销售部") : QStringLiteral("采购部"));
                else if (f.column == QLatin1String("Duty"))
                    values.insert(f.column, i % 2 ? QStringLiteral("业务员") : QStringLiteral("经理"));
                else if (f.column.contains(QLatin1String("Address")))
                    values.insert(f.column, QStringLiteral("上海市浦东新区世纪大道%1号").arg(100 + i));
                else if (f.column == QLatin1String("Comp") || f.column == QLatin1String("PMName") ||
                         f.column == QLatin1String("Man"))
                    values.insert(f.column, i % 2 ? QStringLiteral("陈经理") : QStringLiteral("华东贸易"));
                else if (f.column.contains(QLatin1String("Email")))
                    values.insert(f.column, QStringLiteral("sales%1@example.com").arg(i));
                else if (f.column.contains(QLatin1String("Post")))
                    values.insert(f.column, QStringLiteral("2001%1").arg(20 + i));
                else if (f.column.contains(QLatin1String("QQ")) || f.column == QLatin1String("WoNumber"))
                    values.insert(f.column, QStringLiteral("8866%1").arg(1000 + i));
                else
                    values.insert(f.column, QStringLiteral("1380013%1").arg(1000 + i));
            }
            // The first row is saved as the default, and its id is kept for the dialog shot.
            const int id = SavePartner(x.f.book(), kind, 0, values, i == 0);
            if (i == 0)
                first = id;
        }
        TFBasicBrowse &w = x.open(kind);
        w.resize(1000, 560);
        // The second row is current, so the shot shows a highlighted row.
        w.grid()->setCurrentRow(1);
        // Gives layout and painting time to settle before the grab.
        QTest::qWait(50);
        QDir().mkpath(folder);
        // One image per kind, named after the table in lower case.
        QVERIFY(w.grab().save(
            QDir(folder).filePath(QStringLiteral("partner_browse_%1.png").arg(k.table.toLower()))));

        std::unique_ptr<TFPartnerInfo> d(w.createInfoDialog(&w));
        // The dialog is prepared in edit mode on the default row, so the shot shows filled fields
        // and a ticked 默认.
        d->setMode(PartnerDialogMode::Edit);
        d->setRecordId(first);
        QVERIFY(d->prepare());
        d->show();
        // Sized to its contents before the grab.
        d->adjustSize();
        QTest::qWait(50);
        QVERIFY(d->grab().save(
            QDir(folder).filePath(QStringLiteral("partner_info_%1.png").arg(k.table.toLower()))));
    }
};

// QTEST_MAIN supplies main and the application object the widgets need; the moc include builds the
// Q_OBJECT classes declared in this file.
QTEST_MAIN(TestPartnerWindows)
#include "tst_partner_windows.moc"
