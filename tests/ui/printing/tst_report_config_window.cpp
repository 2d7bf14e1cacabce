// The print configuration window and the template menus, offscreen: reading sys/report.json (missing,
// unreadable, kinds in file order, a preselected kind), every button with its messages and answers and
// the file it leaves behind, and the menus that BuildTemplateMenu fills from the file.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "printing/report_config.h"
#include "printing/report_config_window.h"
#include "printing/template_menu.h"
#include "users/rights.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Test harness for one configuration window. It holds the book environment, the scripted user
// answers and the window, and records every designer launch so 编辑 can be checked without a real
// designer.
struct ConfigFixture
{
    BookFixture f{false};
    ScriptedInteraction ui;
    // Replaced on each open(). Calling reset() first destroys the earlier window before a new one
    // is made.
    std::unique_ptr<TFReportConfig> window;
    QStringList designed; // templates the designer was opened on
    // Counts designer launches that received a non-null data set. The window's 编辑 is expected to
    // pass none, so this stays at zero.
    int designedWithData = 0;

    // Both paths hang off the fixture's application folder, so the report folder and config file
    // belong to this fixture's book.
    QString reportDir() const { return f.appDir() + QStringLiteral("report/"); }
    QString configPath() const { return f.appDir() + QStringLiteral("sys/report.json"); }

