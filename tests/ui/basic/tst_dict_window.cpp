// The dictionary window end to end, offscreen: the section and item tree, the values of an item, adding,
// editing and deleting values through the value dialog (texts with quotes, % and _ kept as typed), the
// pick lists of the edit dialogs seeing the changes, and opening it from the main menu.
#include "book_fixture.h"
#include "greyed_action.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "base/add_dict_dialog.h"
#include "basic/dict_window.h"
#include "basic/dictionary.h"
#include "data/connection.h"
#include "users/rights.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Section and item names come from dictkeys, so the tests use the same keys that FillPickList is
// called with.
const QString kProduct = QString::fromUtf8(dictkeys::ProductSection);
const QString kUnit = QString::fromUtf8(dictkeys::ProductUnit);
const QString kBrand = QString::fromUtf8(dictkeys::ProductTrademark);

// A logged-in administrator, the dictionary window, and the answers its value dialog gets.
struct DictFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // open() replaces this pointer, so the previous window is destroyed once the new one exists.
    std::unique_ptr<TFDict> dict;
    QStringList startTexts; // the text each value dialog started with

    // Adds an operator named Admin (0 as the last argument) and loads its rights so the window and
    // its menu action are allowed. When the fixture failed, nothing is set up and each test stops
    // at f.ok().
    DictFixture()
    {
        if (!f.ok())
            return;
        const int id = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        f.session().values.operatorId = id;
        f.session().values.operatorName = QStringLiteral("Admin");
        LoadOperatorRights(f.book(), id);
    }
    // The next value dialog is answered with a text typed and confirmed with Enter, or with 取消 for an
    // invalid QVariant.
    void answerValue(const QVariant &answer)
    {
        // Each call queues one answer; the value dialogs the window runs take the queued answers
        // in order, as the add-then-edit test relies on.
        ui.answerDialog([this, answer](QDialog &dialog) { return answerValueDialog(dialog, answer); });
    }
    int answerValueDialog(QDialog &dialog, const QVariant &answer)
    {
        // Any other dialog is rejected without recording a start text.
        auto *add = qobject_cast<TFAddDict *>(&dialog);
        if (!add)
            return QDialog::Rejected;
        // Recorded before typing, this text shows whether the dialog opened empty (add) or with
        // the selected value (edit).
        startTexts << add->edit()->text();
        dialog.show();
        // An invalid QVariant stands for cancel: the button labelled 取消 is clicked.
        if (!answer.isValid()) {
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("取消"))
                    b->click();
            // The dialog's own result is returned, so the window sees exactly what its buttons
            // did.
            return dialog.result();
        }
        add->edit()->setText(answer.toString());
        QTest::keyClick(add->edit(), Qt::Key_Return); // Enter in the box confirms
        return dialog.result();
    }
    TFDict &open()
    {
        dict = std::make_unique<TFDict>(f.session(), ui);
        dict->show();
        return *dict;
    }
    // Values of one product item, read with the same FillPickList call that fills the edit
    // dialogs' drop-downs.
    QStringList stored(const QString &item) { return FillPickList(f.book(), kProduct, item); }
    int dictRows() { return f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM DICT")).toInt(); }
};

QStringList topLevelTexts(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Child texts of the top-level node whose text equals section; empty when no such section exists.
QStringList childTexts(QTreeWidget *tree, const QString &section)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (top->text(0) == section)
            for (int j = 0; j < top->childCount(); ++j)
                out << top->child(j)->text(0);
    }
    return out;
}

} // namespace

class TestDictWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsSectionsItemsAndValues()
    {
        DictFixture d;
        QVERIFY2(d.f.ok(), qPrintable(d.f.error()));
        TFDict &dict = d.open();
        QCOMPARE(dict.windowTitle(), QStringLiteral("数据字典"));
        QCOMPARE(dict.title(), QStringLiteral("基本数据配置窗口"));
        QCOMPARE(dict.subtitle(),
                 QStringLiteral("左边为分类选择,右边为具体项目数据,可以进行增加,删除,编辑等操作"));
        QCOMPARE(dict.addButton()->text(), QStringLiteral("增加"));
        QCOMPARE(dict.editButton()->text(), QStringLiteral("修改"));
        QCOMPARE(dict.deleteButton()->text(), QStringLiteral("删除"));
        QCOMPARE(dict.closeButton()->text(), QStringLiteral("关闭"));

        // Sections and items in the order of their first value.
        QCOMPARE(topLevelTexts(dict.tree()), QStringList({"商品信息", "客户信息", "员工信息"}));
        QCOMPARE(childTexts(dict.tree(), kProduct),
                 QStringList({"全部规格", "全部颜色", "单位", "品牌", "生产厂商"}));
        QCOMPARE(childTexts(dict.tree(), QStringLiteral("员工信息")), QStringList({"部门", "职务"}));

        // Nothing selected: no values, nothing to add to.
        QVERIFY(dict.values()->count() == 0);
        // Add needs an item selected, not just a section.
        QVERIFY(!dict.addButton()->isEnabled());

        // selectItem returns false when the section or the item is not in the tree.
        QVERIFY(dict.selectItem(kProduct, kBrand));
        QCOMPARE(dict.nodeCaption()->text(), kBrand);
        QCOMPARE(dict.currentSection(), kProduct);
        QCOMPARE(dict.currentItem(), kBrand);
        QCOMPARE(dict.valueTexts(), d.stored(kBrand));
        QCOMPARE(dict.valueTexts().first(), QStringLiteral("自有品牌"));
        QVERIFY(dict.addButton()->isEnabled());
        // Edit and delete stay disabled until a value is selected.
        QVERIFY(!dict.editButton()->isEnabled());
        QVERIFY(!dict.deleteButton()->isEnabled());
        // Extended selection lets several values be chosen at once, which delete uses.
        QCOMPARE(dict.values()->selectionMode(), QAbstractItemView::ExtendedSelection);

        // A section node empties the list and forgets the item.
        dict.tree()->setCurrentItem(dict.tree()->topLevelItem(1));
        QCOMPARE(dict.nodeCaption()->text(), QStringLiteral("客户信息"));
        QCOMPARE(dict.values()->count(), 0);
        QVERIFY(dict.currentItem().isEmpty());
        // Choosing a section node clears both the current section and the current item.
        QVERIFY(dict.currentSection().isEmpty());
        QVERIFY(!dict.addButton()->isEnabled());
        QVERIFY(d.ui.texts().isEmpty());
    }

    void addKeepsTheTextAsTyped_data()
    {
        // Each row gives the answer typed and the value expected in DICT. Quotes, % and _ are
        // stored literally and surrounding blanks trimmed, while blank or cancelled answers add
        // nothing.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("stored"); // empty: nothing added
        QTest::newRow("quote") << QVariant(QStringLiteral("O'Neil 牌")) << QStringLiteral("O'Neil 牌");
        QTest::newRow("double quote") << QVariant(QStringLiteral("\"好\"牌")) << QStringLiteral("\"好\"牌");
        QTest::newRow("percent") << QVariant(QStringLiteral("100%纯棉")) << QStringLiteral("100%纯棉");
        QTest::newRow("underscore") << QVariant(QStringLiteral("A_B")) << QStringLiteral("A_B");
        QTest::newRow("trimmed") << QVariant(QStringLiteral("  新品牌  ")) << QStringLiteral("新品牌");
        QTest::newRow("blanks only") << QVariant(QStringLiteral("   ")) << QString();
        QTest::newRow("cancelled") << QVariant() << QString();
    }
    void addKeepsTheTextAsTyped()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, stored);
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(kProduct, kBrand));
        const QStringList before = dict.valueTexts();
        const int rows = d.dictRows();

        d.answerValue(answer);
        QTest::mouseClick(dict.addButton(), Qt::LeftButton);
        QCOMPARE(d.startTexts, QStringList({QString()})); // the dialog starts empty
        // Exactly one dialog, titled 新增数据项, and no message whatever the answer.
        QCOMPARE(d.ui.dialogTitles(), QStringList({"新增数据项"}));
        QVERIFY(d.ui.texts().isEmpty());
        // An empty expected value means neither the DICT row count nor the list may change.
        if (stored.isEmpty()) {
            QCOMPARE(d.dictRows(), rows);
            QCOMPARE(dict.valueTexts(), before);
            return;
        }
        QCOMPARE(d.dictRows(), rows + 1);
        QCOMPARE(dict.valueTexts(), before + QStringList{stored});
        // The new entry knows its row, so it can be edited at once.
        const int id = dict.values()->item(dict.values()->count() - 1)->data(TFDict::RowIdRole).toInt();
        // Content holds the trimmed text and SortSmName holds the item the value belongs to.
        QCOMPARE(d.f.book().scalar(QStringLiteral("SELECT Content FROM DICT WHERE ID = ?"), {id}).toString(),
                 stored);
        QCOMPARE(
            d.f.book().scalar(QStringLiteral("SELECT SortSmName FROM DICT WHERE ID = ?"), {id}).toString(),
            kBrand);
        // The drop-downs of the edit dialogs offer it; no other pick list does.
        QVERIFY(d.stored(kBrand).contains(stored));
        // Only the brand pick list gets the new value.
        QVERIFY(!d.stored(kUnit).contains(stored));
        // A value like a LIKE pattern matches only itself.
        QCOMPARE(d.f.book()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM DICT WHERE Content = ?"), {stored})
                     .toInt(),
                 1);

        // The window opened again shows it.
        d.open();
        // A freshly opened window reads the value back from the database.
        QVERIFY(d.dict->selectItem(kProduct, kBrand));
        QVERIFY(d.dict->valueTexts().contains(stored));
    }

    void editChangesExactlyOneValue_data()
    {
        // A blank answer and cancel both leave 件 unchanged.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote and percent")
            << QVariant(QStringLiteral("It's 50%_off")) << QStringLiteral("It's 50%_off");
        QTest::newRow("trimmed") << QVariant(QStringLiteral(" 包装 ")) << QStringLiteral("包装");
        QTest::newRow("blanks change nothing") << QVariant(QStringLiteral("  ")) << QStringLiteral("件");
        QTest::newRow("cancel changes nothing") << QVariant() << QStringLiteral("件");
    }
    void editChangesExactlyOneValue()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, expected);
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(kProduct, kUnit));
        const QStringList before = d.stored(kUnit);
        const int at = before.indexOf(QStringLiteral("件"));
        QVERIFY(at >= 0);

        // Only with exactly one value selected.
        QCOMPARE(dict.selectValues({QStringLiteral("件"), QStringLiteral("个")}), 2);
        // With two values selected, edit is off but delete is on; calling editValue directly then
        // opens no dialog.
        QVERIFY(!dict.editButton()->isEnabled());
        QVERIFY(dict.deleteButton()->isEnabled());
        dict.editValue();
        QVERIFY(d.ui.dialogTitles().isEmpty());

        // selectValues returns how many of the given texts it selected.
        QCOMPARE(dict.selectValues({QStringLiteral("件")}), 1);
        QVERIFY(dict.editButton()->isEnabled());
        d.answerValue(answer);
        QTest::mouseClick(dict.editButton(), Qt::LeftButton);
        QCOMPARE(d.startTexts, QStringList({QStringLiteral("件")}));
        // The expected list is the stored list with 件 replaced at its own index, which checks that
        // order and the other values are untouched.
        QStringList after = before;
        after[at] = expected;
        QCOMPARE(dict.valueTexts(), after);
        QCOMPARE(d.stored(kUnit), after); // same place in the pick list, nothing else touched
        QVERIFY(d.ui.texts().isEmpty());
    }

    void aValueAddedJustNowCanBeEditedAndDeleted()
    {
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(QStringLiteral("客户信息"), QStringLiteral("性别")));
        // Two answers are queued: the first for addValue, the second for the editValue that
        // follows.
        d.answerValue(QStringLiteral("未知"));
        d.answerValue(QStringLiteral("保密"));
        dict.addValue();
        QCOMPARE(dict.selectValues({QStringLiteral("未知")}), 1);
        dict.editValue();
        // The value just added knows its row, so editing renames it: 保密 occurs exactly once.
        QCOMPARE(FillPickList(d.f.book(), QStringLiteral("客户信息"), QStringLiteral("性别"))
                     .count(QStringLiteral("保密")),
                 1);
        QCOMPARE(dict.selectValues({QStringLiteral("保密")}), 1);
        dict.deleteValues();
        // Deleting it leaves only the original two values, both in the table and in the list.
        QCOMPARE(FillPickList(d.f.book(), QStringLiteral("客户信息"), QStringLiteral("性别")),
                 QStringList({"男", "女"}));
        QCOMPARE(dict.valueTexts(), QStringList({"男", "女"}));
    }

    void deleteRemovesTheSelectedValuesWithoutAsking()
    {
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(kProduct, kBrand));
        QCOMPARE(dict.selectValues({QStringLiteral("国产品牌"), QStringLiteral("无品牌")}), 2);
        const int rows = d.dictRows();
        // Delete removes both selected rows at once without asking anything.
        QTest::mouseClick(dict.deleteButton(), Qt::LeftButton);
        QVERIFY(d.ui.texts().isEmpty());
        QCOMPARE(d.dictRows(), rows - 2);
        QCOMPARE(dict.valueTexts(), QStringList({"自有品牌", "进口品牌"}));
        QCOMPARE(d.stored(kBrand), QStringList({"自有品牌", "进口品牌"}));
        // Nothing is selected after the delete, so edit and delete turn off.
        QVERIFY(!dict.deleteButton()->isEnabled());
        QVERIFY(!dict.editButton()->isEnabled());
    }

    void anItemWithoutValuesLeavesTheTreeWhenReopened()
    {
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(QStringLiteral("客户信息"), QStringLiteral("性别")));
        QCOMPARE(dict.selectValues({QStringLiteral("男"), QStringLiteral("女")}), 2);
        dict.deleteValues();
        // The item now has no values but stays in the open tree, with add still enabled.
        QCOMPARE(dict.values()->count(), 0);
        // Still there while the window is open, and values can be added to it again.
        QVERIFY(dict.addButton()->isEnabled());

        // Reopening builds the tree from DICT again; with no values left, 客户信息 and its 性别 item are
        // gone.
        TFDict &again = d.open();
        QCOMPARE(topLevelTexts(again.tree()), QStringList({"商品信息", "员工信息"}));
        QVERIFY(!again.selectItem(QStringLiteral("客户信息"), QStringLiteral("性别")));
    }

    void opensFromTheMainMenuAndRunsItsDialogsThere()
    {
        DictFixture d;
        QVERIFY(d.f.ok());
        // The program's window registry, with TFDict registered as a modal window for actMDict.
        WindowRegistry registry = ProgramWindows();
        registry.addModal<TFDict>(QStringLiteral("actMDict"));
        TFmain main(d.f.session(), d.ui, std::move(registry));
        bool added = false;
        // Triggered from the menu, the dictionary runs as a dialog through the interaction. This
        // answer selects 单位, adds 打 through a nested value dialog, then rejects.
        d.ui.answerDialog([&](QDialog &dialog) {
            if (auto *dict = qobject_cast<TFDict *>(&dialog)) {
                if (dict->selectItem(kProduct, kUnit)) {
                    d.answerValue(QStringLiteral("打"));
                    dict->addValue();
                    added = true;
                }
            }
            return int(QDialog::Rejected);
        });
        main.show();
        QAction *menu = main.action(QStringLiteral("actMDict"));
        QVERIFY(menu);
        QVERIFY(menu->isEnabled());
        menu->trigger();
        QVERIFY(added);
        // Both dialogs ran through the interaction, in order, and no failure was recorded.
        QCOMPARE(d.ui.dialogTitles(), QStringList({"数据字典", "新增数据项"}));
        QCOMPARE(d.stored(kUnit).count(QStringLiteral("打")), 1);
        QVERIFY(d.ui.failures.isEmpty());
    }

    void theMenuIsRefusedWithoutTheRight()
    {
        DictFixture d;
        QVERIFY(d.f.ok());
        // A second operator created with 2 as the last argument becomes the current operator.
        const int clerk = d.f.addOperator(QStringLiteral("张三"), QString(), 2);
        d.f.session().values.operatorId = clerk;
        LoadOperatorRights(d.f.book(), clerk); // no rights string: everything refused
        WindowRegistry registry = ProgramWindows();
        registry.addModal<TFDict>(QStringLiteral("actMDict"));
        TFmain main(d.f.session(), d.ui, std::move(registry));
        main.show();
        // Messages from building the main window are cleared so only the refusal is counted.
        d.ui.shown.clear();
        QVERIFY(TriggerPastGrey(main.action(QStringLiteral("actMDict"))));
        // The refusal is a single message, and no dialog is opened.
        QCOMPARE(d.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QVERIFY(d.ui.dialogTitles().isEmpty());
    }

    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        DictFixture d;
        QVERIFY(d.f.ok());
        TFDict &dict = d.open();
        QVERIFY(dict.selectItem(kProduct, kUnit));
        // Selects 箱 so the screenshot shows a selected value.
        dict.selectValues({QStringLiteral("箱")});
        // A short wait lets the window paint before it is grabbed.
        QTest::qWait(50);
        QDir().mkpath(folder);
        QVERIFY(dict.grab().save(QDir(folder).filePath(QStringLiteral("dict_window.png"))));
        // A value dialog parented to the window, holding the text 打 and grabbed on its own.
        TFAddDict add(&dict);
        add.setText(QStringLiteral("打"));
        add.show();
        QTest::qWait(50);
        QVERIFY(add.grab().save(QDir(folder).filePath(QStringLiteral("dict_value_dialog.png"))));
    }
};

QTEST_MAIN(TestDictWindow)
#include "tst_dict_window.moc"
