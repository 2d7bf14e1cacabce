// The check tree (clicks, Space, syncing, one check, disabled nodes, update blocks) and the category
// chooser "分组选择" end to end, offscreen: its tree, the initial checks, 确认 and 取消.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "basic/categories.h"
#include "basic/check_tree_view.h"
#include "basic/products.h"
#include "basic/select_sort_dialog.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

using State = TvxCheckTreeView::NodeState;

// 总目录 (0) ─ 服装 (1) ─ 上衣 (11) ─ 衬衫 (111)
//                       └ 裤子 (12)
//            └ 鞋帽 (2)
struct SmallTree
{
    // The fixture keeps a pointer to each of the six nodes, so tests can address them directly
    // instead of searching by caption.
    TvxCheckTreeView view;
    QTreeWidgetItem *root, *clothes, *tops, *shirts, *trousers, *shoes;

    SmallTree()
    {
        // Each node gets the id shown in the diagram above; the root is created with a null parent
        // and id 0, which is the 0 that checkedIds would report for it.
        root = view.addNode(nullptr, 0, QStringLiteral("总目录"));
        clothes = view.addNode(root, 1, QStringLiteral("服装"));
        tops = view.addNode(clothes, 11, QStringLiteral("上衣"));
        shirts = view.addNode(tops, 111, QStringLiteral("衬衫"));
        trousers = view.addNode(clothes, 12, QStringLiteral("裤子"));
        shoes = view.addNode(root, 2, QStringLiteral("鞋帽"));
        // Expanding every branch gives each node a visible row, so checkRect has something to
        // measure and clicks land on real boxes; the double-click case also starts from 服装 being
        // expanded.
        view.expandAll();
        // The size gives room for all six rows in the viewport, so none of the clicked rows is
        // scrolled out of view.
        view.resize(300, 300);
    }
    // Returns the first node in tree order whose caption matches, or nullptr when no node matches.
    QTreeWidgetItem *node(const QString &name) const
    {
        for (QTreeWidgetItem *n : view.nodesInOrder())
            if (n->text(0) == name)
                return n;
        return nullptr;
    }
    void click(QTreeWidgetItem *n)
    {
        // Clicking the centre of checkRect hits the check box itself; a click elsewhere on the row
        // only selects, as clickSpaceAndDoubleClickToggle shows.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.checkRect(n).center());
    }
    // Builds one digit per node in nodesInOrder, which is the diagram's order 总目录 服装 上衣 衬衫 裤子 鞋帽.
    // For example, with only 上衣 checked the result is "001000".
    QString states() const
    {
        QString out;
        for (QTreeWidgetItem *n : view.nodesInOrder())
            out += QString::number(int(view.state(n)));
        return out;
    }
};

// A book with the categories 服装 (上衣, 裤子) and 鞋帽, and one product filed in 上衣 and 鞋帽.
struct ChooserFixture
{
    // When the book cannot be opened, the constructor returns before adding anything, so the ids
    // stay 0 and product stays empty; every chooser test checks f.ok() first.
    BookFixture f;
    ScriptedInteraction ui;
    int clothes = 0, tops = 0, trousers = 0, shoes = 0;
    QString product;

    ChooserFixture()
    {
        if (!f.ok())
            return;
        // AddSortChild returns the new category's id, which is kept so tests can compare
        // chosenSortIds and find nodes by id.
        clothes = AddSortChild(f.book(), RootSortID, QStringLiteral("服装"));
        tops = AddSortChild(f.book(), clothes, QStringLiteral("上衣"));
        trousers = AddSortChild(f.book(), clothes, QStringLiteral("裤子"));
        shoes = AddSortChild(f.book(), RootSortID, QStringLiteral("鞋帽"));
        product = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        // The ids are given as strings with 鞋帽 first, yet the chooser lists its checks in tree
        // order (上衣, 鞋帽), as opensWithTheProductsCategories expects.
        SetProductCategories(f.book(), product, {QString::number(shoes), QString::number(tops)});
    }
    // The captions come in the order checkedNodes returns, which these tests compare as tree
    // order.
    static QStringList checkedCaptions(const TvxCheckTreeView &view)
    {
        QStringList out;
        for (QTreeWidgetItem *n : view.checkedNodes())
            out << n->text(0);
        return out;
    }
    // Sets the state on every node carrying the caption, not just the first one, through setState
    // rather than a click.
    static void check(TvxCheckTreeView &view, const QString &caption, bool on)
    {
        for (QTreeWidgetItem *n : view.nodesInOrder())
            if (n->text(0) == caption)
                view.setState(n, on ? TvxCheckTreeView::Checked : TvxCheckTreeView::Unchecked);
    }
};

} // namespace