    // Writes a template into the report folder. The default content is a minimal empty report,
    // which is enough for the existence checks the window and menus make.
    void writeTemplate(const QString &name, const QByteArray &content = "<TfrxReport/>")
    {
        QFile file(reportDir() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Goes through SaveReportConfig, the same writer the window's save uses, so tests start from
    // files in the real format.
    void writeConfig(const QList<PrintKind> &kinds)
    {
        ReportConfig c;
        c.kinds = kinds;
        QVERIFY(SaveReportConfig(c, configPath()));
    }
    // Writes the bytes as they are, for truncated or wrongly typed files that must fall back or be
    // refused.
    void writeRawConfig(const QByteArray &content)
    {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Each call reloads the file from disk. It shows what was saved, never the window's unsaved
    // state.
    ReportConfig stored() const { return LoadReportConfig(configPath()).config; }
    ReportConfigStatus storedStatus() const { return LoadReportConfig(configPath()).status; }

    // The designer opener is replaced before the window is used, so 编辑 only records its arguments.
    // A kind, when given, is set before show(); an empty kind leaves the window's own first
    // choice.
    TFReportConfig &open(const QString &kind = {})
    {
        window = std::make_unique<TFReportConfig>(f.session(), ui);
        window->setDesignerOpener(
            [this](Interaction &, const QString &path, const ReportDataSets *data, QWidget *) {
                designed << path;
                designedWithData += data ? 1 : 0;
            });
        if (!kind.isEmpty())
            window->setKind(kind);
        window->show();
        return *window;
    }
    // Reads the top-level items of the kind tree in display order, column 0 only, so order
    // mismatches fail the comparisons.
    QStringList treeKinds() const
    {
        QStringList out;
        for (int i = 0; i < window->kindTree()->topLevelItemCount(); ++i)
            out << window->kindTree()->topLevelItem(i)->text(0);
        return out;
    }
    // Checking the enabled state matters because QAbstractButton::click does nothing on a disabled
    // button. Without the check, such a click would pass silently. The button name doubles as the
    // failure message.
    void click(const char *name)
    {
        QPushButton *b = window->button(QLatin1String(name));
        QVERIFY2(b, name);
        QVERIFY2(b->isEnabled(), name);
        b->click();
    }
};

// Separators are written as "|" so an expected layout shows where they fall.
QStringList captionsOf(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

// Separators are skipped because their text is empty, and a template without an extension also
// gets an empty caption. Matching "" would otherwise hit a separator. Returns the first match or
// null.
QAction *itemOf(const QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->text() == caption)
            return a;
    return nullptr;
}

// Returns the submenu behind the design item, or null when the item is absent or carries no
// submenu.
QMenu *designMenuOf(const QMenu *menu)
{
    QAction *a = itemOf(menu, QStringLiteral("修改打印模板"));
    return a ? a->menu() : nullptr;
}

// The calls a template menu makes to its window.
struct MenuCalls
{
    QStringList printed;
    QStringList designed;
    int configured = 0;
    int rightChecks = 0;
    bool allow = true;

    // Builds callbacks that only record what the menu asked for. mayDesign is a copy of the same
    // check, so print and design both raise rightChecks and both obey allow.
    TemplateMenuActions actions()
    {
        TemplateMenuActions a;
        a.mayPrint = [this] {
            ++rightChecks;
            return allow;
        };
        a.mayDesign = a.mayPrint;
        a.print = [this](const QString &path) { printed << path; };
        a.design = [this](const QString &path) { designed << path; };
        a.configure = [this] { ++configured; };
        return a;
    }
};

} // namespace

class TestReportConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    // With no sys/report.json, the window lists the 16 default kinds in their default order. It
    // selects the first kind and lists its one template.
    void freshInstallationShowsTheDefaults()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        QVERIFY(!QFile::exists(c.configPath()));
        TFReportConfig &w = c.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("打印配置"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblHeading"))->text(), QStringLiteral("打印配置窗口"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblExplanation"))->text(),
                 QStringLiteral("左边为打印分类选择,右边为具体项目打印模板，可以添加,删除,编辑等操作"));
        QCOMPARE(c.treeKinds(), ReportConfig::defaults().kindNames());
        QCOMPARE(c.treeKinds().size(), 16);
        QCOMPARE(w.currentKind(), QStringLiteral("仓库汇总"));
        QCOMPARE(w.kindLabel()->text(), QStringLiteral("仓库汇总"));
        QCOMPARE(w.listedTemplates(), QStringList{"depot.fr3"});
        QStringList buttons;
        for (const char *name : {"btnAdd", "btnDelete", "btnEdit", "btnCopy", "btnRename", "btnUp", "btnDown",
                                 "btnSave", "btnClose"})
            buttons << w.button(QLatin1String(name))->text();
        QCOMPARE(buttons,
                 QStringList({"增加", "删除", "编辑", "复制", "重命名", "向上移", "向下移", "保存", "关闭"}));
        // No message at all: a missing file is not reported, unlike the unreadable one in the next
        // test.
        QVERIFY(c.ui.shown.isEmpty());

        // 保存 makes the file, silently.
        c.click("btnSave");
        QVERIFY(c.ui.shown.isEmpty());
        QCOMPARE(c.storedStatus(), ReportConfigStatus::Loaded);
        QCOMPARE(c.stored(), ReportConfig::defaults());
        QFile file(c.configPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file begins with the UTF-16 little-endian byte order mark.
        QVERIFY(file.readAll().startsWith("\xFF\xFE"));
    }

    void unreadableFileFallsBackToTheDefaults()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        // JSON cut off in the middle of an array, so parsing fails and the window falls back.
        c.writeRawConfig("{\"filepath\": {\"仓库汇总\": [\"depot.fr3\"");
        c.open();
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().text, QStringLiteral("读入配置文件出错。现已读入默认配置！"));
        QCOMPARE(c.ui.shown.first().caption, QString());
        QCOMPARE(c.ui.shown.first().icon, MsgIcon::Information);
        QCOMPARE(c.treeKinds(), ReportConfig::defaults().kindNames());
        // The whole in-memory configuration equals the defaults, not just the tree captions.
        QCOMPARE(c.window->config(), ReportConfig::defaults());
    }

    void kindsInFileOrderAndAPreselectedKind()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        // Reversing the 16 default kinds puts default index 15 - i at file index i.
        QList<PrintKind> kinds = ReportConfig::defaults().kinds;
        std::reverse(kinds.begin(), kinds.end());
        // Removing reversed index 3 drops default index 15 - 3 = 12. That is the kind the
        // expectation appends at the end.
        kinds.removeAt(3); // 采购退货单据汇总: a kind missing from the file
        // After the reversal, index 0 is the last default kind, the one preselected below, so its
        // two templates are what the list must show.
        kinds[0].templates = QStringList{"provide.fr3", "供应商名录.fr3"};
        c.writeConfig(kinds);
        TFReportConfig &w = c.open(QStringLiteral("供应商汇总"));
        QStringList expected;
        for (const PrintKind &k : std::as_const(kinds))
            expected << k.name;
        // A default kind missing from the file comes back at the end.
        expected << ReportConfig::defaults().kinds.at(12).name;
        QCOMPARE(c.treeKinds(), expected);
        QCOMPARE(w.currentKind(), QStringLiteral("供应商汇总"));
        // The tree's own current item agrees with currentKind(), not only the label.
        QCOMPARE(w.kindTree()->currentItem()->text(0), QStringLiteral("供应商汇总"));
        QCOMPARE(w.listedTemplates(), QStringList({"provide.fr3", "供应商名录.fr3"}));

        // Choosing another kind shows its list; the label follows.
        w.kindTree()->setCurrentItem(
            w.kindTree()->findItems(QStringLiteral("采购单据打印"), Qt::MatchExactly).first());
        QCOMPARE(w.kindLabel()->text(), QStringLiteral("采购单据打印"));
        QCOMPARE(w.listedTemplates(), QStringList{"stock.fr3"});
        QVERIFY(c.ui.shown.isEmpty());

        // A kind that is not listed leaves the first one selected.
        ConfigFixture d;
        // A second fixture with the same kinds written again, opened on a name the file does not
        // contain.
        d.writeConfig(kinds);
        d.open(QStringLiteral("没有这个分类"));
        QCOMPARE(d.window->currentKind(), kinds.first().name);
    }

    void addTakesTheFileNameOnly()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        TFReportConfig &w = c.open(QStringLiteral("商品汇总"));
        // The scripted answer stands for the path chosen in the open-file dialog, here one outside
        // the report folder.
        c.ui.answer(QStringLiteral("/elsewhere/报表/外部模板.fr3"));
        c.click("btnAdd");
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().kind, QStringLiteral("open"));
        QVERIFY(c.ui.shown.first().text.contains(QStringLiteral("*.fr3")));
        QCOMPARE(w.listedTemplates(), QStringList({"product.fr3", "外部模板.fr3"}));
        // The list widget and the in-memory config for the kind stay in step after each edit.
        QCOMPARE(*w.config().templatesOf(QStringLiteral("商品汇总")), w.listedTemplates());
        QVERIFY(!QFile::exists(c.reportDir() + QStringLiteral("外部模板.fr3"))); // not copied
        // Cancelled: nothing added.
        c.ui.answer(QString());
        c.click("btnAdd");
        QCOMPARE(w.listedTemplates().size(), 2);

        c.click("btnSave");
        QCOMPARE(*c.stored().templatesOf(QStringLiteral("商品汇总")),
                 QStringList({"product.fr3", "外部模板.fr3"}));
        // The menu offers it, and printing it reports the missing template.
        MenuCalls calls;
        QMenu menu;
        // BuildTemplateMenu returns true here because the saved file has this kind.
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("商品汇总"), &menu, calls.actions()));
        // The template is written only after the menu is built. The existence check is made when
        // an item is triggered, not while building.
        c.writeTemplate(QStringLiteral("product.fr3"));
        itemOf(&menu, QStringLiteral("外部模板"))->trigger();
        QVERIFY(calls.printed.isEmpty());
        // The added entry points into the report folder, where no such file exists. Triggering it
        // shows the message and never calls print.
        QCOMPARE(c.ui.lastText(), QStringLiteral("打印模板文件不存在。"));
    }

    void deleteRemovesEntriesNotFiles()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        // One kind with four entries; only a.fr3 exists on disk, which proves deletion leaves
        // files alone.
        c.writeConfig({{QStringLiteral("仓库汇总"), {"a.fr3", "b.fr3", "c.fr3", "d.fr3"}}});
        c.writeTemplate(QStringLiteral("a.fr3"));
        TFReportConfig &w = c.open();
        // With no row selected, 删除 is disabled.
        QVERIFY(!w.button(QStringLiteral("btnDelete"))->isEnabled());
        // Non-adjacent rows 0 and 2 are removed together, leaving b and d in order.
        w.selectRows({0, 2});
        c.click("btnDelete");
        QCOMPARE(w.listedTemplates(), QStringList({"b.fr3", "d.fr3"}));
        QCOMPARE(*w.config().templatesOf(QStringLiteral("仓库汇总")), QStringList({"b.fr3", "d.fr3"}));
        QVERIFY(QFile::exists(c.reportDir() + QStringLiteral("a.fr3")));
        QVERIFY(c.ui.shown.isEmpty());
        // Not saved yet.
        QCOMPARE(c.stored().templatesOf(QStringLiteral("仓库汇总"))->size(), 4);
    }

    void editOpensTheDesignerWithoutData()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        c.writeConfig({{QStringLiteral("仓库汇总"), {"depot.fr3", "gone.fr3"}}});
        c.writeTemplate(QStringLiteral("depot.fr3"));
        TFReportConfig &w = c.open();
        w.selectRows({0});
        c.click("btnEdit");
        // The designer gets the full path inside the report folder, not the bare entry name.
        QCOMPARE(c.designed, QStringList{c.reportDir() + QStringLiteral("depot.fr3")});
        QCOMPARE(c.designedWithData, 0);
        QVERIFY(c.ui.shown.isEmpty());

        w.selectRows({1});
        c.click("btnEdit");
        QCOMPARE(c.designed.size(), 1);
        // For a missing file, one Error message appears and the designer opener is not called.
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().text, QStringLiteral("当前模板文件不存在。"));
        QCOMPARE(c.ui.shown.first().caption, QString());
        QCOMPARE(c.ui.shown.first().icon, MsgIcon::Error);

        // Two selected: 编辑 is for one template.
        w.selectRows({0, 1});
        // 编辑 is disabled with two rows selected.
        QVERIFY(!w.button(QStringLiteral("btnEdit"))->isEnabled());
        // Calling the slot directly, past the disabled button, still launches nothing and shows
        // nothing.
        w.editTemplate();
        QCOMPARE(c.designed.size(), 1);
        QCOMPARE(c.ui.shown.size(), 1);
    }

    void copyMakesCopiesOfTheFiles()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        c.writeConfig({{QStringLiteral("仓库汇总"), {"depot.fr3", "a.b.fr3", "gone.fr3", "kept.fr3"}}});
        // Distinct contents let the test prove the copy carries the source's bytes.
        c.writeTemplate(QStringLiteral("depot.fr3"), "depot");
        c.writeTemplate(QStringLiteral("a.b.fr3"), "ab");
        TFReportConfig &w = c.open();
        w.selectRows({0, 1});
        c.click("btnCopy");
        // From the last selected to the first.
        QCOMPARE(w.listedTemplates(), QStringList({"depot.fr3", "a.b.fr3", "gone.fr3", "kept.fr3",
                                                   "a_copy.b.fr3", "depot_copy.fr3"}));
        // Copies are appended in reverse selection order, and "_copy" goes before the first dot.
        // a.b.fr3 becomes a_copy.b.fr3, and depot.fr3 becomes depot_copy.fr3 with the content
        // "depot".
        QFile copy(c.reportDir() + QStringLiteral("depot_copy.fr3"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("depot"));
        QVERIFY(QFile::exists(c.reportDir() + QStringLiteral("a_copy.b.fr3")));
        QVERIFY(c.ui.shown.isEmpty());

        // The second copy would overwrite the first.
        w.selectRows({0});
        // depot_copy.fr3 already exists, so this copy is refused with a Question-icon message and
        // the list stays at six entries.
        c.click("btnCopy");
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().text, QStringLiteral("不能复制模板文件，可能已经存在此文件名。"));
        QCOMPARE(c.ui.shown.first().caption, QString());
        QCOMPARE(c.ui.shown.first().icon, MsgIcon::Question);
        QCOMPARE(w.listedTemplates().size(), 6);

        // Missing files: asked whether to drop the entry; Yes drops it, No keeps it.
        c.ui.shown.clear();
        w.selectRows({2, 3});
        // Answers are consumed in order. Rows are handled from last to first, so kept.fr3 (row 3)
        // gets the first answer.
        c.ui.answer(false); // kept.fr3, asked first
        c.ui.answer(true);  // gone.fr3
        c.click("btnCopy");
        QCOMPARE(c.ui.shown.size(), 2);
        for (const auto &s : std::as_const(c.ui.shown)) {
            QCOMPARE(s.kind, QStringLiteral("yesno"));
            QCOMPARE(s.text, QStringLiteral("模板文件不存在，是否要删除此模板配置。"));
            QCOMPARE(s.caption, QString());
            QCOMPARE(s.icon, MsgIcon::Question);
        }
        // The Yes answer removed gone.fr3 from the list; kept.fr3 stays because of the No answer.
        QCOMPARE(w.listedTemplates(),
                 QStringList({"depot.fr3", "a.b.fr3", "kept.fr3", "a_copy.b.fr3", "depot_copy.fr3"}));
        // No scripted interaction recorded a failure, so both queued answers matched the prompts
        // that came.
        QVERIFY(c.ui.failures.isEmpty());
        // The save writes the list exactly as the window holds it.
        c.click("btnSave");
        QCOMPARE(*c.stored().templatesOf(QStringLiteral("仓库汇总")), w.listedTemplates());
    }

    void renameRenamesTheFile()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        c.writeConfig({{QStringLiteral("仓库汇总"), {"depot.fr3", "taken.fr3", "gone.fr3"}}});
        c.writeTemplate(QStringLiteral("depot.fr3"), "depot");
        c.writeTemplate(QStringLiteral("taken.fr3"), "taken");
        TFReportConfig &w = c.open();
        w.selectRows({0});
        // The typed name has no extension. The window appends .fr3 and renames the file on disk,
        // keeping the entry's position.
        c.ui.answer(QStringLiteral("仓库月报"));
        c.click("btnRename");
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().kind, QStringLiteral("input"));
        QCOMPARE(c.ui.shown.first().caption, QStringLiteral("修改模板名称窗口"));
        QCOMPARE(c.ui.shown.first().text, QStringLiteral("请输入新的名称:"));
        QCOMPARE(w.listedTemplates(), QStringList({"仓库月报.fr3", "taken.fr3", "gone.fr3"}));
        QVERIFY(QFile::exists(c.reportDir() + QStringLiteral("仓库月报.fr3")));
        QVERIFY(!QFile::exists(c.reportDir() + QStringLiteral("depot.fr3")));

        // After saving, the menu caption is the new name.
        c.click("btnSave");
        // PlanTemplateMenu reads the saved file. The caption is the entry name without its
        // extension.
        QCOMPARE(PlanTemplateMenu(c.f.appDir(), QStringLiteral("仓库汇总")).items.first().caption,
                 QStringLiteral("仓库月报"));

        // A name that is taken.
        c.ui.shown.clear();
        w.selectRows({0});
        // taken.fr3 exists, so renaming to it is refused.
        c.ui.answer(QStringLiteral("taken"));
        c.click("btnRename");
        // Two items: the input prompt, then the refusal.
        QCOMPARE(c.ui.shown.size(), 2);
        QCOMPARE(c.ui.shown.last().text, QStringLiteral("不能修改此模板名，可能名称重复。"));
        QCOMPARE(c.ui.shown.last().caption, QString());
        QCOMPARE(c.ui.shown.last().icon, MsgIcon::Information);
        QCOMPARE(w.listedTemplates().first(), QStringLiteral("仓库月报.fr3"));

        // Cancelled, or an empty name: nothing happens.
        c.ui.shown.clear();
        // A null answer is a cancelled prompt, and a name of spaces counts as empty. Both show
        // only the input prompt, hence two items and no refusal.
        c.ui.answer(QVariant());
        c.click("btnRename");
        c.ui.answer(QStringLiteral("   "));
        c.click("btnRename");
        QCOMPARE(c.ui.shown.size(), 2);
        QCOMPARE(w.listedTemplates().first(), QStringLiteral("仓库月报.fr3"));

        // A missing file: No keeps the entry, Yes drops it from the list and the content.
        c.ui.shown.clear();
        // For a missing file, the yes/no question comes before any name prompt. c.ui.texts() below
        // holds only the two questions.
        w.selectRows({2});
        c.ui.answer(false);
        c.click("btnRename");
        QCOMPARE(w.listedTemplates().size(), 3);
        // After No, row 2 is still gone.fr3, so it is selected again for the Yes case.
        w.selectRows({2});
        c.ui.answer(true);
        c.click("btnRename");
        QCOMPARE(c.ui.texts(), QStringList(2, QStringLiteral("模板文件不存在，是否要删除此模板配置。")));
        QCOMPARE(w.listedTemplates(), QStringList({"仓库月报.fr3", "taken.fr3"}));
        QCOMPARE(*w.config().templatesOf(QStringLiteral("仓库汇总")), w.listedTemplates());
        QVERIFY(c.ui.failures.isEmpty());
    }

    void movesEntriesUpAndDown()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        c.writeConfig({{QStringLiteral("仓库汇总"), {"a.fr3", "b.fr3", "c.fr3", "d.fr3"}}});
        TFReportConfig &w = c.open();
        // Selected rows move up as a block and the selection follows them. From a,b,c,d with rows
        // 1 and 2, the result is b,c,a,d with rows 0 and 1.
        w.selectRows({1, 2});
        c.click("btnUp");
        QCOMPARE(w.listedTemplates(), QStringList({"b.fr3", "c.fr3", "a.fr3", "d.fr3"}));
        QCOMPARE(w.selectedRows(), QList<int>({0, 1}));
        // The first row is selected: nothing moves up.
        c.click("btnUp");
        QCOMPARE(w.listedTemplates(), QStringList({"b.fr3", "c.fr3", "a.fr3", "d.fr3"}));
        // Two moves down from rows 0 and 1. The first gives a,b,c,d with rows 1,2; the second
        // gives a,d,b,c with rows 2,3.
        c.click("btnDown");
        c.click("btnDown");
        QCOMPARE(w.listedTemplates(), QStringList({"a.fr3", "d.fr3", "b.fr3", "c.fr3"}));
        QCOMPARE(w.selectedRows(), QList<int>({2, 3}));
        c.click("btnDown"); // the last row is selected
        QCOMPARE(w.listedTemplates(), QStringList({"a.fr3", "d.fr3", "b.fr3", "c.fr3"}));
        QCOMPARE(*w.config().templatesOf(QStringLiteral("仓库汇总")), w.listedTemplates());
        QVERIFY(c.ui.shown.isEmpty());
    }

    void saveWritesEveryKindAndCloseDropsChanges()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        TFReportConfig &w = c.open();
        // Deleting the first kind's only default template leaves that kind empty.
        w.selectRows({0});
        c.click("btnDelete");
        // Switching kinds keeps each kind's unsaved edits in the window's configuration.
        w.selectKind(QStringLiteral("客户汇总"));
        c.ui.answer(QStringLiteral("/x/客户名片.fr3"));
        c.click("btnAdd");
        // Back to the first kind: its change is kept in memory.
        w.selectKind(QStringLiteral("仓库汇总"));
        QVERIFY(w.listedTemplates().isEmpty());
        c.click("btnSave");
        // The expectation assumes the default kind at index 14 is the one selected above, 客户汇总,
        // and that index 0 is 仓库汇总.
        ReportConfig expected = ReportConfig::defaults();
        expected.kinds[0].templates.clear();
        expected.kinds[14].templates << QStringLiteral("客户名片.fr3");
        QCOMPARE(c.stored(), expected);

        // 关闭 drops what was not saved.
        w.selectKind(QStringLiteral("客户汇总"));
        w.selectRows({0, 1});
        c.click("btnDelete");
        // 关闭 hides the window without writing, so the file still matches the earlier save.
        c.click("btnClose");
        QVERIFY(!w.isVisible());
        QCOMPARE(c.stored(), expected);
        // The old window is destroyed before reopening. The new one reads only the saved file.
        c.window.reset();
        c.open(QStringLiteral("客户汇总"));
        QCOMPARE(c.window->listedTemplates(), QStringList({"client.fr3", "客户名片.fr3"}));
        // The one item shown is the file dialog from 增加 before the save. Closing and reopening
        // added no message.
        QCOMPARE(c.ui.shown.size(), 1); // the one file dialog
    }

    void saveFailureIsReported()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        // A directory at the file's path makes both reading and writing fail.
        QDir().mkpath(c.configPath()); // a folder where the file belongs
        TFReportConfig &w = c.open();
        QCOMPARE(c.ui.shown.size(), 1); // it cannot be read either
        // save() is called directly. It returns false and reports the failure with an Error icon.
        QVERIFY(!w.save());
        QCOMPARE(c.ui.shown.last().icon, MsgIcon::Error);
        QVERIFY(c.ui.shown.last().text.contains(QStringLiteral("不能保存打印配置文件")));
    }

    void templateMenuFromTheFile()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        // 无扩展名 has no dot; gone.fr3 has no file.
        c.writeConfig({{QStringLiteral("仓库汇总"), {"depot.fr3", "月报.fr3", "无扩展名", "gone.fr3"}}});
        c.writeTemplate(QStringLiteral("depot.fr3"));
        c.writeTemplate(QStringLiteral("月报.fr3"));
        MenuCalls calls;
        QMenu menu;
        // A pre-existing item, to show the build clears the menu by default.
        menu.addAction(QStringLiteral("旧项目"));
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        // Each template gives an item captioned with its name up to the extension, so the entry
        // without a dot gets an empty caption. Then come a separator, the design submenu, another
        // separator and the configure item. The old item is gone.
        const QStringList expected = {"depot", "月报", "", "gone", "|", "修改打印模板", "|", "配置打印模板"};
        QCOMPARE(captionsOf(&menu), expected);
        QMenu *design = designMenuOf(&menu);
        QVERIFY(design);
        QCOMPARE(captionsOf(design), QStringList({"depot", "月报", "", "gone"}));
        QVERIFY(c.ui.shown.isEmpty());

        // Built again: the same, not twice as long.
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        QCOMPARE(captionsOf(&menu), expected);

        // A template item: the right, then the file, then the print.
        itemOf(&menu, QStringLiteral("月报"))->trigger();
        QCOMPARE(calls.rightChecks, 1);
        QCOMPARE(calls.printed, QStringList{c.reportDir() + QStringLiteral("月报.fr3")});
        // The design submenu's first item opens depot.fr3. rightChecks reaches 2 because mayDesign
        // shares the counter.
        designMenuOf(&menu)->actions().at(0)->trigger();
        QCOMPARE(calls.designed, QStringList{c.reportDir() + QStringLiteral("depot.fr3")});
        QCOMPARE(calls.rightChecks, 2);

        // Missing files: the message, nothing printed.
        itemOf(&menu, QStringLiteral("gone"))->trigger();
        // The extensionless entry is reached by position, since its caption is empty.
        menu.actions().at(2)->trigger(); // the entry without extension
        // Index 3 of the design submenu is gone.fr3.
        designMenuOf(&menu)->actions().at(3)->trigger();
        // Three Warning messages, and neither print nor design was called again.
        QCOMPARE(c.ui.texts(), QStringList(3, QStringLiteral("打印模板文件不存在。")));
        for (const auto &s : std::as_const(c.ui.shown)) {
            QCOMPARE(s.caption, QString());
            QCOMPARE(s.icon, MsgIcon::Warning);
        }
        QCOMPARE(calls.printed.size(), 1);
        QCOMPARE(calls.designed.size(), 1);

        // Refused: the caller's check told the user; nothing else happens.
        c.ui.shown.clear();
        // With allow false, even the missing gone.fr3 shows no message. The right check comes
        // before the file check, and the refusal is left to the callback.
        calls.allow = false;
        itemOf(&menu, QStringLiteral("gone"))->trigger();
        itemOf(&menu, QStringLiteral("depot"))->trigger();
        QVERIFY(c.ui.shown.isEmpty());
        QCOMPARE(calls.printed.size(), 1);

        // The configure item calls the configure callback once.
        itemOf(&menu, QStringLiteral("配置打印模板"))->trigger();
        QCOMPARE(calls.configured, 1);

        // "&" in a file name is shown as it is.
        c.writeConfig({{QStringLiteral("客户汇总"), {"A&B.fr3"}}});
        QMenu amp;
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("客户汇总"), &amp, calls.actions()));
        // The ampersand is doubled so Qt shows it literally rather than as a shortcut marker.
        QCOMPARE(amp.actions().first()->text(), QStringLiteral("A&&B"));
        // The original file is restored because the single-kind file has no 仓库汇总, and the build
        // below would fail.
        c.writeConfig({{QStringLiteral("仓库汇总"), {"depot.fr3", "月报.fr3", "无扩展名", "gone.fr3"}}});

        // Adding to a menu that keeps its items (stock on hand).
        QMenu once;
        once.addAction(QStringLiteral("导出"));
        TemplateMenuActions keep = calls.actions();
        // With clearMenu off, existing items stay and the template items are appended after them,
        // one more than the expected layout.
        keep.clearMenu = false;
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &once, keep));
        QCOMPARE(captionsOf(&once).first(), QStringLiteral("导出"));
        QCOMPARE(captionsOf(&once).size(), expected.size() + 1);
    }

    void templateMenuWithoutAReadableList()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        MenuCalls calls;
        QMenu menu;
        menu.addAction(QStringLiteral("旧项目"));
        // No file: the message, then the configuration; the menu keeps what it had.
        QVERIFY(!BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(c.ui.shown.first().text, QStringLiteral("没有找到配置文件。即将打开打印配置窗口。"));
        QCOMPARE(c.ui.shown.first().caption, QString());
        QCOMPARE(c.ui.shown.first().icon, MsgIcon::Warning);
        QCOMPARE(calls.configured, 1);
        QCOMPARE(captionsOf(&menu), QStringList{"旧项目"});

        // A kind the file does not have, or a file that cannot be read: silently unchanged.
        c.writeConfig({{QStringLiteral("客户汇总"), {"client.fr3"}}});
        QVERIFY(!BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        // The kind's value is a number, not a list.
        c.writeRawConfig("{\"filepath\": {\"仓库汇总\": 5}}");
        QVERIFY(!BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        c.writeRawConfig("garbage");
        QVERIFY(!BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("仓库汇总"), &menu, calls.actions()));
        // These three cases added no message and no configure call; the counts are still those
        // from the first case.
        QCOMPARE(c.ui.shown.size(), 1);
        QCOMPARE(calls.configured, 1);
        QCOMPARE(captionsOf(&menu), QStringList{"旧项目"});
    }

    void templateMenuOpensTheConfigurationWindow()
    {
        ConfigFixture c;
        QVERIFY(c.f.ok());
        QStringList opened;
        QString selectedKind;
        TemplateMenuActions actions;
        // Only preselectKind is set here. The dialog that reaches the scripted answer is
        // TFReportConfig itself.
        actions.preselectKind = true;
        // Records the dialog's class name. For the configuration window it shows the window and
        // reads its kind. Rejected is returned so the dialog ends without a user.
        const auto look = [&](QDialog &dialog) {
            opened << QString::fromLatin1(dialog.metaObject()->className());
            if (auto *w = qobject_cast<TFReportConfig *>(&dialog)) {
                w->show();
                selectedKind = w->currentKind();
            }
            return int(QDialog::Rejected);
        };
        // One scripted answer for each of the two windows opened below.
        c.ui.answerDialog(look);
        c.ui.answerDialog(look);
        QMenu menu;
        // The missing file opens the window, on the menu's kind.
        QVERIFY(!BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("销售单据汇总"), &menu, actions));
        QCOMPARE(opened, QStringList{"quorlin::TFReportConfig"});
        QCOMPARE(selectedKind, QStringLiteral("销售单据汇总"));

        // Saving the defaults makes the build succeed this time.
        c.writeConfig(ReportConfig::defaults().kinds);
        actions.preselectKind = false;
        QVERIFY(BuildTemplateMenu(c.f.session(), c.ui, QStringLiteral("销售单据汇总"), &menu, actions));
        // The configure item opens the window again. With preselectKind false, it starts on the
        // first kind.
        itemOf(&menu, QStringLiteral("配置打印模板"))->trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(selectedKind, QStringLiteral("仓库汇总"));
    }

    void openedFromTheMainMenu()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        // An operator whose rights are loaded into the session, so the menu action is enabled.
        const int id = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        f.session().values.operatorId = id;
        f.session().values.operatorName = QStringLiteral("Admin");
        LoadOperatorRights(f.book(), id);
        // The registry binds the action name to the window type opened as a modal dialog.
        WindowRegistry registry;
        registry.addModal<TFReportConfig>(QStringLiteral("actMReport"));
        TFmain main(f.session(), ui, std::move(registry));
        QStringList ran;
        // Records the class of each dialog run and rejects it at once.
        ui.answerDialog([&](QDialog &dialog) {
            ran << QString::fromLatin1(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        });
        QAction *action = main.action(QStringLiteral("actMReport"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("打印配置"));
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(ran, QStringList{"quorlin::TFReportConfig"});
        // The scripted interaction also records the title of each dialog it ran.
        QCOMPARE(ui.dialogTitles(), QStringList{QStringLiteral("打印配置")});
    }

    void grabForALook()
    {
        // Runs only when a screenshot folder is given in the environment; otherwise the test is
        // skipped.
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        ConfigFixture c;
        QVERIFY(c.f.ok());
        QList<PrintKind> kinds = ReportConfig::defaults().kinds;
        // Index 3 must be the kind opened below, so its three entries fill the list.
        kinds[3].templates = QStringList{"salebill.fr3", "销售单据汇总（按客户）.fr3", "salebill_copy.fr3"};
        c.writeConfig(kinds);
        TFReportConfig &w = c.open(QStringLiteral("销售单据汇总"));
        w.selectRows({1});
        // Pending events run before grab(), so the selection and layout are painted in the image.
        QCoreApplication::processEvents();
        QDir().mkpath(folder);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("report_config.png"))));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestReportConfigWindow)
#include "tst_report_config_window.moc"
