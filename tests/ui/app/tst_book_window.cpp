// The account-book manager TFBook and its edit dialog TFbookEdt, driven through their buttons with
// scripted answers for the questions and the file dialogs.
#include "app/book_edit_dialog.h"
#include "app/book_window.h"
#include "app/main_window.h"
#include "app/new_data.h"
#include "base/guide_band.h"
#include "book_fixture.h"
#include "data/right_tags.h"
#include "data/scratch_tables.h"
#include "greyed_action.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "scripted_interaction.h"
#include "users/log_window.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Reads a whole file, or gives an empty array if it cannot be opened; tests compare these bytes
// before and after an action to show that a file was left untouched.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds a named child of the given type; on a miss it logs the missing name and returns null.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// A logged-in operator on the fixture's book "测试账套" (Vexadb0.vds), with a second listed book
// "分店账套" (Vexadb1.vds, the default, company "沃拓分店") and the manager open on them.
struct Books
{
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<TFBook> window;
    QString second;

    // Grade 0 is used by every test except the refused-actions one. The second book is a copy of
    // the template book, registered in DATAPATH before the window opens, so the grid starts with
    // both rows.
    explicit Books(int grade = 0)
    {
        if (!f.ok())
            return;
        f.logInAs(QStringLiteral("Admin"), grade);
        second = f.session().dataDir() + QStringLiteral("Vexadb1.vds");
        QFile::copy(f.session().templateBookPath(), second);
        QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner);
        // The second book is listed as the default, so row 0 (the fixture's book) starts without
        // the tick and row 1 with it.
        f.login().exec(
            QStringLiteral("INSERT INTO DATAPATH(Name, CoName, Path, CreateDate, IsDefault) "
                           "VALUES('分店账套', '沃拓分店', 'Vexadb1.vds', '2026-02-03 10:11:12', 1)"));
        window = std::make_unique<TFBook>(f.session(), ui);
        window->resize(1000, 600);
        window->show();
    }
    QTableWidget *grid() const { return window->grid(); }
    void select(int row) { grid()->selectRow(row); }
    void click(const char *button) { child<QPushButton>(window.get(), button)->click(); }
    // names and stored read DATAPATH afresh rather than the grid, so the stored list and the shown
    // one can be checked separately.
    QStringList names()
    {
        QStringList out;
        for (const BookRow &b : ListBookRows(f.login()))
            out << b.name;
        return out;
    }
    BookRow stored(int row) { return ListBookRows(f.login()).at(row); }
    // The program's book is the one it was logged into, with this desk's scratch tables.
    bool programBookIntact()
    {
        // QFileInfo compares file identity, so different spellings of the same path still match;
        // the scratch tables check catches a book that was reopened without them.
        return f.book().isOpen() && QFileInfo(f.book().fileName()) == QFileInfo(f.bookPath()) &&
               HasScratchTables(f.book());
    }
};

// Answers the next modal dialog by filling TFbookEdt and pressing 保存.
ScriptedInteraction::DialogHandler editWith(const QString &coName, bool isDefault)
{
    // Any dialog other than TFbookEdt is rejected untouched. For the edit dialog the fields are
    // filled, 保存 is clicked, and whatever result that click left is returned, so a refused save
    // does not report acceptance.
    return [=](QDialog &dialog) {
        auto *edit = qobject_cast<TFbookEdt *>(&dialog);
        if (!edit)
            return int(QDialog::Rejected);
        child<QLineEdit>(edit, "EdtCoName")->setText(coName);
        child<QCheckBox>(edit, "ChkDefault")->setChecked(isDefault);
        child<QPushButton>(edit, "btnSave")->click();
        return edit->result();
    };
}

} // namespace