class TestSelectSort : public QObject
{
    Q_OBJECT

private slots:
    // ---- the check tree ----

    void clickSpaceAndDoubleClickToggle()
    {
        // The view must be on screen and exposed before QTest mouse clicks can hit the geometry
        // reported by checkRect.
        SmallTree t;
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        // The spy's arguments at index 1 and 2 are the old and the new state, as the comparisons
        // below read them.
        QSignalSpy changed(&t.view, &TvxCheckTreeView::stateChanged);

        // A non-empty box rectangle makes sure the following click lands on the box and not beside
        // it.
        QVERIFY(!t.view.checkRect(t.tops).isEmpty());
        t.click(t.tops);
        QCOMPARE(t.view.state(t.tops), TvxCheckTreeView::Checked);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(1).toInt(), int(TvxCheckTreeView::Unchecked));
        QCOMPARE(changed.at(0).at(2).toInt(), int(TvxCheckTreeView::Checked));
        // Without syncing nothing else follows.
        QCOMPARE(t.states(), QStringLiteral("001000"));

        // A click beside the check box selects but does not toggle.
        const QRect cell = t.view.visualItemRect(t.shoes);
        // The point sits 4 pixels inside the row's right edge, far from the check box at its
        // start.
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
        QCOMPARE(t.view.currentItem(), t.shoes);
        QCOMPARE(t.view.state(t.shoes), TvxCheckTreeView::Unchecked);

        // Space toggles the current node.
        QTest::keyClick(&t.view, Qt::Key_Space);
        // Two presses of Space bring 鞋帽 back to unchecked, so it does not count in checkedIds at
        // the end.
        QCOMPARE(t.view.state(t.shoes), TvxCheckTreeView::Checked);
        QTest::keyClick(&t.view, Qt::Key_Space);
        QCOMPARE(t.view.state(t.shoes), TvxCheckTreeView::Unchecked);

