// The column settings dialog: its three modes, ticks written when the row changes or on 保存, dropped
// on 退出, and 全选 / 清空 on every row of the key with their warnings.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "data/connection.h"
#include "gridviews/column_settings_dialog.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_model.h"
#include "gridviews/grid_queries.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Registering ColumnSettingsMode as a metatype lets threeModes_data add a column of that type and
// QFETCH read it back.
Q_DECLARE_METATYPE(quorlin::ColumnSettingsMode)

namespace {

// Each test gets a fresh BookFixture, and a TFSet dialog that is shown with the mode set before
// the grid key.
struct SetFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // The dialog is created only when the book opened, so tests must check f.ok() before using it.
    std::unique_ptr<TFSet> dialog;

    SetFixture(const QString &key, ColumnSettingsMode mode)
    {
        if (!f.ok())
            return;
        dialog = std::make_unique<TFSet>(f.session(), ui);
        dialog->setMode(mode);
        dialog->setGridKey(key);
        dialog->show();
    }
    // Reads one flag column of the VIEWCFG row for the key and field. The column name is spliced
    // in with arg because a column name cannot be a bound parameter; a missing row reads as 0.
    int flag(const QString &column, const QString &key, const QString &field)
    {
        return f.book()
            .scalar(
                QStringLiteral("SELECT %1 FROM VIEWCFG WHERE TableName = ? AND OldFieldName = ?").arg(column),
                {key, field})
            .toInt();
    }
    // Returns the dialog row showing the field, or -1 when the dialog does not offer it.
    // selectAllInGridModeHidesEveryOfferedColumn relies on -1 for a row switched off by IsHide.
    int rowOf(const QString &field) const
    {
        for (int r = 0; r < dialog->rows().size(); ++r)
            if (dialog->rows().at(r).oldFieldName == field)
                return r;
        return -1;
    }
};

// XLOG is the key whose Operator and Remark rows the tick tests change; PRODUCT is checked only
// for its layout in threeModes.
const QString kLog = QStringLiteral("XLOG");
const QString kProduct = QStringLiteral("PRODUCT");

} // namespace

class TestColumnSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each mode has its own title, tick caption and VIEWCFG flag. Mode 7 matches no known mode and
    // falls back to the grid mode's texts and flag.
    void threeModes_data()
    {
        QTest::addColumn<ColumnSettingsMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("flag");
        QTest::newRow("grid") << ColumnSettingsMode::Grid << "表格设置"
                              << "是否隐藏" << int(ViewFlag::Display);
        QTest::newRow("search") << ColumnSettingsMode::Search << "查找设置"
                                << "是否查找" << int(ViewFlag::Seach);
        QTest::newRow("add similar") << ColumnSettingsMode::AddSimilar << "添加类似设置"
                                     << "是否保留" << int(ViewFlag::Again);
        QTest::newRow("unknown mode is the grid mode") << static_cast<ColumnSettingsMode>(7) << "表格设置"
                                                       << "是否隐藏" << int(ViewFlag::Display);
    }
    void threeModes()
    {
        QFETCH(ColumnSettingsMode, mode);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(int, flag);
        SetFixture s(kProduct, mode);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        QCOMPARE(s.dialog->windowTitle(), title);
        QTableWidget *grid = s.dialog->grid();
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("字段名称"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), caption);
        // LoadSettingsRows gives the rows expected for the mode's flag, in the order the dialog
        // must list them.
        const QList<FieldConfig> expected = LoadSettingsRows(s.f.book(), kProduct, ViewFlag(flag));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(grid->rowCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(grid->item(r, 0)->text(), expected.at(r).displayName);
            // The tick is compared with the field that belongs to the flag in use: isDisplay,
            // isSeach or isAgain.
            const bool ticked = flag == int(ViewFlag::Display) ? expected.at(r).isDisplay
                                : flag == int(ViewFlag::Seach) ? expected.at(r).isSeach
                                                               : expected.at(r).isAgain;
            QCOMPARE(s.dialog->isTicked(r), ticked);
            // Only the tick column is editable; the field name column is not.
            QVERIFY(!(grid->item(r, 0)->flags() & Qt::ItemIsEditable));
        }
        QStringList actions;
        for (const char *name : {"actSave", "actSelectAll", "actClearAll", "actClose"})
            actions << s.dialog->action(QLatin1String(name))->text();
        // The four actions are looked up by object name and must carry these captions in this
        // order.
        QCOMPARE(actions, QStringList({"保存", "全选", "清空", "退出"}));
    }

    void tickIsWrittenWhenTheRowChangesAndOnSave()
    {
        // Search mode writes IsSeach, and Operator starts out with it set to 1.
        SetFixture s(kLog, ColumnSettingsMode::Search);
        QVERIFY(s.f.ok());
        const int op = s.rowOf(QStringLiteral("Operator"));
        const int remark = s.rowOf(QStringLiteral("Remark"));
        QVERIFY(op >= 0 && remark >= 0);
        QCOMPARE(s.flag(QStringLiteral("IsSeach"), kLog, QStringLiteral("Operator")), 1);
        s.dialog->setTicked(op, false);
        QCOMPARE(s.flag(QStringLiteral("IsSeach"), kLog, QStringLiteral("Operator")), 1); // still pending
        // Making another row current writes the pending tick of the row that was left.
        s.dialog->grid()->setCurrentCell(remark, 0);
        QCOMPARE(s.flag(QStringLiteral("IsSeach"), kLog, QStringLiteral("Operator")), 0);

        s.dialog->setTicked(remark, false);
        QCOMPARE(s.flag(QStringLiteral("IsSeach"), kLog, QStringLiteral("Remark")), 1);
        s.dialog->action(QStringLiteral("actSave"))->trigger();
        QCOMPARE(s.flag(QStringLiteral("IsSeach"), kLog, QStringLiteral("Remark")), 0);
        // 保存 writes the last pending tick and accepts the dialog, with no message shown.
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QVERIFY(s.ui.shown.isEmpty());
    }

    void exitDropsTheTickStillPending()
    {
        SetFixture s(kLog, ColumnSettingsMode::Grid);
        QVERIFY(s.f.ok());
        const int remark = s.rowOf(QStringLiteral("Remark"));
        // The tick on Remark is never written, because the current row does not change before 退出.
        s.dialog->setTicked(remark, true);
        s.dialog->action(QStringLiteral("actClose"))->trigger();
        QCOMPARE(s.flag(QStringLiteral("IsDisplay"), kLog, QStringLiteral("Remark")), 0);
        // 退出 rejects the dialog.
        QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
    }

    void selectAllInGridModeHidesEveryOfferedColumn()
    {
        SetFixture s(kLog, ColumnSettingsMode::Grid);
        QVERIFY(s.f.ok());
        // A switched-off row is not offered, and still gets the flag.
        s.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET IsHide = 1 WHERE TableName = ? AND OldFieldName = 'Operator'"),
            {kLog});
        // reload makes the dialog read VIEWCFG again, so the Operator row, now switched off, drops
        // out of the list.
        s.dialog->reload();
        QCOMPARE(s.rowOf(QStringLiteral("Operator")), -1);
        s.dialog->action(QStringLiteral("actSelectAll"))->trigger();
        // 全选 in grid mode shows exactly one information message, captioned 提示, warning that
        // nothing would be displayed.
        QCOMPARE(s.ui.shown.size(), 1);
        QCOMPARE(s.ui.lastText(), QStringLiteral("请至少保留一项显示内容。不然会没有显示内容!"));
        QCOMPARE(s.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Information);
        for (int r = 0; r < s.dialog->grid()->rowCount(); ++r)
            QVERIFY(s.dialog->isTicked(r));
        QCOMPARE(s.flag(QStringLiteral("IsDisplay"), kLog, QStringLiteral("Operator")), 1);
        QCOMPARE(s.flag(QStringLiteral("IsDisplay"), kLog, QStringLiteral("ID")), 0); // hidden-display stays

        // The grid then keeps only its hidden key column.
        DataGrid grid(s.f.session(), s.ui);
        // CreateGridColumns returns the key column's index. With every offered field hidden, the
        // model keeps only that one column, and it is hidden.
        const int key = grid.CreateGridColumns(kLog);
        QCOMPARE(grid.model()->columnCount(), 1);
        QVERIFY(grid.tableView()->isColumnHidden(key));

        // 清空 in the grid mode warns about nothing.
        s.dialog->action(QStringLiteral("actClearAll"))->trigger();
        // The message count is still 1 after 清空, so 清空 in grid mode added no warning.
        QCOMPARE(s.ui.shown.size(), 1);
        // 清空 in grid mode writes IsDisplay 0 on the rows it clears.
        QCOMPARE(s.flag(QStringLiteral("IsDisplay"), kLog, QStringLiteral("Remark")), 0);
    }

    void clearAllInSearchModeLeavesNothingToSearch()
    {
        SetFixture s(kLog, ColumnSettingsMode::Search);
        QVERIFY(s.f.ok());
        // 清空 in search mode shows one warning that nothing could be found.
        s.dialog->action(QStringLiteral("actClearAll"))->trigger();
        QCOMPARE(s.ui.texts(), QStringList({"请至少保留一项显示内容。不然会搜索不到任何内容!"}));
        for (int r = 0; r < s.dialog->grid()->rowCount(); ++r)
            QVERIFY(!s.dialog->isTicked(r));
        // With no field searchable, the search condition built for "abc" is "(1 = 0)", which
        // matches no row.
        QCOMPARE(GetSeachWhere(s.f.book(), kLog, QStringLiteral("abc")).sql, QStringLiteral("(1 = 0)"));
        // 全选 in the search mode warns about nothing.
        s.dialog->action(QStringLiteral("actSelectAll"))->trigger();
        QCOMPARE(s.ui.shown.size(), 1);
        // After 全选, Remark is searchable again and appears in the condition.
        QVERIFY(
            GetSeachWhere(s.f.book(), kLog, QStringLiteral("abc")).sql.contains(QStringLiteral("Remark")));
    }

    // A key that has no VIEWCFG rows shows an empty list. 全选 on it changes no IsDisplay value
    // anywhere, since the sum over the whole table is unchanged.
    void keyWithoutRowsShowsAnEmptyList()
    {
        SetFixture s(QStringLiteral("NOROWS"), ColumnSettingsMode::Grid);
        QVERIFY(s.f.ok());
        QCOMPARE(s.dialog->grid()->rowCount(), 0);
        const int before = s.f.book().scalar(QStringLiteral("SELECT SUM(IsDisplay) FROM VIEWCFG")).toInt();
        s.dialog->action(QStringLiteral("actSelectAll"))->trigger();
        QCOMPARE(s.dialog->grid()->rowCount(), 0);
        QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT SUM(IsDisplay) FROM VIEWCFG")).toInt(), before);
    }
};

QTEST_MAIN(TestColumnSettings)
#include "tst_column_settings.moc"
