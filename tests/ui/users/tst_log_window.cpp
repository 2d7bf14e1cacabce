// The operation log window end to end, offscreen: the journal newest first with its footer, the keyword
// search, 刷新 keeping the row, 删除 and 删除全部 with their questions and rights, the column settings,
// export, the layout kept across windows, and opening it from the main menu.
#include "book_fixture.h"
#include "greyed_action.h"
#include "grid_helpers.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "data/connection.h"
#include "data/write_log.h"
#include "gridviews/column_settings_dialog.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_footer.h"
#include "gridviews/grid_model.h"
#include "users/log_window.h"
#include "users/rights.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A logged-in operator and a journal of `entries` lines, one a minute, the last the newest.
struct LogFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // Owned here so that open() can replace the window and a test can reset it to close and
    // destroy it.
    std::unique_ptr<TFLog> log;
    // ID of the logged-in operator, set by the constructor.
    int operatorId = 0;

    // Defaults to 30 entries and grade 0. On a failed fixture it returns at once, which is why
    // every test checks f.ok().
    explicit LogFixture(int entries = 30, int grade = 0)
    {
        if (!f.ok())
            return;
        operatorId = f.logInAs(QStringLiteral("Admin"), grade);
        // The journal is emptied first so that it holds only the generated lines and the counts
        // below are exact.
        f.book().exec(QStringLiteral("DELETE FROM XLOG"));
        const QStringList kinds = {QStringLiteral("增加采购单 CG%1,共 3.00 个商品"),
                                   QStringLiteral("增加销售单 XS%1,共 2.00 种商品"),
                                   QStringLiteral("登录系统")};
        const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
        for (int i = 0; i < entries; ++i) {
            // Remarks cycle through the three kinds by i % 3. The two numbered kinds get
            // 240301080000 + i, so i = 1 gives XS240301080001.
            QString remark = kinds.at(i % 3);
            if (remark.contains(QLatin1String("%1")))
                remark = remark.arg(240301080000 + i);
            // Odd entries belong to 张三 and even ones to Admin, 15 each for 30 entries. WriteDate
            // is 08:00 plus i minutes, so entry 29, at 08:29:00, is the newest.
            f.book().exec(QStringLiteral("INSERT INTO XLOG (Remark, Operator, WriteDate) VALUES (?, ?, ?)"),
                          {remark, i % 2 ? QStringLiteral("张三") : QStringLiteral("Admin"),
                           start.addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        }
    }
    TFLog &open()
    {
        // Each call builds a fresh window on the current session and drops any earlier one; the
        // helpers below read through it.
        log = std::make_unique<TFLog>(f.session(), ui);
        log->resize(1000, 600);
        log->show();
        return *log;
    }
    // Counts XLOG straight from the book, independent of the grid.
    int stored() { return f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM XLOG")).toInt(); }
    // Valid only after open().
    GridModel *model() const { return log->grid()->model(); }
    QString remarkAt(int row) const { return model()->value(row, QStringLiteral("Remark")).toString(); }
    // Finds the action by object name and triggers it, as a menu or toolbar would.
    void trigger(const char *name) { log->action(QLatin1String(name))->trigger(); }
};

} // namespace

class TestLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheJournalNewestFirst()
    {
        LogFixture l(30);
        QVERIFY2(l.f.ok(), qPrintable(l.f.error()));
        TFLog &log = l.open();
        QCOMPARE(log.windowTitle(), QStringLiteral("日志"));
        // All 30 lines are shown, with the newest, 08:29:00, at row 0.
        QCOMPARE(l.model()->rowCount(), 30);
        QCOMPARE(l.model()->value(0, QStringLiteral("WriteDate")).toString(),
                 QStringLiteral("2024-03-01 08:29:00"));
        QCOMPARE(visibleCaptions(*log.grid()), QStringList({"时间", "操作员", "操作内容"}));
        // The footer cell under the Remark column shows the row count.
        QCOMPARE(log.grid()->footer()->cellText(l.model()->columnOfField(QStringLiteral("Remark"))),
                 QStringLiteral("共30条"));
        QCOMPARE(log.searchBox()->placeholderText(), QStringLiteral("请输入查询关键字"));
        QCOMPARE(log.searchBox()->text(), QString());
        QCOMPARE(log.searchButton()->text(), QStringLiteral("查询"));
        // Read-only, several rows can be selected.
        QVERIFY(!(l.model()->index(0, 0).flags() & Qt::ItemIsEditable));
        QCOMPARE(log.grid()->tableView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QStringList bar;
        // Only named actions are collected, which skips separators with empty text.
        for (QAction *a : log.toolBar()->actions())
            if (!a->text().isEmpty())
                bar << a->text();
        QCOMPARE(bar, QStringList({"删除", "删除全部", "刷新", "导出", "设置", "退出"}));
        QVERIFY(l.ui.shown.isEmpty());
    }

    void searchFindsExactlyWhatWasTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        // Rows expect 31 when nothing filters: the 30 generated lines plus the one WriteLog adds
        // in the test.
        QTest::newRow("empty box lists everything") << "" << 31;
        QTest::newRow("blanks only list everything") << "   " << 31;
        // 销售单 appears where i % 3 == 1, that is i = 1, 4 … 28, giving ten lines.
        QTest::newRow("part of a remark") << "销售单" << 10;
        // 张三 wrote the 15 odd entries.
        QTest::newRow("an operator") << "张三" << 15;
        // The colon, percent and quote rows match only the added line, whose operator is O'Neil
        // and whose remark holds both the colon text and 100%.
        QTest::newRow("a remark with a colon") << "备注:含冒号" << 1;
        QTest::newRow("a percent sign is no wildcard") << "100%" << 1;
        QTest::newRow("a quote") << "O'Neil" << 1;
        QTest::newRow("nothing matches") << "无此内容" << 0;
    }
    void searchFindsExactlyWhatWasTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        LogFixture l(30);
        QVERIFY(l.f.ok());
        WriteLog(l.f.book(), QStringLiteral("O'Neil"), QStringLiteral("备注:含冒号 100% 完成"));
        TFLog &log = l.open();
        log.searchBox()->setText(text);
        // Return in the box runs the search, as the button does.
        QTest::keyClick(log.searchBox(), Qt::Key_Return);
        QCOMPARE(l.model()->rowCount(), rows);
        // The box text never reaches the statement.
        if (!text.trimmed().isEmpty())
            QVERIFY(!log.currentSelect().contains(text.trimmed()));
        // Clearing the box and clicking 查询 lists everything again.
        log.searchBox()->clear();
        QTest::mouseClick(log.searchButton(), Qt::LeftButton);
        QCOMPARE(l.model()->rowCount(), 31);
    }

    void aRemarkWithAColonIsStoredUnchanged()
    {
        LogFixture l(0);
        QVERIFY(l.f.ok());
        // A remark containing a colon and spaces must be shown exactly as written.
        WriteLog(l.f.book(), QStringLiteral("Admin"), QStringLiteral("删除采购单 CG240301: 测试"));
        l.open();
        QCOMPARE(l.remarkAt(0), QStringLiteral("删除采购单 CG240301: 测试"));
    }

    void refreshKeepsTheCurrentRow()
    {
        LogFixture l(30);
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        // Row 5 is made current and its key kept. A line dated the next day becomes the newest, so
        // after 刷新 the same key sits at row 6.
        log.grid()->setCurrentRow(5);
        const QVariant key = log.grid()->currentKey();
        l.f.book().exec(QStringLiteral("INSERT INTO XLOG (Remark, Operator, WriteDate) VALUES ('新的', "
                                       "'Admin', '2024-03-02 00:00:00')"));
        l.trigger("actRefresh");
        QCOMPARE(l.model()->rowCount(), 31);
        QCOMPARE(log.grid()->currentKey(), key);
        QCOMPARE(log.grid()->currentRow(), 6);
        QCOMPARE(l.remarkAt(0), QStringLiteral("新的"));
    }

    void deleteAsksThenDeletesTheSelectedEntries()
    {
        LogFixture l(30);
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        // Row 0 is current and row 2 is added to the selection, which gives two keys.
        log.grid()->setCurrentRow(0);
        QItemSelectionModel *selection = log.grid()->tableView()->selectionModel();
        selection->select(l.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QVariantList keys = log.grid()->selectedKeys();
        QCOMPARE(keys.size(), 2);

        // Answering no to the question leaves all 30 lines.
        l.ui.answer(false);
        l.trigger("actDelete");
        QCOMPARE(l.ui.lastText(), QStringLiteral("你确信要删除所有选中记录吗？此操作不可恢复!"));
        QCOMPARE(l.stored(), 30);

        l.ui.answer(true);
        // Answering yes deletes exactly the two keys, and both the grid and the footer follow at
        // 28.
        l.trigger("actDelete");
        QCOMPARE(l.stored(), 28);
        for (const QVariant &key : keys)
            QVERIFY(l.f.book().isEmpty(QStringLiteral("SELECT ID FROM XLOG WHERE ID = ?"), {key}));
        QCOMPARE(l.model()->rowCount(), 28);
        QCOMPARE(log.grid()->footer()->cellText(l.model()->columnOfField(QStringLiteral("Remark"))),
                 QStringLiteral("共28条"));

        // One row: the single-record question.
        log.grid()->setCurrentRow(0);
        l.ui.answer(true);
        l.trigger("actDelete");
        QCOMPARE(l.ui.lastText(), QStringLiteral("你确信要删除记录吗？此操作不可恢复!"));
        QCOMPARE(l.stored(), 27);
        QVERIFY(l.ui.failures.isEmpty());
    }

    void deleteAllEmptiesTheJournalAndDisablesBothDeletes()
    {
        LogFixture l(30);
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        l.ui.answer(false);
        // The question is a yes/no warning. Answering no keeps every line and both delete actions.
        l.trigger("actDeleteAll");
        QCOMPARE(l.ui.shown.last().kind, QStringLiteral("yesno"));
        QCOMPARE(l.ui.lastText(), QStringLiteral("操作记录删除后不可恢复，确信要执行吗？"));
        QCOMPARE(l.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(l.ui.shown.last().icon, MsgIcon::Warning);
        QCOMPARE(l.stored(), 30);
        QVERIFY(log.action(QStringLiteral("actDelete"))->isEnabled());

        l.ui.answer(true);
        // After yes the journal is empty, and both delete actions are off for this window.
        l.trigger("actDeleteAll");
        QCOMPARE(l.stored(), 0);
        QCOMPARE(l.model()->rowCount(), 0);
        QVERIFY(!log.action(QStringLiteral("actDelete"))->isEnabled());
        QVERIFY(!log.action(QStringLiteral("actDeleteAll"))->isEnabled());

        // New entries show after 刷新; the delete actions stay off for this window.
        WriteLog(l.f.book(), QStringLiteral("Admin"), QStringLiteral("登录系统"));
        l.trigger("actRefresh");
        QCOMPARE(l.model()->rowCount(), 1);
        QTest::mouseClick(log.searchButton(), Qt::LeftButton);
        QCOMPARE(l.model()->rowCount(), 1);
        QVERIFY(!log.action(QStringLiteral("actDelete"))->isEnabled());
        QVERIFY(!log.action(QStringLiteral("actDeleteAll"))->isEnabled());
        // Two messages in all, the two questions; neither 刷新 nor the search asked anything.
        QCOMPARE(l.ui.shown.size(), 2);

        // A new window has them again.
        TFLog again(l.f.session(), l.ui);
        QVERIFY(again.action(QStringLiteral("actDelete"))->isEnabled());
    }

    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("删除") << "actDelete";
        QTest::newRow("删除全部") << "actDeleteAll";
        QTest::newRow("刷新") << "actRefresh";
        QTest::newRow("设置表格") << "actSetGrid";
        QTest::newRow("设置查询") << "actSetSeach";
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(QString, action);
        LogFixture l(5, 1); // an operator without a rights string is refused every guarded action
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        log.grid()->setCurrentRow(0);
        // It looks unavailable; run anyway (a shortcut), it is still refused.
        QVERIFY(TriggerPastGrey(log.action(action)));
        QCOMPARE(l.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(l.ui.shown.last().caption, QStringLiteral("提示"));
        // Nothing was deleted and no dialog was opened.
        QCOMPARE(l.stored(), 5);
        QVERIFY(l.ui.dialogTitles().isEmpty());
    }

    void settingsOpenTheColumnSettingsOfTheLog()
    {
        LogFixture l(3);
        QVERIFY(l.f.ok());
        l.open();
        QList<std::pair<ColumnSettingsMode, QString>> opened;
        // Records the mode and grid key of each TFSet and returns 0, closing it unchanged. One
        // answer is queued per dialog, so two are queued here.
        const auto note = [&](QDialog &dialog) {
            auto *set = qobject_cast<TFSet *>(&dialog);
            if (set)
                opened.append({set->mode(), set->gridKey()});
            return 0;
        };
        l.ui.answerDialog(note);
        l.ui.answerDialog(note);
        l.trigger("actSetGrid");
        l.trigger("actSetSeach");
        QCOMPARE(opened.size(), 2);
        // Both settings dialogs use the XLOG grid key, one in Grid mode and one in Search mode.
        QCOMPARE(opened.at(0), std::make_pair(ColumnSettingsMode::Grid, QStringLiteral("XLOG")));
        QCOMPARE(opened.at(1), std::make_pair(ColumnSettingsMode::Search, QStringLiteral("XLOG")));
    }

    void exportWritesEveryEntry()
    {
        LogFixture l(300);
        QVERIFY(l.f.ok());
        l.open();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("日志.html"));
        // The queued answer supplies the path that the save dialog returns.
        l.ui.answer(file);
        l.trigger("actExport");
        // An existing file is replaced only after Qt's usual question.
        QCOMPARE(l.ui.shown.first().kind, QStringLiteral("save"));
        QVERIFY(l.ui.shown.first().confirmOverwrite);
        QFile html(file);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        // 300 entries give 300 data rows plus one header row, 301 <tr> in all.
        QCOMPARE(text.count(QStringLiteral("<tr>")), 301);
        QVERIFY(text.contains(QStringLiteral("<th>时间</th><th>操作员</th><th>操作内容</th>")));
    }

    void columnLayoutOutlivesTheWindow()
    {
        LogFixture l(5);
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        const int remark = l.model()->columnOfField(QStringLiteral("Remark"));
        const int op = l.model()->columnOfField(QStringLiteral("Operator"));
        QHeaderView *header = log.grid()->tableView()->horizontalHeader();
        // Remark is widened to 420 and Operator moved to the front. The window is then closed and
        // destroyed so that the layout is written.
        header->resizeSection(remark, 420);
        header->moveSection(header->visualIndex(op), 0);
        log.close();
        l.log.reset();
        // The width is stored in VIEWCFG under table XLOG and field Remark.
        QCOMPARE(
            l.f.book()
                .scalar(QStringLiteral(
                    "SELECT DisplayWidth FROM VIEWCFG WHERE TableName = 'XLOG' AND OldFieldName = 'Remark'"))
                .toInt(),
            420);

        TFLog &again = l.open();
        // A new window on the same book restores both the column order and the width.
        QCOMPARE(visibleCaptions(*again.grid()), QStringList({"操作员", "时间", "操作内容"}));
        QCOMPARE(again.grid()->tableView()->columnWidth(
                     again.grid()->model()->columnOfField(QStringLiteral("Remark"))),
                 420);
    }

    void opensFromTheMainMenu()
    {
        LogFixture l(4);
        QVERIFY(l.f.ok());
        TFmain main(l.f.session(), l.ui);
        main.show();
        // The menu action must exist and be enabled for the grade-0 Admin.
        QAction *menu = main.action(QStringLiteral("actMLog"));
        QVERIFY(menu);
        QVERIFY(menu->isEnabled());
        menu->trigger();
        // The child window registered as 118 is a TFLog listing the four fixture lines.
        auto *log = qobject_cast<TFLog *>(main.childWindow(118));
        QVERIFY(log);
        QCOMPARE(log->grid()->model()->rowCount(), 4);
        // Opened again, the same window comes forward.
        menu->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2); // the navigation page and the log
        QVERIFY(l.ui.failures.isEmpty());
    }

    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        // Skipped unless a folder is named, so ordinary runs write no files.
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        LogFixture l(50);
        QVERIFY(l.f.ok());
        TFLog &log = l.open();
        log.resize(1000, 640);
        log.grid()->setCurrentRow(3);
        // A short wait lets the window paint before the grab.
        QTest::qWait(50);
        QDir().mkpath(folder);
        QVERIFY(log.grab().save(QDir(folder).filePath(QStringLiteral("log_window.png"))));
    }
};

// Expands to a main that creates the QApplication and runs every private slot of the class in
// turn.
QTEST_MAIN(TestLogWindow)
#include "tst_log_window.moc"