class TestBookWindow : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEveryBookWithItsDefaultTick()
    {
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        QCOMPARE(b.window->windowTitle(), QStringLiteral("账套管理"));
        auto *band = b.window->findChild<GuideBand *>();
        QCOMPARE(band->title(), QStringLiteral("账套管理"));
        QCOMPARE(band->subtitle(),
                 QStringLiteral("你可以在这里添加新的账套。也可以对原有账套进行压缩删除等操作。"));
        QTableWidget *g = b.grid();
        QStringList headers;
        for (int c = 0; c < g->columnCount(); ++c)
            headers << g->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, QStringList({"名称", "单位名称", "路径", "创建日期", "默认"}));
        // Row 1 is the book inserted by Books, and its stored date-time shows as the date only.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("分店账套"));
        QCOMPARE(g->item(1, 1)->text(), QStringLiteral("沃拓分店"));
        QCOMPARE(g->item(1, 2)->text(), QStringLiteral("Vexadb1.vds"));
        QCOMPARE(g->item(1, 3)->text(), QStringLiteral("2026-02-03"));
        // Only the default book is ticked.
        QCOMPARE(g->item(0, 4)->checkState(), Qt::Unchecked);
        QCOMPARE(g->item(1, 4)->checkState(), Qt::Checked);
        QStringList buttons;
        for (const char *name :
             {"btnNew", "btnAdd", "btnEdit", "btnDelete", "btnCompact", "btnBackup", "btnClose"})
            buttons << child<QPushButton>(b.window.get(), name)->text();
        QCOMPARE(buttons, QStringList({"新建账套", "添加账套", "编辑账套", "删除账套", "压缩账套", "备份账套",
                                       "退出"}));
    }

    void editKeepsOneDefaultAndAsksForTheCompany_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("coName");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("storedCoName");
        QTest::addColumn<bool>("storedDefault");
        // Row 0 is not the default, so ticking it while row 1 is default is refused; row 1 can
        // stay ticked because it already is. A company of spaces counts as empty, and surrounding
        // spaces are trimmed before saving.
        QTest::newRow("a second default is refused")
            << 0 << "总店" << true << "默认只能有一个。请先去掉原先的默认"
            << "" << false;
        QTest::newRow("an empty company is refused") << 0 << "   " << false << "请填写当前单位名称！"
                                                     << "" << false;
        QTest::newRow("not default beside the default saves") << 0 << "  沃拓总店  " << false << ""
                                                              << "沃拓总店" << false;
        QTest::newRow("the default stays default") << 1 << "沃拓分店二" << true << ""
                                                   << "沃拓分店二" << true;
    }
    void editKeepsOneDefaultAndAsksForTheCompany()
    {
        QFETCH(int, row);
        QFETCH(QString, coName);
        QFETCH(bool, tick);
        QFETCH(QString, message);
        QFETCH(QString, storedCoName);
        QFETCH(bool, storedDefault);
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        b.select(row);
        // tickAfter records the box after 保存, to see a refused tick taken off.
        bool tickAfter = tick;
        QString shownName;
        bool readOnly = false;
        b.ui.answerDialog([&](QDialog &dialog) -> int {
            // The selected row's name and the read-only state of the path and creation date are
            // read before editWith fills the fields and saves.
            shownName = child<QLineEdit>(&dialog, "EdtName")->text();
            readOnly = child<QLineEdit>(&dialog, "EdtPath")->isReadOnly() &&
                       child<QLineEdit>(&dialog, "EdtCreateDate")->isReadOnly();
            const int result = editWith(coName, tick)(dialog);
            tickAfter = child<QCheckBox>(&dialog, "ChkDefault")->isChecked();
            return result;
        });
        b.click("btnEdit");
        QCOMPARE(b.ui.dialogTitles(), QStringList({"账套修改"}));
        QCOMPARE(shownName, row == 0 ? QStringLiteral("测试账套") : QStringLiteral("分店账套"));
        QVERIFY(readOnly);
        if (message.isEmpty()) {
            QVERIFY(b.ui.texts().isEmpty());
            QCOMPARE(b.stored(row).coName, storedCoName);
            QCOMPARE(b.stored(row).isDefault, storedDefault);
            QCOMPARE(b.grid()->item(row, 1)->text(), storedCoName);
        } else {
            QCOMPARE(b.ui.texts(), QStringList({message}));
            const ScriptedInteraction::Shown said = b.ui.shown.last();
            QCOMPARE(said.caption, QStringLiteral("提示"));
            QCOMPARE(said.icon, MsgIcon::Information);
            QVERIFY(!tickAfter); // the refused tick is taken off
            // A refused save leaves the fixture book's company empty and the second book still the
            // default.
            QVERIFY(b.stored(0).coName.isEmpty());
            QCOMPARE(b.stored(1).isDefault, true);
        }
        // After every case the two books are never both default.
        QCOMPARE(b.stored(0).isDefault && b.stored(1).isDefault, false);
    }

    void doubleClickEdits()
    {
        Books b;
        QVERIFY(b.f.ok());
        // The dialog is rejected; only its opening by the double-click is checked.
        b.ui.rejectDialog();
        const QRect cell = b.grid()->visualItemRect(b.grid()->item(1, 0));
        // A double-click is a press, a release and the double-click on the same cell.
        QTest::mouseClick(b.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(b.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(b.ui.dialogTitles(), QStringList({"账套修改"}));
    }

    void addBookChecksTheFileFirst_data()
    {
        QTest::addColumn<QString>("file"); // "book", "text", "newer", "listed"
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("names");
        const QStringList both = {"测试账套", "分店账套"};
        const QString ask = QStringLiteral("是否要添加当前数据库到选择列表中。");
        const QString prompt = QStringLiteral("请为数据库命名一个新的名字：");
        // answers queue after the file dialog's path: first the yes or no to adding, then the
        // name. The name is trimmed, a null name stops the add, and a name already listed after
        // trimming is refused with a message.
        QTest::newRow("a new book is listed") << "book" << QVariantList{true, QStringLiteral(" 仓库账套 ")}
                                              << QStringList{ask, prompt} << (both + QStringList{"仓库账套"});
        QTest::newRow("not added on Cancel") << "book" << QVariantList{false} << QStringList{ask} << both;
        QTest::newRow("not added without a name")
            << "book" << QVariantList{true, QVariant()} << QStringList{ask, prompt} << both;
        QTest::newRow("not added under a name the list holds")
            << "book" << QVariantList{true, QStringLiteral("分店账套 ")}
            << QStringList{ask, prompt, "账套名称“分店账套”已经在账套列表中，请换一个名称。"} << both;
        // A file that is already listed needs no answers: the window says so and selects that row.
        QTest::newRow("a listed book is found")
            << "listed" << QVariantList{} << QStringList{"当前数据库已经存在列表中。"} << both;
        QTest::newRow("not a book") << "text" << QVariantList{}
                                    << QStringList{"数据库初始化错误\r\n\r\n此文件不是有效的账套文件。"}
                                    << both;
        QTest::newRow("a newer program's book")
            << "newer" << QVariantList{}
            << QStringList{"数据库初始化错误\r\n\r\n此账套由更新版本的程序建立，请先升级本程序。"} << both;
    }
    void addBookChecksTheFileFirst()
    {
        QFETCH(QString, file);
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, names);
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        // Outside the data folder, so the list keeps its full path.
        QString path = b.f.appDir() + QStringLiteral("elsewhere/book.vds");
        QDir().mkpath(QFileInfo(path).absolutePath());
        // listed reuses the second book's path, text writes a non-book file, and book and newer
        // copy the template; newer also changes the version stored in DBVER.
        if (file == QLatin1String("listed")) {
            path = b.second;
        } else if (file == QLatin1String("text")) {
            QFile t(path);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("这不是账套");
        } else {
            QVERIFY(QFile::copy(b.f.session().templateBookPath(), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            if (file == QLatin1String("newer")) {
                Connection c(QStringLiteral("newer"));
                c.open(path);
                c.exec(QStringLiteral("UPDATE DBVER SET VerNumber = '9.9'"));
            }
        }
        // The file's bytes before the add, to show that checking or listing it never writes to it.
        const QByteArray before = bytesOf(path);
        b.select(0);
        // The first answer is the open-file dialog's choice; the others follow in the order they
        // are asked.
        b.ui.answer(path);
        for (const QVariant &a : answers)
            b.ui.answer(a);
        b.click("btnAdd");
        QCOMPARE(b.ui.failures, QStringList());
        // The first shown item is the open dialog with its .vds filter, which is why texts are
        // compared from the second one on.
        QCOMPARE(b.ui.shown.first().kind, QStringLiteral("open"));
        QCOMPARE(b.ui.shown.first().text, QStringLiteral("沃拓账套数据库文件(*.vds)"));
        QCOMPARE(b.ui.texts().mid(1), texts);
        QCOMPARE(b.names(), names);
        QVERIFY(bytesOf(path) == before);
        QVERIFY(b.programBookIntact());
        QCOMPARE(b.grid()->rowCount(), names.size());
        // After a successful add, the new row keeps its full path because it is outside the data
        // folder, is dated today, is not the default and becomes the current row.
        if (names.size() == 3) {
            const BookRow added = b.stored(2);
            QCOMPARE(added.path, path);
            QCOMPARE(added.createDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            QVERIFY(!added.isDefault);
            QCOMPARE(b.grid()->currentRow(), 2);
        }
        if (file == QLatin1String("listed"))
            QCOMPARE(b.grid()->currentRow(), 1);
    }

    void deleteAsksAndLeavesTheFile_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksAndLeavesTheFile()
    {
        QFETCH(bool, yes);
        Books b;
        QVERIFY(b.f.ok());
        b.select(1);
        // The answer to the warning that asks before deleting.
        b.ui.answer(yes);
        b.click("btnDelete");
        QCOMPARE(b.ui.texts(), QStringList({"当前操作不会删除数据库文件,是否真的要进行删除账套操作?"}));
        QCOMPARE(b.ui.shown.first().icon, MsgIcon::Warning);
        QCOMPARE(b.names(), yes ? QStringList({"测试账套"}) : QStringList({"测试账套", "分店账套"}));
        QCOMPARE(b.grid()->rowCount(), yes ? 1 : 2);
        // Either way the book's file stays on disk.
        QVERIFY(QFileInfo::exists(b.second));
    }

    void compactingAMissingFileOffersToRemoveTheEntry()
    {
        Books b;
        QVERIFY(b.f.ok());
        // The file is removed while the book stays listed; answering yes to the offer removes only
        // the list entry.
        QVERIFY(QFile::remove(b.second));
        b.select(1);
        b.ui.answer(true);
        b.click("btnCompact");
        QCOMPARE(b.ui.texts(), QStringList({"当前数据库文件不存在。要删除当前账套信息吗。"}));
        QCOMPARE(b.names(), QStringList({"测试账套"}));
    }

    void compactingAnotherBookLeavesTheProgramOnItsBook()
    {
        Books b;
        QVERIFY(b.f.ok());
        b.select(1);
        b.click("btnCompact");
        // Compacting a book the program is not on shows one success message with both sizes and
        // leaves the program's own book open.
        QCOMPARE(b.ui.texts().size(), 1);
        QVERIFY2(b.ui.lastText().startsWith(QStringLiteral("压缩成功。 压缩前后的文件大小分别为 ")),
                 qPrintable(b.ui.lastText()));
        QCOMPARE(b.ui.shown.first().icon, MsgIcon::Information);
        QVERIFY(b.programBookIntact());
    }

    // 取消 in the compaction's progress window before the copy replaces the book leaves the book's file
    // as it was and no copy beside it, and says so.
    void cancelledCompactionLeavesTheBookAsItWas()
    {
        Books b;
        QVERIFY(b.f.ok());
        const QByteArray before = bytesOf(b.second);
        const QStringList files = QDir(b.f.session().dataDir()).entryList(QDir::Files | QDir::Hidden);
        b.select(1);
        // The scripted progress window reports a cancel partway through the run.
        b.ui.cancelProgressAfter(2);
        b.click("btnCompact");
        QCOMPARE(b.ui.texts(), QStringList{QStringLiteral("压缩已取消，账套没有改变。")});
        QCOMPARE(b.ui.shown.last().icon, MsgIcon::Information);
        QCOMPARE(b.ui.progressRuns.size(), 1);
        QCOMPARE(b.ui.progressRuns.first().caption, QStringLiteral("压缩账套"));
        QVERIFY(b.ui.progressRuns.first().finished);
        QVERIFY(bytesOf(b.second) == before);
        // The data folder's listing, hidden files included, matches the one before, so no
        // temporary copy is left behind.
        QCOMPARE(QDir(b.f.session().dataDir()).entryList(QDir::Files | QDir::Hidden), files);
        // No override cursor outlives the cancelled run.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(b.programBookIntact());
    }

    void compactingABookInUseSaysWhyAndChangesNothing()
    {
        Books b;
        QVERIFY(b.f.ok());
        // Another connection opens the second book and reads from it, so the manager finds it in
        // use and refuses to compact.
        Connection desk(QStringLiteral("otherDesk"));
        desk.open(b.second);
        desk.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER"));
        const QByteArray before = bytesOf(b.second);
        b.select(1);
        b.click("btnCompact");
        QCOMPARE(b.ui.texts().size(), 1);
        QVERIFY2(b.ui.lastText().contains(QStringLiteral("正被其他程序打开使用，不能压缩")),
                 qPrintable(b.ui.lastText()));
        QCOMPARE(b.ui.shown.last().icon, MsgIcon::Warning);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(bytesOf(b.second) == before);
        QVERIFY(b.programBookIntact());
    }

    void compactingTheOpenBookReopensItForTheMainWindow()
    {
        Books b;
        QVERIFY(b.f.ok());
        // The standalone manager is dropped, so the one opened from the main window is the only
        // one.
        b.window.reset();
        TFmain main(b.f.session(), b.ui);
        main.resize(1024, 768);
        main.show();
        auto *log = qobject_cast<TFLog *>(main.openWindowByTag(windowtags::Log));
        QVERIFY(log);
        QVERIFY(log->isVisible());
        auto *books = qobject_cast<TFBook *>(main.openWindowByTag(windowtags::Book));
        QVERIFY(books);
        // The log window's row count before a row is written straight into the book.
        const int listed = log->grid()->model()->rowCount();
        // Written meanwhile by this desk: the log list shows it after the book was reopened.
        b.f.book().exec(
            QStringLiteral("INSERT INTO XLOG(Remark, Operator, WriteDate) VALUES('压缩前', 'Admin', "
                           "'2026-03-01 08:00:00')"));
        // Row 0 is the book the program is logged into.
        books->grid()->selectRow(0);
        child<QPushButton>(books, "btnCompact")->click();
        QVERIFY2(b.ui.lastText().startsWith(QStringLiteral("压缩成功。")), qPrintable(b.ui.lastText()));
        QVERIFY(b.programBookIntact());
        // After compacting, the open log window lists the row written before, one more than it
        // listed.
        QCOMPARE(log->grid()->model()->rowCount(), listed + 1);
        // The shell goes on working on the book: a list reads again, a row is written.
        log->refreshList();
        b.f.book().exec(QStringLiteral("INSERT INTO PRODVIEW(SID) VALUES('after')"));
        // Only the success message has been shown: the read and write after the reopen raised
        // none.
        QCOMPARE(b.ui.texts().size(), 1);
    }

    void backupWritesANewFileAndRefusesAnExistingOne()
    {
        Books b;
        QVERIFY(b.f.ok());
        b.select(1);
        // The chosen name has no extension; the backup adds .vds.
        const QString target = b.f.appDir() + QStringLiteral("backup");
        b.ui.answer(target);
        b.click("btnBackup");
        QCOMPARE(b.ui.shown.first().kind, QStringLiteral("save"));
        // The save dialog proposes a file named after today's date in the data folder and does not
        // confirm overwriting; an existing file is refused by the window instead, as the second
        // run shows.
        QCOMPARE(b.ui.shown.first().text,
                 QDir(b.f.session().dataDir())
                     .filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) +
                               QStringLiteral(".vds")));
        QVERIFY(!b.ui.shown.first().confirmOverwrite);
        QCOMPARE(b.ui.lastText(),
                 QStringLiteral("备份成功!\r\n备份文件：") + QDir::toNativeSeparators(target + ".vds"));
        {
            // The backup opens read-only as a book with a filled LIMITVIEW table.
            Connection copy(QStringLiteral("copy"));
            copy.openReadOnly(target + QStringLiteral(".vds"));
            QVERIFY(copy.scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW")).toInt() > 0);
        }
        const QByteArray first = bytesOf(target + QStringLiteral(".vds"));
        // A second backup to the now existing file is refused and leaves its bytes as they were.
        b.ui.answer(target + QStringLiteral(".vds"));
        b.click("btnBackup");
        QVERIFY(b.ui.lastText().contains(QStringLiteral("已经存在，备份没有进行")));
        QVERIFY(bytesOf(target + QStringLiteral(".vds")) == first);
        QVERIFY(b.programBookIntact());
    }

    void newBookIsListedAndTheProgramStaysOnItsBook()
    {
        Books b;
        QVERIFY(b.f.ok());
        // Only TFNewData is filled in, with a name and OK; any other dialog is rejected.
        b.ui.answerDialog([](QDialog &dialog) {
            auto *d = qobject_cast<TFNewData *>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            child<QLineEdit>(d, "EdtDataName")->setText(QStringLiteral("新账套"));
            child<QPushButton>(d, "BtnOk")->click();
            return d->result();
        });
        b.click("btnNew");
        QCOMPARE(b.ui.dialogTitles(), QStringList({"新建账套"}));
        QCOMPARE(b.names(), QStringList({"测试账套", "分店账套", "新账套"}));
        // Two books listed and Vexadb1.vds taken: the new one is the next free number.
        QCOMPARE(b.stored(2).path, QStringLiteral("Vexadb2.vds"));
        QCOMPARE(b.grid()->rowCount(), 3);
        QVERIFY(b.programBookIntact());
    }

    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<QString>("button");
        for (const char *name : {"btnNew", "btnAdd", "btnEdit", "btnDelete", "btnCompact"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(QString, button);
        Books b(1); // an operator without a rights string is refused every guarded action
        QVERIFY(b.f.ok());
        b.select(1);
        // The second book's bytes, to show the refused action changed nothing.
        const QByteArray before = bytesOf(b.second);
        // The button looks unavailable; run anyway (a shortcut), its action is still refused.
        QVERIFY(!child<QPushButton>(b.window.get(), button.toLatin1().constData())->isEnabled());
        const QByteArray action = "act" + button.mid(3).toLatin1(); // btnNew: actNew
        // TriggerPastGrey must report that it fired the disabled action; the guard then shows only
        // the refusal message and opens no dialog.
        QVERIFY(TriggerPastGrey(child<QAction>(b.window.get(), action.constData())));
        QCOMPARE(b.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QVERIFY(b.ui.dialogTitles().isEmpty());
        QCOMPARE(b.names(), QStringList({"测试账套", "分店账套"}));
        QVERIFY(bytesOf(b.second) == before);
    }

    void pictures()
    {
        // Pictures are only taken when the screenshot folder is set; otherwise the test is
        // skipped.
        const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR is not set");
        Books b;
        QVERIFY(b.f.ok());
        // One picture per window size, named by its width.
        for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
            b.window->resize(size);
            QCoreApplication::processEvents();
            QVERIFY(
                b.window->grab().save(QDir(dir).filePath(QStringLiteral("TFBook-%1.png").arg(size.width()))));
        }
        // The edit dialog is built directly on the second book's stored row with no parent, so it
        // can be pictured without running it modally.
        TFbookEdt edit(b.f.session(), b.ui, b.stored(1), nullptr);
        edit.show();
        QCoreApplication::processEvents();
        QVERIFY(edit.grab().save(QDir(dir).filePath(QStringLiteral("TFbookEdt.png"))));
    }
};

QTEST_MAIN(TestBookWindow)
#include "tst_book_window.moc"
