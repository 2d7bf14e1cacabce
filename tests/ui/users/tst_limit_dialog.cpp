/*
 * Drives the rights dialog TFLimit offscreen against a BookFixture book. It checks the dialog's
 * labels and its two-level grid of headings and ticks. Each tick or button writes straight through
 * to the LIMITVIEW catalogue, while only BtnSave stores the rights string in SYSLIMIT. Each test
 * builds a fresh fixture, adds an operator and passes a ScriptedInteraction, whose shown list lets
 * a test prove that no message box appeared. The helpers read the book directly rather than
 * through the dialog, so a comparison fails if either the grid or the stored data drifts. The last
 * two tests cover EditRights and GuardAction, and show the logged-in operator's rights coming back
 * after the dialog closes.
 */
#include "base/notice.h"
#include "base/rights_guard.h"
#include "book_fixture.h"
#include "rights_catalogue.h"
#include "scripted_interaction.h"
#include "users/limit_dialog.h"
#include "users/rights.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestLimitDialog : public QObject
{
    Q_OBJECT

private:
    // Looks a button up by object name. qFatal stops the whole run and names the button, so a
    // renamed button is reported plainly instead of failing on a null pointer in the click that
    // follows.
    static QPushButton *button(QWidget *w, const char *name)
    {
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
        if (!b)
            qFatal("missing button %s", name);
        return b;
    }
    // The catalogue's current rights string as BuildRightsString builds it from the book; tests
    // compare it whole against the patterns RightsCatalogue gives.
    static QString flags(Connection &book) { return BuildRightsString(book); }
    // A row counts as allowed when its IsLimit is non-zero; reading the table instead of the tick
    // proves that a change reached the book.
    static bool allowed(Connection &book, int id)
    {
        return book.scalar(QStringLiteral("SELECT IsLimit FROM LIMITVIEW WHERE ID = ?"), {id}).toInt() != 0;
    }
    // The tick items of the grid, in display order.
    static QList<QStandardItem *> ticks(TFLimit &dlg)
    {
        QList<QStandardItem *> all;
        QStandardItemModel *m = dlg.rightsModel();
        // Top-level items are the headings in column 0. Each heading's children carry the name in
        // column 0 and the tick in column 1, so only column 1 of every child is collected.
        for (int h = 0; h < m->rowCount(); ++h) {
            QStandardItem *heading = m->item(h, 0);
            for (int r = 0; r < heading->rowCount(); ++r)
                all << heading->child(r, 1);
        }
        return all;
    }
    // Finds the tick whose RowIdRole holds the given LIMITVIEW ID, searching only the group now
    // shown; it returns nullptr when the row belongs to another group.
    static QStandardItem *tickOf(TFLimit &dlg, int rowId)
    {
        for (QStandardItem *t : ticks(dlg)) {
            if (t->data(TFLimit::RowIdRole).toInt() == rowId)
                return t;
        }
        return nullptr;
    }
    // The rights string stored for the operator, which only BtnSave writes.
    static QString storedDoc(Connection &book, int operatorId)
    {
        return book.scalar(QStringLiteral("SELECT LimitDoc FROM SYSLIMIT WHERE OperatorID = ?"), {operatorId})
            .toString();
    }

private slots:
    // Frees every notice after each test, so TFMsg::openNotices in one test never counts another
    // test's notices.
    void cleanup() { TFMsg::freeAll(); }

    void opensOnTheEditedOperator()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        // Setting AllTaxis to 500 - ID gives ID 3 the value 497, so every row is out of step. The
        // count further down is zero only if opening the dialog renumbered the whole view by ID.
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET AllTaxis = 500 - ID")); // out of order
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("权限管理"));
        QCOMPARE(dlg.title(), QStringLiteral("当前修改的用户是：张三"));
        // The subtitle is the hint text with each CRLF turned into LF.
        QCOMPARE(dlg.subtitle(),
                 QString(TFLimit::hintText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(TFLimit::hintText().startsWith(
            QStringLiteral("先选中左边权限对象的内容,再对右边的权限进行操作。\r\n")));
        // Renumbered by ID, then loaded for the clerk, who has no rights string: nothing allowed.
        QCOMPARE(
            f.book().scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW WHERE AllTaxis <> ID")).toInt(),
            0);
        const RightsCatalogue catalogue(f.book());
        // The clerk has no SYSLIMIT row, so loading leaves every position at '0'.
        QCOMPARE(flags(f.book()), catalogue.flags(u'0'));

        auto *groups = dlg.findChild<QTreeWidget *>(QStringLiteral("TreeGroup"));
        // Twenty-two groups are listed. The first entry is group 1, which is the one current on
        // opening.
        QCOMPARE(groups->topLevelItemCount(), 22);
        QCOMPARE(groups->topLevelItem(0)->text(0), QStringLiteral("商品"));
        QCOMPARE(dlg.currentGroup(), 1);

        QStandardItemModel *m = dlg.rightsModel();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("授权否"));
        QStringList headings;
        for (int h = 0; h < m->rowCount(); ++h) {
            headings << m->item(h, 0)->text();
            // Every heading must be expanded on opening, not only the first.
            QVERIFY(dlg.rightsView()->isExpanded(m->index(h, 0)));
        }
        QCOMPARE(headings, (QStringList{QStringLiteral("窗口"), QStringLiteral("操作"),
                                        QStringLiteral("打印"), QStringLiteral("分组")}));
        QCOMPARE(m->item(1, 0)->rowCount(), 8); // 操作: positions 2-4, 6-9 and 11, in that order
        QCOMPARE(m->item(1, 0)->child(3, 0)->text(), QStringLiteral("刷新"));
        const QList<QStandardItem *> all = ticks(dlg);
        // There is one tick per catalogue row of group 1, and every tick is checkable and
        // unchecked.
        QCOMPARE(all.size(), catalogue.groupSize(1));
        for (QStandardItem *t : all) {
            QCOMPARE(t->checkState(), Qt::Unchecked);
            QVERIFY(t->isCheckable());
        }
        // Name cells are read-only; only the tick column changes data.
        QVERIFY(!m->item(0, 0)->child(0, 0)->isEditable());
        QCOMPARE(m->item(0, 0)->child(0, 0)->text(), QStringLiteral("打开商品"));

        // Selecting group 22 rebuilds the grid with its single row, whose TagRole is 5800.
        dlg.selectGroup(22);
        QCOMPARE(dlg.currentGroup(), 22);
        QCOMPARE(ticks(dlg).size(), 1);
        QCOMPARE(ticks(dlg).first()->data(TFLimit::TagRole).toInt(), 5800);
        // Neither loading nor switching groups showed a message.
        QVERIFY(ui.shown.isEmpty());
    }

    void ticksWriteTheCatalogue()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        QStandardItem *edit = tickOf(dlg, 3); // 商品 / 编辑
        QVERIFY(edit);
        // Setting the check state alone, with no button, writes IsLimit for ID 3. ID 2 stays
        // refused, which shows that only that row changed.
        edit->setCheckState(Qt::Checked);
        QVERIFY(allowed(f.book(), 3));
        QVERIFY(!allowed(f.book(), 2));
        tickOf(dlg, 3)->setCheckState(Qt::Unchecked);
        QVERIFY(!allowed(f.book(), 3));

        // A click in the middle of the cell ticks it, as the user does it.
        dlg.show();
        QTreeView *view = dlg.rightsView();
        // visualRect needs the dialog shown. A click at the cell's centre must toggle the tick,
        // and a second click toggles it back.
        const QModelIndex cell = tickOf(dlg, 6)->index();
        const QRect r = view->visualRect(cell);
        QVERIFY(r.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(allowed(f.book(), 6));
        QCOMPARE(tickOf(dlg, 6)->checkState(), Qt::Checked);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(!allowed(f.book(), 6));
        // A click beside the tick leaves it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 2, r.center().y()));
        // The point two pixels in from the cell's left edge counts as beside the tick, so ID 6
        // stays refused.
        QVERIFY(!allowed(f.book(), 6));
    }

    void buttonsChangeTheCatalogue()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        dlg.show();
        dlg.selectGroup(2); // 供应商: IDs 19..29
        // A column-0 cell of ID 22 is made current, so the test can check that the buttons rebuild
        // the grid and land on the same row again.
        const QModelIndex someRow = tickOf(dlg, 22)->index().siblingAtColumn(0);
        dlg.rightsView()->setCurrentIndex(someRow);

        const RightsCatalogue catalogue(f.book());
        // Select all changes only group 2. The whole string must equal the catalogue's group-2
        // pattern with '1' inside and '0' outside, so any change to another group fails.
        button(&dlg, "BtnSelectAll")->click();
        QCOMPARE(flags(f.book()), catalogue.groupFlags(2, u'1', u'0'));
        for (QStandardItem *t : ticks(dlg))
            QCOMPARE(t->checkState(), Qt::Checked);
        // The grid is reopened on the same row, with its groups expanded.
        QCOMPARE(dlg.rightsView()->currentIndex().siblingAtColumn(1).data(TFLimit::RowIdRole).toInt(), 22);
        for (int h = 0; h < dlg.rightsModel()->rowCount(); ++h)
            QVERIFY(dlg.rightsView()->isExpanded(dlg.rightsModel()->index(h, 0)));

        // Grant all sets every row of the catalogue, in all groups, to '1'.
        button(&dlg, "BtnGrantAll")->click();
        QCOMPARE(flags(f.book()), catalogue.flags(u'1'));
        // Clear all, run after grant all, zeroes only group 2 and leaves the other groups at '1'.
        // This proves that it too is limited to the current group.
        button(&dlg, "BtnClearAll")->click();
        QCOMPARE(flags(f.book()), catalogue.groupFlags(2, u'0', u'1'));
        for (QStandardItem *t : ticks(dlg))
            QCOMPARE(t->checkState(), Qt::Unchecked);
        // Revoke all returns every position to '0', the state the clerk started in.
        button(&dlg, "BtnRevokeAll")->click();
        QCOMPARE(flags(f.book()), catalogue.flags(u'0'));
        QVERIFY(ui.shown.isEmpty());

        const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        // The screenshot is taken only when the environment names a folder. Three ticks of group 1
        // are set first so the picture shows a mix.
        if (!dir.isEmpty()) {
            dlg.selectGroup(1);
            tickOf(dlg, 1)->setCheckState(Qt::Checked);
            tickOf(dlg, 2)->setCheckState(Qt::Checked);
            tickOf(dlg, 5)->setCheckState(Qt::Checked);
            QCoreApplication::processEvents();
            dlg.grab().save(dir + QStringLiteral("/TFLimit.png"));
        }
    }

    void saveStoresTheStringAndConfirms()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        dlg.show();
        button(&dlg, "BtnSelectAll")->click(); // the rights of the product window
        // Unticking ID 4 clears character 3 of the string: positions are zero-based and the view
        // is numbered by ID, so ID 4 maps to index 3.
        tickOf(dlg, 4)->setCheckState(Qt::Unchecked);
        // Saving accepts and hides the dialog. It opens one success notice at the bottom edge for
        // four seconds and shows no message box.
        button(&dlg, "BtnSave")->click();
        QString expected = RightsCatalogue(f.book()).groupFlags(1, u'1', u'0');
        expected[3] = u'0';
        QCOMPARE(storedDoc(f.book(), clerk), expected);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        const QList<TFMsg *> notices = TFMsg::openNotices();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first()->text(), QStringLiteral("成功修改并保存!"));
        QCOMPARE(notices.first()->kind(), notice::Success);
        QCOMPARE(notices.first()->edge(), notice::EdgeBottom);
        QCOMPARE(notices.first()->displaySeconds(), 4);
        QVERIFY(ui.shown.isEmpty());

        // The saved string is what the next load gives him.
        SetAllRights(f.book(), true);
        LoadOperatorRights(f.book(), clerk);
        QCOMPARE(flags(f.book()), expected);
    }

    void administratorShowsEverythingTickedAndSavesOnes()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Grade 0 makes this operator an administrator. The dialog ignores his stored '000' and
        // ticks every row.
        const int admin = f.addOperator(QStringLiteral("老板"), QString(), 0);
        f.book().exec(QStringLiteral("INSERT INTO SYSLIMIT (OperatorID, LimitDoc) VALUES (?, '000')"),
                      {admin});
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, admin, QStringLiteral("老板"));
        for (QStandardItem *t : ticks(dlg))
            QCOMPARE(t->checkState(), Qt::Checked);
        button(&dlg, "BtnSave")->click();
        // Saving stores all ones and replaces his one SYSLIMIT row instead of adding a second.
        QCOMPARE(storedDoc(f.book(), admin), RightsCatalogue(f.book()).flags(u'1'));
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT")).toInt(), 1);
    }

    void closeSavesNothing()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        dlg.show();
        // Grant all only touches LIMITVIEW. BtnClose rejects, and nothing reaches SYSLIMIT, nor is
        // any notice opened.
        button(&dlg, "BtnGrantAll")->click();
        button(&dlg, "BtnClose")->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT")).toInt(), 0);
        QVERIFY(TFMsg::openNotices().isEmpty());
    }

    void failedSaveSaysSoAndStaysOpen()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("张三"), QString(), 2);
        ScriptedInteraction ui;
        TFLimit dlg(f.session(), ui, clerk, QStringLiteral("张三"));
        dlg.show();
        // Dropping SYSLIMIT after the dialog has loaded makes only the save fail. The error box
        // appears, the dialog stays open and no success notice is opened.
        f.book().exec(QStringLiteral("DROP TABLE SYSLIMIT"));
        button(&dlg, "BtnSave")->click();
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY(ui.lastText().startsWith(QStringLiteral("权限保存失败，请重试。")));
        QCOMPARE(ui.shown.last().icon, MsgIcon::Error);
        QVERIFY(dlg.isVisible());
        QVERIFY(TFMsg::openNotices().isEmpty());
    }

    void editRightsGivesTheLoggedInOperatorHisRightsBack()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        const int boss = f.addOperator(QStringLiteral("主管"), QString(), 1);
        const RightsCatalogue catalogue(f.book());
        // The supervisor, grade 1, gets an all-ones string and logs in with it, so guarded actions
        // 5011 and 110 pass for him.
        f.book().exec(QStringLiteral("INSERT INTO SYSLIMIT (OperatorID, LimitDoc) VALUES (?, ?)"),
                      {boss, catalogue.flags(u'1')});
        f.session().values.operatorId = boss;
        ApplyLoginRights(f.session());
        ScriptedInteraction ui;
        QVERIFY(GuardAction(f.session(), ui, 5011));

        bool clerkWhileOpen = false;
        // The scripted interaction runs this callback in place of each modal dialog. Any dialog
        // other than TFLimit is accepted; TFLimit is sampled and then closed with BtnClose.
        ui.answerDialog([&](QDialog &dialog) {
            auto *dlg = qobject_cast<TFLimit *>(&dialog);
            if (!dlg)
                return int(QDialog::Accepted);
            dlg->show();
            // While it is open the catalogue describes the clerk.
            clerkWhileOpen = IsActionRefused(f.book(), 110);
            button(dlg, "BtnClose")->click();
            return dlg->result();
        });
        // EditRights returns the dialog's result, Rejected after BtnClose. Afterwards the string
        // is the supervisor's all ones again, and 110 passes with no message.
        QCOMPARE(TFLimit::EditRights(f.session(), ui, clerk, QStringLiteral("店员")), int(QDialog::Rejected));
        QCOMPARE(ui.dialogTitles(), QStringList{QStringLiteral("权限管理")});
        QVERIFY(clerkWhileOpen);
        QCOMPARE(flags(f.book()), catalogue.flags(u'1'));
        QVERIFY(GuardAction(f.session(), ui, 110));
        QVERIFY(ui.texts().isEmpty());
    }

    void guardRefusesAndSaysWhy()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        f.session().values.operatorId = clerk;
        // The clerk, grade 2 with no rights string, logs in; ApplyLoginRights also sets hideCost
        // for him.
        ApplyLoginRights(f.session());
        QVERIFY(f.session().hideCost);
        ScriptedInteraction ui;
        // A refused action returns false and shows one warning captioned 提示.
        QVERIFY(!GuardAction(f.session(), ui, 110));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("您没有权限执行此操作!")});
        QCOMPARE(ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(ui.shown.last().icon, MsgIcon::Warning);
        // Untagged and uncatalogued actions pass without a word.
        QVERIFY(GuardAction(f.session(), ui, 0));
        QVERIFY(GuardAction(f.session(), ui, 140));
        QCOMPARE(ui.shown.size(), 1);
        // A check that cannot be made refuses as well, saying so.
        f.book().exec(QStringLiteral("DROP TABLE LIMITVIEW"));
        QVERIFY(!GuardAction(f.session(), ui, 140));
        QCOMPARE(ui.lastText(), QStringLiteral("无法检查权限，操作已取消。"));
        QCOMPARE(ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(ui.shown.last().icon, MsgIcon::Warning);
        QVERIFY(GuardAction(f.session(), ui, 0));
        QCOMPARE(ui.shown.size(), 2);
    }
};

// Expands to a main that creates the QApplication and runs every private slot in turn, calling
// cleanup after each.
QTEST_MAIN(TestLimitDialog)
#include "tst_limit_dialog.moc"