        // The second press of a double click toggles again and does not fold the node.
        QVERIFY(t.clothes->isExpanded());
        // The double click lands on 服装's box: the first press checks it and the second unchecks
        // it, so it ends unchecked and still expanded. That leaves only 上衣 (id 11) from the first
        // click.
        QTest::mouseDClick(t.view.viewport(), Qt::LeftButton, {}, t.view.checkRect(t.clothes).center());
        QVERIFY(t.clothes->isExpanded());
        QCOMPARE(t.view.state(t.clothes), TvxCheckTreeView::Unchecked);
        QCOMPARE(t.view.checkedIds(), QList<int>{11});
    }

    // Each row sets the two options, checks the listed nodes in turn through setState, then
    // compares the six-digit state string and the number of stateChanged signals.
    void settingAStateRunsTheRules_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<bool>("oneCheck");
        QTest::addColumn<QStringList>("checks"); // nodes checked one after the other
        QTest::addColumn<QString>(
            "states"); // 总目录 服装 上衣 衬衫 裤子 鞋帽: 0 unchecked, 1 checked, 2 grayed
        QTest::addColumn<int>("events");

        // With no syncing, the two checks stay where they are, giving "010100" and one signal per
        // call.
        QTest::newRow("independent") << false << false << QStringList{"服装", "衬衫"} << "010100" << 2;
        QTest::newRow("sync: a branch follows its node")
            << true << false << QStringList{"服装"} << "211110" << 1;
        QTest::newRow("sync: one child of two grays the parents")
            << true << false << QStringList{"衬衫"} << "221100" << 1;
        QTest::newRow("sync: all children check the parent")
            << true << false << QStringList{"衬衫", "裤子"} << "211110" << 2;
        QTest::newRow("sync: everything") << true << false << QStringList{"服装", "鞋帽"} << "111111" << 2;
        // With one check, each new check clears the previous one, so only the last node, 裤子,
        // remains; each of the three calls emits one signal.
        QTest::newRow("one check") << false << true << QStringList{"服装", "鞋帽", "裤子"} << "000010" << 3;
        // Checking 鞋帽 clears 上衣's branch. The root is then grayed because 鞋帽 is checked and 服装 is
        // not: "200001".
        QTest::newRow("one check with sync") << true << true << QStringList{"上衣", "鞋帽"} << "200001" << 2;
        // The second call asks for the state the node already has, so it emits nothing: one signal
        // in total.
        QTest::newRow("checking twice changes nothing")
            << false << false << QStringList{"裤子", "裤子"} << "000010" << 1;
    }
    void settingAStateRunsTheRules()
    {
        QFETCH(bool, sync);
        QFETCH(bool, oneCheck);
        QFETCH(QStringList, checks);
        QFETCH(QString, states);
        QFETCH(int, events);
        SmallTree t;
        // Both options are set before any state changes, so every check in the row runs under
        // them.
        t.view.setCanSyncNode(sync);
        t.view.setOneCheck(oneCheck);
        QSignalSpy changed(&t.view, &TvxCheckTreeView::stateChanged);
        for (const QString &name : checks)
            t.view.setState(t.node(name), TvxCheckTreeView::Checked);
        QCOMPARE(t.states(), states);
        QCOMPARE(changed.size(), events);
    }

    void uncheckingAndGrayed()
    {
        SmallTree t;
        t.view.setCanSyncNode(true);
        // Under syncing, checking the root checks the whole tree.
        t.view.setState(t.root, TvxCheckTreeView::Checked);
        QCOMPARE(t.states(), QStringLiteral("111111"));
        // 裤子 unchecked leaves 服装 with one checked and one unchecked child, so 服装 is grayed, and
        // with it the root: "221101".
        t.view.setState(t.trousers, TvxCheckTreeView::Unchecked);
        QCOMPARE(t.states(), QStringLiteral("221101"));
        // Grayed is only given by syncing: asking for it changes nothing.
        QSignalSpy changed(&t.view, &TvxCheckTreeView::stateChanged);
        // The spy starts here, so the single signal counted below comes from the toggle, not from
        // this ignored Grayed request.
        t.view.setState(t.shoes, TvxCheckTreeView::Grayed);
        QCOMPARE(t.states(), QStringLiteral("221101"));
        // Toggling a grayed node checks its branch.
        t.view.toggle(t.clothes);
        QCOMPARE(t.states(), QStringLiteral("111111"));
        QCOMPARE(changed.size(), 1);
        // uncheckAll clears every node without emitting stateChanged; the count stays at the one
        // signal from the toggle.
        t.view.uncheckAll();
        QCOMPARE(t.states(), QStringLiteral("000000"));
        QCOMPARE(changed.size(), 1);
    }

    void updateBlocksAndNormalising()
    {
        SmallTree t;
        // Loaded states without syncing: a grayed node and one without a state become unchecked.
        t.shirts->setData(0, Qt::CheckStateRole, Qt::PartiallyChecked);
        // An empty variant leaves the node without a valid state, which state() still reports as
        // Unchecked.
        t.shoes->setData(0, Qt::CheckStateRole, QVariant());
        QVERIFY(!t.view.hasValidState(t.shoes));
        QCOMPARE(t.view.state(t.shoes), TvxCheckTreeView::Unchecked);
        // normalize turns the grayed node and the stateless node into explicit unchecked states,
        // which makes 鞋帽's state valid again.
        t.view.normalize();
        QCOMPARE(t.states(), QStringLiteral("000000"));
        QVERIFY(t.view.hasValidState(t.shoes));

        // Inside an update block nothing syncs; the outermost end computes the parents.
        t.view.setCanSyncNode(true);
        // Update blocks nest: only the matching outermost endUpdate triggers the parent
        // computation, as the unchanged string after the first endUpdate shows.
        t.view.beginUpdate();
        t.view.beginUpdate();
        t.view.setState(t.shirts, TvxCheckTreeView::Checked);
        t.view.setState(t.shoes, TvxCheckTreeView::Checked);
        QCOMPARE(t.states(), QStringLiteral("000101"));
        t.view.endUpdate();
        QCOMPARE(t.states(), QStringLiteral("000101"));
        t.view.endUpdate();
        // 上衣 is checked because its only child 衬衫 is. 服装 grays because 裤子 is unchecked, and the
        // root grays because 服装 is grayed: "221101".
        QCOMPARE(t.states(), QStringLiteral("221101"));

        // Switching syncing on normalises the parents at once.
        SmallTree u;
        u.view.setState(u.shirts, TvxCheckTreeView::Checked);
        u.view.setState(u.trousers, TvxCheckTreeView::Checked);
        QCOMPARE(u.states(), QStringLiteral("000110"));
        // Turning syncing on recomputes the parents: 上衣 from 衬衫, 服装 from both of its children
        // checked, and the root grays because 鞋帽 is unchecked.
        u.view.setCanSyncNode(true);
        QCOMPARE(u.states(), QStringLiteral("211110"));
    }

    void disabledNodesAndRootChecks()
    {
        SmallTree t;
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        // The signal's second argument is the new enabled flag, read at index 1 below.
        QSignalSpy enabled(&t.view, &TvxCheckTreeView::nodeEnabledChanged);

        // Without canDisableNode the wish is kept but has no effect.
        t.view.setNodeEnabled(t.trousers, false);
        QVERIFY(t.view.isNodeEnabled(t.trousers));
        QCOMPARE(enabled.size(), 0);
        // Turning the option on applies the stored wish at once. 裤子 loses ItemIsSelectable, and a
        // click on its box neither checks it nor makes it current.
        t.view.setCanDisableNode(true);
        QVERIFY(!t.view.isNodeEnabled(t.trousers));
        QVERIFY(!(t.trousers->flags() & Qt::ItemIsSelectable));
        t.click(t.trousers);
        QCOMPARE(t.view.state(t.trousers), TvxCheckTreeView::Unchecked);
        QVERIFY(t.view.currentItem() != t.trousers);
        // Re-enabling emits exactly one signal, with true, since the stored false never produced
        // one.
        t.view.setNodeEnabled(t.trousers, true);
        QCOMPARE(enabled.size(), 1);
        QCOMPARE(enabled.at(0).at(1).toBool(), true);
        t.click(t.trousers);
        QCOMPARE(t.view.state(t.trousers), TvxCheckTreeView::Checked);

        // Top-level nodes without a check box.
        t.view.setDisableRootCheck(true);
        QVERIFY(t.view.checkRect(t.root).isEmpty());
        t.view.setState(t.root, TvxCheckTreeView::Checked);
        QCOMPARE(t.view.state(t.root), TvxCheckTreeView::Unchecked);
        QCOMPARE(t.view.checkedIds(), QList<int>{12});
        // Turning the option off gives the root its box back.
        t.view.setDisableRootCheck(false);
        QVERIFY(!t.view.checkRect(t.root).isEmpty());
    }

    // ---- the chooser ----

    void opensWithTheProductsCategories()
    {
        ChooserFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        // The chooser reads categories and the last choice from the session and reports messages
        // through the scripted interaction.
        TFSelectSort chooser(c.f.session(), c.ui);
        // The product id is set before show, so the initial checks come from the product's
        // categories when the session holds no earlier choice.
        chooser.setProductId(c.product);
        chooser.show();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("分组选择"));
        QCOMPARE(chooser.title(), QStringLiteral("隶属分组选择"));
        QCOMPARE(chooser.subtitle(), QStringLiteral("请选择下面的分组名(可以多选)"));
        TvxCheckTreeView *tree = chooser.tree();
        // Every option of the chooser's tree is off, so checks never cascade to parents or
        // children and a top-level node still has its box.
        QVERIFY(!tree->canDisableNode() && !tree->canSyncNode() && !tree->oneCheck() &&
                !tree->disableRootCheck());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("总目录"));
        // The single top-level node is the root, with id 0.
        QCOMPARE(TvxCheckTreeView::nodeId(tree->topLevelItem(0)), 0);
        QStringList all;
        for (QTreeWidgetItem *n : tree->nodesInOrder())
            all << n->text(0);
        // Children appear under their parent in the order they were added, and the root comes
        // first.
        QCOMPARE(all, QStringList({"总目录", "服装", "上衣", "裤子", "鞋帽"}));
        QCOMPARE(ChooserFixture::checkedCaptions(*tree), QStringList({"上衣", "鞋帽"}));
        QCOMPARE(chooser.confirmButton()->text(), QStringLiteral("确认"));
        QCOMPARE(chooser.cancelButton()->text(), QStringLiteral("取消"));
    }

    void opensWithTheLastChoice()
    {
        ChooserFixture c;
        QVERIFY(c.f.ok());
        // An earlier choice in the session takes precedence over the product's own categories. The
        // unknown id 999 matches no node, so only 裤子 ends up checked.
        c.f.session().chosenSortIds = {QString::number(c.trousers), QStringLiteral("999")};
        TFSelectSort chooser(c.f.session(), c.ui);
        chooser.setProductId(c.product);
        chooser.show();
        QCOMPARE(ChooserFixture::checkedCaptions(*chooser.tree()), QStringList({"裤子"}));
    }

    void confirmGivesTheChoiceInTreeOrder()
    {
        ChooserFixture c;
        QVERIFY(c.f.ok());
        TFSelectSort chooser(c.f.session(), c.ui);
        chooser.setProductId(c.product);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        ChooserFixture::check(*chooser.tree(), QStringLiteral("鞋帽"), false);
        // Checked by a click on its box: parents and children stay as they are.
        QTreeWidgetItem *trousers = chooser.tree()->findNode(c.trousers);
        // The click goes on the box found by id, not on the row text, so it toggles instead of
        // only selecting.
        QTest::mouseClick(chooser.tree()->viewport(), Qt::LeftButton, {},
                          chooser.tree()->checkRect(trousers).center());
        ChooserFixture::check(*chooser.tree(), QStringLiteral("服装"), true);
        // 上衣 was already checked from the product; with syncing off, checking 服装 changes nothing
        // else.
        QCOMPARE(ChooserFixture::checkedCaptions(*chooser.tree()), QStringList({"服装", "上衣", "裤子"}));
        // Confirming accepts and hides the dialog. The captions are joined with "/" in tree order,
        // and the same order is used for the ids written to chosenSortIds.
        QTest::mouseClick(chooser.confirmButton(), Qt::LeftButton);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.resultText(), QStringLiteral("服装/上衣/裤子"));
        QCOMPARE(
            c.f.session().chosenSortIds,
            QStringList({QString::number(c.clothes), QString::number(c.tops), QString::number(c.trousers)}));
        QVERIFY(c.ui.shown.isEmpty());
    }

    void theRootIsRefused()
    {
        ChooserFixture c;
        QVERIFY(c.f.ok());
        c.f.session().chosenSortIds = {QString::number(c.shoes)};
        TFSelectSort chooser(c.f.session(), c.ui);
        chooser.setProductId(c.product);
        chooser.show();
        // Checking the root makes the choice invalid. Confirm shows the refusal message, keeps the
        // dialog open, gives no text and leaves the earlier choice in the session.
        ChooserFixture::check(*chooser.tree(), QStringLiteral("总目录"), true);
        chooser.confirmButton()->click();
        QCOMPARE(c.ui.texts(), QStringList{QStringLiteral("请不要选择总目录")});
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.resultText(), QString());
        QCOMPARE(c.f.session().chosenSortIds, QStringList{QString::number(c.shoes)});
        // Unchecked again, the choice goes through.
        ChooserFixture::check(*chooser.tree(), QStringLiteral("总目录"), false);
        chooser.confirmButton()->click();
        QCOMPARE(chooser.resultText(), QStringLiteral("鞋帽"));
    }

    void nothingCheckedAndCancel()
    {
        ChooserFixture c;
        QVERIFY(c.f.ok());
        {
            // 取消 leaves the last choice alone and gives no text.
            c.f.session().chosenSortIds = {QString::number(c.trousers)};
            TFSelectSort chooser(c.f.session(), c.ui);
            chooser.show();
            ChooserFixture::check(*chooser.tree(), QStringLiteral("鞋帽"), true);
            chooser.cancelButton()->click();
            QCOMPARE(chooser.result(), int(QDialog::Rejected));
            QCOMPARE(chooser.resultText(), QString());
            QCOMPARE(c.f.session().chosenSortIds, QStringList{QString::number(c.trousers)});
        }
        {
            // Nothing checked: an empty text and an empty choice.
            TFSelectSort chooser(c.f.session(), c.ui);
            chooser.show();
            ChooserFixture::check(*chooser.tree(), QStringLiteral("裤子"), false);
            chooser.confirmButton()->click();
            QCOMPARE(chooser.result(), int(QDialog::Accepted));
            QCOMPARE(chooser.resultText(), QString());
            QVERIFY(c.f.session().chosenSortIds.isEmpty());
        }
        {
            // An empty category table: only the root.
            BookFixture empty;
            QVERIFY(empty.ok());
            TFSelectSort chooser(empty.session(), c.ui);
            chooser.show();
            QCOMPARE(chooser.tree()->nodesInOrder().size(), 1);
        }
        QVERIFY(c.ui.shown.isEmpty());
    }

    void grabForALook()
    {
        // The pictures are made only when the environment variable names a folder; otherwise the
        // test is skipped.
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        ChooserFixture c;
        QVERIFY(c.f.ok());
        // Two children under 鞋帽 give the picture a second branch to show.
        AddSortChild(c.f.book(), c.shoes, QStringLiteral("运动鞋"));
        AddSortChild(c.f.book(), c.shoes, QStringLiteral("帽子"));
        TFSelectSort chooser(c.f.session(), c.ui);
        chooser.setProductId(c.product);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The short wait lets queued events run before the grab.
        QTest::qWait(50);
        // mkpath creates the folder, including any missing parents, so the save below can succeed.
        QDir().mkpath(folder);
        QVERIFY(chooser.grab().save(QDir(folder).filePath(QStringLiteral("select_sort.png"))));

        // The second picture shows syncing with 衬衫 checked, which puts grayed parents above it,
        // and a disabled 鞋帽.
        SmallTree t;
        t.view.setCanSyncNode(true);
        t.view.setCanDisableNode(true);
        t.view.setState(t.shirts, TvxCheckTreeView::Checked);
        t.view.setNodeEnabled(t.shoes, false);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        QVERIFY(t.view.grab().save(QDir(folder).filePath(QStringLiteral("check_tree_sync.png"))));
    }
};

// QTEST_MAIN supplies main() for the class, and the moc include is needed because the Q_OBJECT
// class is declared inside this .cpp.
QTEST_MAIN(TestSelectSort)
#include "tst_select_sort.moc"
