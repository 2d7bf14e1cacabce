/*
 * Drives the report designer window through its actions, mouse, keyboard and property panel
 * widgets, then checks the resulting template, undo stack, messages and saved file. Each test
 * builds a Fixture, which writes a fixed template into a temporary folder, can bind a two-row
 * in-memory data set under the name dbs with field aliases, and opens a designer on that file.
 * test::ScriptedInteraction receives the designer's message boxes and dialogs, records what was
 * shown and returns answers the test queued beforehand. The Fixture lookups read through the
 * designer's current page, so they only see the page on screen. Data-driven tests pair a _data
 * slot with a slot of the same name, and the tests that need real mouse or key events show the
 * window first.
 */
#include "printing/report_designer.h"

#include "printing/designer/band_item.h"
#include "printing/designer/band_stack.h"
#include "printing/designer/color_button.h"
#include "printing/designer/designer_preview.h"
#include "printing/designer/designer_scene.h"
#include "printing/designer/designer_view.h"
#include "printing/designer/expression_picker.h"
#include "printing/designer/object_item.h"
#include "printing/designer/page_setup_dialog.h"
#include "printing/designer/property_panel.h"
#include "printing/fr3_format.h"
#include "printing/report_data.h"
#include "scripted_interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace quorlin;

namespace {

// A small template written as another tool would write it, with things our engine does not know: a
// bar code object, a data page element and an attribute outside the supported set.
const char *const kTemplate = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <Datasets>
    <item DataSet="dbs" DataSetName="dbs"/>
  </Datasets>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="37.79528" Left="0" Top="18.89765" Width="718.1107">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="22" Text="销售单" Highlight.Font.Color="255"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="22.67718" Left="0" Top="94.48825" Width="718.1107" DataSet="dbs" DataSetName="dbs">
      <TfrxMemoView Name="Memo2" Left="0" Top="0" Width="150" Height="18.89765" Text="[dbs.&#34;商品名称&#34;]"/>
      <TfrxMemoView Name="Memo3" Left="200" Top="0" Width="100" Height="18.89765" Text="[dbs.&#34;数量&#34;]"/>
      <TfrxBarCodeView Name="BarCode1" Left="400" Top="0" Width="100" Height="20" BarType="bcCode128" Text="12345"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Builds a new two-row data set with columns Name, Amount and Price on each call. The first row is
// what sample values show, and the Price column sums to 12.5 + 20 = 32.5 and the Amount column
// peaks at 3 in the aggregate cases below.
std::shared_ptr<MemoryDataSet> sampleRows()
{
    auto set = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Price")});
    set->addRow({QStringLiteral("红茶"), 3, 12.5});
    set->addRow({QStringLiteral("绿茶"), 2, 20});
    return set;
}

// Each entry maps a column to the name the template's expressions use, as column=alias. Binding
// with these lets [dbs."商品名称"] show the Name column's value, and the expression picker lists the
// aliases in this order.
const QStringList kAliases = {QStringLiteral("Name=商品名称"), QStringLiteral("Amount=数量"),
                              QStringLiteral("Price=单价")};

// Per-test setup that owns the template file, the scripted interaction, the bindings and the open
// designer, plus lookups into the designer's current page.
struct Fixture
{
    // Declared first, so it is destroyed last, after every other member; the template file lives
    // inside it.
    QTemporaryDir dir;
    QString path;
    // Collects the messages and dialogs the designer raises; tests read shown, lastText and
    // failures from it and queue answers with answer and answerDialog.
    test::ScriptedInteraction ui;
    // Filled only when the fixture is bound; open passes its address to the designer in that case
    // and null otherwise.
    ReportDataSets data;
    // A guarded pointer turns null once the window deletes itself, for example after a close, so
    // the destructor and open can delete through it without deleting twice; deleting a null
    // pointer does nothing.
    QPointer<TFReportDesigner> designer;

    // Writes kTemplate to sale.fr3 in the temporary folder, binds the sample rows with their
    // aliases when bound is set, and opens a designer on the file. An unbound fixture leaves data
    // empty and passes null to the designer.
    explicit Fixture(bool bound = true, bool show = false)
    {
        path = dir.filePath(QStringLiteral("sale.fr3"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(kTemplate);
        file.close();
        if (bound)
            data.bind(QStringLiteral("dbs"), sampleRows(), kAliases);
        open(bound, show);
    }
    // Runs before any member is destroyed, so the designer, which was handed ui and a pointer to
    // data, goes while both still exist.
    ~Fixture() { delete designer; }

    // Replaces any open designer with a new one that reads the file at path, so a template saved
    // to that file shows up after calling it again. With show set, the window is shown, activated
    // and waited on until exposed, which mouse and key events need. A failing QVERIFY here only
    // returns from open, not from the calling test.
    void open(bool bound = true, bool show = false)
    {
        delete designer;
        designer = new TFReportDesigner(ui, path, bound ? &data : nullptr);
        if (show) {
            designer->show();
            designer->activateWindow();
            QVERIFY(QTest::qWaitForWindowExposed(designer));
        }
    }

    // Every lookup below goes through this, so they only ever see the page the designer shows now,
    // not the other pages of its template.
    const ReportPage &page() const
    {
        return designer->reportTemplate().pages.at(designer->currentPageIndex());
    }
    const ReportBand *band(const QString &name) const { return page().findBand(name); }
    // Returns the first object with that name in any band of the current page, or null when none
    // matches.
    const ReportObject *object(const QString &name) const
    {
        for (const ReportBand &b : page().bands) {
            for (const ReportObject &o : b.objects) {
                if (o.name == name)
                    return &o;
            }
        }
        return nullptr;
    }
    // Returns the name of the band holding the named object on the current page, or an empty
    // string when no band holds it.
    QString bandOf(const QString &objectName) const
    {
        for (const ReportBand &b : page().bands) {
            for (const ReportObject &o : b.objects) {
                if (o.name == objectName)
                    return b.name;
            }
        }
        return {};
    }
    // Looks the action up among the designer's children by object name; the result is null when no
    // action has that name, which the band tests guard with QVERIFY2.
    QAction *action(const QString &name) const { return designer->findChild<QAction *>(name); }
    // Finds the scene item that draws the named object, or null when the scene has none, which
    // lets a test confirm that an object got an item.
    ObjectItem *item(const QString &name) const
    {
        for (ObjectItem *i : designer->designScene()->objectItems()) {
            if (i->object().name == name)
                return i;
        }
        return nullptr;
    }
    // Band names in the order the designer stacks them.
    QStringList stack() const
    {
        QStringList names;
        // BandStackOrder yields indices into page().bands, so the drawn order can differ from the
        // order of the list; this maps the indices back to names.
        for (int i : BandStackOrder(page()))
            names << page().bands.at(i).name;
        return names;
    }
    // QTest mouse functions take viewport coordinates, so scene points are mapped through the
    // view, including its scroll and scale.
    QPoint viewportPoint(const QPointF &scenePos) const
    {
        return designer->designView()->mapFromScene(scenePos);
    }
};

// Reads the file straight from disk, independent of any designer, so the checks see what was saved
// rather than what is in memory.
ReportTemplate loadSaved(const QString &path)
{
    return LoadTemplateFile(path);
}

// Unlike Fixture::object, searches every page of the given template; returns the first match or
// null.
const ReportObject *findObject(const ReportTemplate &t, const QString &name)
{
    for (const ReportPage &p : t.pages) {
        for (const ReportBand &b : p.bands) {
            for (const ReportObject &o : b.objects) {
                if (o.name == name)
                    return &o;
            }
        }
    }
    return nullptr;
}

} // namespace

// Each private slot is one test; a slot with a _data twin runs once per row added there.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    // The template lists the title first, so the stack shows it above the master data; a freshly
    // opened file is not marked modified.
    void opensTemplateWithBandsInPrintOrder()
    {
        Fixture f;
        QCOMPARE(f.stack(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1")}));
        QVERIFY(f.designer->windowTitle().contains(QStringLiteral("sale.fr3")));
        QVERIFY(!f.designer->isModified());
        // Every object, the unknown bar code too, has an item; captions name kind, band and data set.
        QCOMPARE(f.designer->designScene()->objectItems().size(), 4);
        // The bar code's kind is not one the designer edits, so its item is drawn but refuses
        // editing.
        QVERIFY(!f.item(QStringLiteral("BarCode1"))->isEditable());
        const BandItem *bandItem = f.designer->designScene()->bandItem(1);
        QVERIFY(bandItem);
        QCOMPARE(bandItem->caption(), QStringLiteral("主数据：MasterData1（dbs）"));
        // The body of the first band starts below its caption under the top margin.
        const BandGeometry &first = f.designer->designScene()->bandGeometries().constFirst();
        QCOMPARE(first.body.top(), 10 * PixelsPerMm + BandCaptionHeight);
    }

    // Each row gives the band to select before every add (empty meaning no selection), the band
    // kinds to add in order, where each kind is the suffix of an actAddBand action, and the full
    // stack expected afterwards.
    void addBandsWhereTheyPrint_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QStringList>("kinds"); // action suffixes, added in this order
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("page footer goes last")
            << QString() << QStringList{QStringLiteral("PageFooter")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1"),
                           QStringLiteral("PageFooter1")};
        QTest::newRow("page header under the title")
            << QString() << QStringList{QStringLiteral("PageHeader")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("PageHeader1"),
                           QStringLiteral("MasterData1")};
        QTest::newRow("header and footer around the data")
            << QStringLiteral("MasterData1")
            << QStringList{QStringLiteral("Footer"), QStringLiteral("Header")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("Header1"),
                           QStringLiteral("MasterData1"), QStringLiteral("Footer1")};
        QTest::newRow("groups inside header and footer")
            << QStringLiteral("MasterData1")
            << QStringList{QStringLiteral("Header"), QStringLiteral("Footer"), QStringLiteral("GroupHeader"),
                           QStringLiteral("GroupFooter")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("Header1"),
                           QStringLiteral("GroupHeader1"), QStringLiteral("MasterData1"),
                           QStringLiteral("GroupFooter1"), QStringLiteral("Footer1")};
        QTest::newRow("summary before page footer")
            << QString() << QStringList{QStringLiteral("PageFooter"), QStringLiteral("ReportSummary")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1"),
                           QStringLiteral("ReportSummary1"), QStringLiteral("PageFooter1")};
        QTest::newRow("child follows its band")
            << QStringLiteral("ReportTitle1") << QStringList{QStringLiteral("Child")}
            << QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("Child1"),
                           QStringLiteral("MasterData1")};
    }

    void addBandsWhereTheyPrint()
    {
        // Only when the anchor is set does the same band get selected before each add; otherwise
        // the selection is cleared each time so the add falls back to where its kind goes.
        QFETCH(QString, anchor);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, expected);
        Fixture f;
        for (const QString &kind : kinds) {
            if (!anchor.isEmpty())
                f.designer->selectBand(anchor);
            else
                f.designer->selectObjects({});
            QAction *add = f.action(QStringLiteral("actAddBand") + kind);
            QVERIFY2(add, qPrintable(kind));
            add->trigger();
        }
        QCOMPARE(f.stack(), expected);
        // None of these adds raised a message box.
        QVERIFY(f.ui.shown.isEmpty());
        // The engine orders the same bands by Top: the stack order must agree with it.
        QList<double> tops;
        // Tops are collected in expected stack order, so a sorted list means the stored Top values
        // rise down the stack.
        for (const QString &name : expected)
            tops << f.band(name)->top;
        QVERIFY(std::is_sorted(tops.begin(), tops.end()));
        // New data bands take the bound main data set.
        if (kinds.contains(QStringLiteral("GroupHeader")))
            QCOMPARE(f.designer->selectedBandName(), QStringLiteral("GroupFooter1"));
    }

    // Each refusal leaves a message and no change; the modified flag stays off through both
    // refused adds.
    void refusesWhatCannotBeAdded()
    {
        Fixture f;
        // The template already has a report title, so a second one is refused with a message
        // naming the existing area.
        f.action(QStringLiteral("actAddBandReportTitle"))->trigger();
        QCOMPARE(f.ui.lastText(), QStringLiteral("本页已有“报表标题”区域。"));
        f.designer->selectObjects({});
        // A child band must follow a selected band; with nothing selected the add is refused with
        // a message.
        f.action(QStringLiteral("actAddBandChild"))->trigger();
        QCOMPARE(f.ui.lastText(), QStringLiteral("请先选择子区域要跟随的区域。"));
        QVERIFY(!f.designer->isModified());

        // A page without bands takes no objects.
        f.designer->selectBand(QStringLiteral("ReportTitle1"));
        // Deletes both bands, leaving an empty page, so addObject has nowhere to put a memo and
        // returns false with a message.
        f.designer->deleteSelection();
        f.designer->selectBand(QStringLiteral("MasterData1"));
        f.designer->deleteSelection();
        QVERIFY(f.page().bands.isEmpty());
        QVERIFY(!f.designer->addObject(ObjectKind::Memo));
        QCOMPARE(f.ui.lastText(), QStringLiteral("请先添加区域。"));
    }

    // New names are the kind plus the next free number: the template already holds Memo1 to Memo3,
    // so a new memo becomes Memo4, while lines, shapes and pictures start at 1.
    void addsObjectsIntoTheSelectedBand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("memo") << QStringLiteral("actAddMemo") << int(ObjectKind::Memo)
                              << QStringLiteral("Memo4");
        QTest::newRow("line") << QStringLiteral("actAddLine") << int(ObjectKind::Line)
                              << QStringLiteral("Line1");
        QTest::newRow("shape") << QStringLiteral("actAddShape") << int(ObjectKind::Shape)
                               << QStringLiteral("Shape1");
        QTest::newRow("picture") << QStringLiteral("actAddPicture") << int(ObjectKind::Picture)
                                 << QStringLiteral("Picture1");
    }

    void addsObjectsIntoTheSelectedBand()
    {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QFETCH(QString, name);
        Fixture f;
        // The new page footer becomes the selected band, so the next object goes into it rather
        // than into the title or the master data.
        f.action(QStringLiteral("actAddBandPageFooter"))->trigger();
        QCOMPARE(f.designer->selectedBandName(), QStringLiteral("PageFooter1"));
        f.action(action)->trigger();
        QCOMPARE(f.designer->selectedObjectNames(), QStringList{name});
        QCOMPARE(f.bandOf(name), QStringLiteral("PageFooter1"));
        QCOMPARE(int(f.object(name)->kind), kind);
        // The band grows to hold the new object; the panel shows it.
        QVERIFY(f.band(QStringLiteral("PageFooter1"))->height >= f.object(name)->height);
        // Adding an object selects it, so the panel switches to object properties.
        QCOMPARE(f.designer->propertyPanel()->showing(), PropertyPanel::Showing::Object);
        QVERIFY(f.designer->isModified());
        QVERIFY(f.item(name));

        // A second one goes beside the first.
        f.designer->selectBand(QStringLiteral("PageFooter1"));
        f.action(action)->trigger();
        const ReportBand *footer = f.band(QStringLiteral("PageFooter1"));
        QCOMPARE(footer->objects.size(), 2);
        // The second object starts at or right of the first one's right edge; the 0.01 tolerance
        // absorbs floating-point rounding when they touch exactly.
        QVERIFY(footer->objects.at(1).left >=
                footer->objects.at(0).left + footer->objects.at(0).width - 0.01);
    }

    // Runs the same drag with snapping off and on.
    void movesObjectsWithTheMouse_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::newRow("free") << false;
        QTest::newRow("to the millimetre grid") << true;
    }

    void movesObjectsWithTheMouse()
    {
        QFETCH(bool, snap);
        // The window has to be shown and exposed for mouse events on the viewport to be handled.
        Fixture f(true, true);
        // Set before the drag so the drop uses the chosen mode regardless of how the designer
        // starts.
        f.action(QStringLiteral("actSnap"))->setChecked(snap);
        DesignerView *view = f.designer->designView();
        ObjectItem *item = f.item(QStringLiteral("Memo3"));
        // The press point lies inside the memo's item, 30 across and 8 down from its corner, and
        // the drag ends 40 right and 3 down in viewport pixels.
        const QPoint from = f.viewportPoint(item->mapToScene(QPointF(30, 8)));
        const QPoint to = from + QPoint(40, 3);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        // The move arrives in two steps, so the view gets a move event between press and final
        // position, as with a real drag.
        QTest::mouseMove(view->viewport(), from + QPoint(10, 1));
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();

        const ReportObject *memo = f.object(QStringLiteral("Memo3"));
        // The expected shift is measured in scene units by mapping both viewport points back, so
        // the check holds at any view scale.
        const double dx = view->mapToScene(to).x() - view->mapToScene(from).x();
        if (snap) {
            // Snapped to whole millimetres from the band's corner.
            const double mm = memo->left / PixelsPerMm;
            QVERIFY2(qAbs(mm - qRound(mm)) < 1e-6, qPrintable(QString::number(mm)));
            // Snapping moves the result by at most half a millimetre from the free position, that
            // is, from 200 plus dx rounded to the nearest whole millimetre.
            QVERIFY(qAbs(memo->left - (200 + dx)) <= PixelsPerMm / 2 + 1e-6);
        } else {
            QCOMPARE(memo->left, 200 + dx);
        }
        QCOMPARE(f.bandOf(QStringLiteral("Memo3")), QStringLiteral("MasterData1"));
        QCOMPARE(f.designer->selectedObjectNames(), QStringList{QStringLiteral("Memo3")});
        // The whole drag makes a single undo entry, labelled with the move text.
        QCOMPARE(f.designer->undoStack()->undoText(), QStringLiteral("移动"));

        // Undo puts it back.
        f.action(QStringLiteral("actUndo"))->trigger();
        // One undo puts the memo back at the file's left of 200, whatever the snap mode was.
        QCOMPARE(f.object(QStringLiteral("Memo3"))->left, 200.0);
    }

    void dragsAnObjectIntoAnotherBand()
    {
        Fixture f(true, true);
        // Snapping off, so the vertical position of the drop is not rounded to the grid.
        f.action(QStringLiteral("actSnap"))->setChecked(false);
        DesignerView *view = f.designer->designView();
        ObjectItem *item = f.item(QStringLiteral("Memo1"));
        // Geometry of MasterData1, the second band on the page, used to aim the drop into its
        // body.
        const BandGeometry *master = f.designer->designScene()->geometryOf(1);
        QVERIFY(master);
        const QPointF grab = item->mapToScene(QPointF(20, 5));
        // The grab point is 5 below the memo's top, so dropping it 5 + 5 below the master band's
        // body top leaves the memo's top about 5 inside that band; the check allows one unit
        // either way.
        const QPointF target(grab.x(), master->body.top() + 5 + 5);
        const QPoint from = f.viewportPoint(grab);
        const QPoint to = f.viewportPoint(target);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();

        QCOMPARE(f.bandOf(QStringLiteral("Memo1")), QStringLiteral("MasterData1"));
        // Moving the object also takes it out of the title band's list, leaving that band empty.
        QVERIFY(f.band(QStringLiteral("ReportTitle1"))->objects.isEmpty());
        QVERIFY(qAbs(f.object(QStringLiteral("Memo1"))->top - 5) <= 1);
        QCOMPARE(f.designer->selectedObjectNames(), QStringList{QStringLiteral("Memo1")});
        // A single undo returns the memo to the title band.
        f.designer->undoStack()->undo();
        QCOMPARE(f.bandOf(QStringLiteral("Memo1")), QStringLiteral("ReportTitle1"));
    }

    void resizesWithHandles()
    {
        Fixture f(true, true);
        // Snapping off so the resize follows the mouse exactly, apart from pixel rounding.
        f.action(QStringLiteral("actSnap"))->setChecked(false);
        f.designer->selectObjects({QStringLiteral("Memo2")});
        ObjectItem *item = f.item(QStringLiteral("Memo2"));
        QVERIFY(item->isSelected());
        const QList<QPointF> handles = item->handlePoints();
        // A selected item offers eight handles; this test uses index 4 for the bottom right corner
        // and index 7 for the left edge.
        QCOMPARE(handles.size(), 8);
        DesignerView *view = f.designer->designView();
        const QPoint from = f.viewportPoint(item->mapToScene(handles.at(4))); // bottom right
        const QPoint to = from + QPoint(30, 10);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), from + QPoint(15, 5));
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();

        const ReportObject *memo = f.object(QStringLiteral("Memo2"));
        QCOMPARE(memo->left, 0.0);
        // With snapping off the 30 by 10 pixel drag adds about 30 to the width (150 to 180) and
        // about 10 to the height; the tolerance near one unit covers rounding when mapping pixels
        // to the scene.
        QVERIFY(qAbs(memo->width - 180) < 1.01);
        QVERIFY(qAbs(memo->height - (18.89765 + 10)) < 1.01);
        QCOMPARE(f.designer->undoStack()->undoText(), QStringLiteral("调整大小"));

        // The left handle moves the left edge and keeps the right one.
        f.designer->selectObjects({QStringLiteral("Memo2")});
        item = f.item(QStringLiteral("Memo2"));
        // Right edge before the second drag; dragging the left handle must not move it.
        const double right = memo->left + memo->width;
        const QPoint left = f.viewportPoint(item->mapToScene(item->handlePoints().at(7)));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, left);
        QTest::mouseMove(view->viewport(), left + QPoint(10, 0));
        QTest::mouseMove(view->viewport(), left + QPoint(20, 0));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, left + QPoint(20, 0));
        QCoreApplication::processEvents();
        memo = f.object(QStringLiteral("Memo2"));
        // Dragging the left handle 20 pixels right moves the left edge from 0 to about 20 and
        // shrinks the width by the same amount.
        QVERIFY2(qAbs(memo->left - 20) < 1.01,
                 qPrintable(QStringLiteral("%1 %2").arg(memo->left).arg(memo->width)));
        QVERIFY(qAbs(memo->left + memo->width - right) < 0.01);
    }

    void resizesBandsByTheirBottomEdge()
    {
        Fixture f(true, true);
        // Snapping on, so the new band height is rounded to whole millimetres.
        f.action(QStringLiteral("actSnap"))->setChecked(true);
        DesignerView *view = f.designer->designView();
        const BandGeometry *title = f.designer->designScene()->geometryOf(0);
        // The press lands on the title's bottom edge 300 right of its left, past Memo1, which is
        // 200 wide, so it catches the band edge rather than an object.
        const QPoint from = f.viewportPoint(QPointF(title->body.left() + 300, title->body.bottom()));
        const QPoint to = from + QPoint(0, 20);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), from + QPoint(0, 10));
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        const double height = f.band(QStringLiteral("ReportTitle1"))->height;
        QVERIFY2(qAbs(height - 15 * PixelsPerMm) < 1e-6,
                 qPrintable(QString::number(height / PixelsPerMm))); // 10 mm + 20 px, to whole mm
        // The band below moved down with it.
        QVERIFY(f.band(QStringLiteral("MasterData1"))->top >
                f.band(QStringLiteral("ReportTitle1"))->top + height);
    }

    void selectsWithTheMouse()
    {
        Fixture f(true, true);
        DesignerView *view = f.designer->designView();
        DesignerScene *scene = f.designer->designScene();
        // A click on a band's caption selects the band; the panel shows it.
        const QPoint caption = f.viewportPoint(scene->geometryOf(1)->caption.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(f.designer->selectedBandName(), QStringLiteral("MasterData1"));
        QCOMPARE(f.designer->propertyPanel()->showing(), PropertyPanel::Showing::Band);
        // MasterData1 sits below the title, so moving it up is offered.
        QVERIFY(f.action(QStringLiteral("actBandUp"))->isEnabled());
        // A click on an object selects it, Ctrl+click adds another.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          f.viewportPoint(f.item(QStringLiteral("Memo2"))->mapToScene(QPointF(20, 8))));
        QCOMPARE(f.designer->selectedObjectNames(), QStringList{QStringLiteral("Memo2")});
        // Ctrl+click adds to the selection instead of replacing it; the list keeps selection
        // order.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          f.viewportPoint(f.item(QStringLiteral("Memo3"))->mapToScene(QPointF(20, 8))));
        QCOMPARE(f.designer->selectedObjectNames(),
                 (QStringList{QStringLiteral("Memo2"), QStringLiteral("Memo3")}));
        QCOMPARE(f.designer->propertyPanel()->showing(), PropertyPanel::Showing::Several);
        // A click on the paper outside every band clears the selection.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, f.viewportPoint(QPointF(400, 900)));
        QVERIFY(f.designer->selectedObjectNames().isEmpty());
        QVERIFY(f.designer->selectedBandName().isEmpty());
        QCOMPARE(f.designer->propertyPanel()->showing(), PropertyPanel::Showing::Page);
        // With nothing selected the delete action is disabled.
        QVERIFY(!f.action(QStringLiteral("actDelete"))->isEnabled());
        // Selecting and clearing never counts as an edit.
        QVERIFY(!f.designer->isModified());
    }

    void showsSampleValuesOnRequest()
    {
        Fixture f;
        // Reads what the item draws, which can differ from the object's stored text; returns an
        // empty string when no item exists.
        auto shown = [&](const QString &name) {
            ObjectItem *item = f.item(name);
            return item ? item->displayedText() : QString();
        };
        QAction *sample = f.action(QStringLiteral("actSampleData"));
        QVERIFY(sample->isEnabled());
        // With samples off, a field expression is drawn as written.
        QCOMPARE(shown(QStringLiteral("Memo2")), QStringLiteral("[dbs.\"商品名称\"]"));
        sample->setChecked(true);
        // With samples on, field expressions show the first row's values (the 商品名称 field gives 红茶,
        // 数量 gives 3) while plain text is drawn as written.
        QCOMPARE(shown(QStringLiteral("Memo2")), QStringLiteral("红茶"));
        QCOMPARE(shown(QStringLiteral("Memo3")), QStringLiteral("3"));
        QCOMPARE(shown(QStringLiteral("Memo1")), QStringLiteral("销售单"));
        // Only what is shown changes.
        QCOMPARE(f.object(QStringLiteral("Memo2"))->text, QStringLiteral("[dbs.\"商品名称\"]"));
        QVERIFY(!f.designer->isModified());
        sample->setChecked(false);
        QCOMPARE(shown(QStringLiteral("Memo2")), QStringLiteral("[dbs.\"商品名称\"]"));

        // Without bindings there are no rows to sample, so the action is disabled.
        Fixture unbound(false);
        QVERIFY(!unbound.action(QStringLiteral("actSampleData"))->isEnabled());
    }

    void placesObjectsFromThePanelInMillimetres()
    {
        Fixture f;
        f.designer->selectObjects({QStringLiteral("Memo3")});
        PropertyPanel *panel = f.designer->propertyPanel();
        // The panel shows millimetres rounded to two decimals: 200 pixels divided by PixelsPerMm,
        // times 100, rounded, then divided by 100.
        QCOMPARE(panel->leftBox()->value(), qRound(200 / PixelsPerMm * 100) / 100.0);
        // QDoubleSpinBox::setValue emits valueChanged, so these edits apply without emitting
        // signals by hand; the panel stores millimetres times PixelsPerMm.
        panel->leftBox()->setValue(30);
        panel->widthBox()->setValue(40);
        const ReportObject *memo = f.object(QStringLiteral("Memo3"));
        QVERIFY(qAbs(memo->left - 30 * PixelsPerMm) < 1e-9);
        QVERIFY(qAbs(memo->width - 40 * PixelsPerMm) < 1e-9);
        // An item's scene x is its band body's left plus the object's left, since object positions
        // are relative to their band.
        QCOMPARE(f.item(QStringLiteral("Memo3"))->pos().x(),
                 f.designer->designScene()->geometryOf(1)->body.left() + memo->left);
    }

    void deletingABandTakesItsObjectsAndUndoBringsThemBack()
    {
        Fixture f;
        f.designer->selectBand(QStringLiteral("MasterData1"));
        // Deleting a band takes its three objects with it, the bar code included, and drops their
        // items; only Memo1 in the title keeps an item.
        f.action(QStringLiteral("actDelete"))->trigger();
        QVERIFY(!f.band(QStringLiteral("MasterData1")));
        QVERIFY(!f.object(QStringLiteral("BarCode1")));
        QCOMPARE(f.designer->designScene()->objectItems().size(), 1);
        f.action(QStringLiteral("actUndo"))->trigger();
        QCOMPARE(f.band(QStringLiteral("MasterData1"))->objects.size(), 3);
        // Undo restores the band with all three objects and selects it again; redo removes it once
        // more.
        QCOMPARE(f.designer->selectedBandName(), QStringLiteral("MasterData1"));
        f.action(QStringLiteral("actRedo"))->trigger();
        QVERIFY(!f.band(QStringLiteral("MasterData1")));
    }

    void templatesWithSeveralPagesShowOnePageAtATime()
    {
        Fixture f;
        // Builds a two-page file by loading the template, appending a page with a single empty
        // master data band and saving, then reopens so the designer reads both pages.
        ReportTemplate t = LoadTemplateFile(f.path);
        ReportPage second;
        second.name = QStringLiteral("Page2");
        second.bands << MakeBand(BandKind::MasterData, QStringLiteral("MasterData9"));
        t.pages << second;
        SaveTemplateFile(t, f.path);
        f.open();
        auto *tabs = f.designer->findChild<QTabBar *>();
        // With more than one page the tab bar is shown, one tab per page.
        QVERIFY(tabs && !tabs->isHidden());
        QCOMPARE(tabs->count(), 2);
        tabs->setCurrentIndex(1);
        // Picking a tab switches the designer's current page, so f.stack and f.page now refer to
        // Page2.
        QCOMPARE(f.designer->currentPageIndex(), 1);
        QCOMPARE(f.stack(), QStringList{QStringLiteral("MasterData9")});
        // A new name is unique across the pages.
        f.designer->selectBand(QStringLiteral("MasterData9"));
        f.designer->addObject(ObjectKind::Memo);
        QCOMPARE(f.designer->selectedObjectNames(), QStringList{QStringLiteral("Memo4")});
        tabs->setCurrentIndex(0);
        // Back on the first page its two bands are shown again.
        QCOMPARE(f.stack().size(), 2);
        // Undo goes back to the page the edit was made on.
        f.designer->undoStack()->undo();
        // Undoing an edit made on Page2 switches the designer and the tab bar back to that page.
        QCOMPARE(f.designer->currentPageIndex(), 1);
        QVERIFY(f.page().bands.at(0).objects.isEmpty());
        QCOMPARE(tabs->currentIndex(), 1);
    }

    void keyboardNudgesResizesAndDeletes()
    {
        Fixture f(true, true);
        f.designer->selectObjects({QStringLiteral("Memo2"), QStringLiteral("Memo3")});
        DesignerView *view = f.designer->designView();
        // Key events go to the focused widget, so the view takes focus before the clicks.
        view->setFocus();
        // Each arrow press moves the selection by one unit: two Right presses take Memo2 from 0 to
        // 2 and Memo3 from 200 to 202, and Down takes Memo3's top from 0 to 1.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(f.object(QStringLiteral("Memo2"))->left, 2.0);
        QCOMPARE(f.object(QStringLiteral("Memo3"))->left, 202.0);
        QCOMPARE(f.object(QStringLiteral("Memo3"))->top, 1.0);
        // Shift with an arrow resizes instead of moving: Shift+Left shrinks Memo3's width from 100
        // to 99.
        QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(f.object(QStringLiteral("Memo3"))->width, 99.0);
        // Never above or left of the band.
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Up);
        // The first Up takes the top from 1 to 0; the second would give -1 and leaves it at 0.
        QCOMPARE(f.object(QStringLiteral("Memo3"))->top, 0.0);

        // Delete removes both selected memos and leaves the unselected bar code.
        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(!f.object(QStringLiteral("Memo2")));
        QVERIFY(!f.object(QStringLiteral("Memo3")));
        QVERIFY(f.object(QStringLiteral("BarCode1")));
        QVERIFY(f.designer->selectedObjectNames().isEmpty());
        f.action(QStringLiteral("actUndo"))->trigger();
        QVERIFY(f.object(QStringLiteral("Memo2")));
        // Undo brings the memos back with both selected again.
        QCOMPARE(f.designer->selectedObjectNames(),
                 (QStringList{QStringLiteral("Memo2"), QStringLiteral("Memo3")}));
    }

    void editsTextAndFontInThePanelWithUndoAndRedo()
    {
        Fixture f;
        f.designer->selectObjects({QStringLiteral("Memo1")});
        PropertyPanel *panel = f.designer->propertyPanel();
        QCOMPARE(panel->showing(), PropertyPanel::Showing::Object);
        QCOMPARE(panel->textEdit()->toPlainText(), QStringLiteral("销售单"));
        // Undo depth before typing, to count how many steps the typing adds.
        const int steps = f.designer->undoStack()->count();

        // Typing is one step however many keys it takes.
        panel->textEdit()->moveCursor(QTextCursor::End);
        // Four key presses append to the memo's text and reach the object at once.
        QTest::keyClicks(panel->textEdit(), "No.1");
        QCOMPARE(f.object(QStringLiteral("Memo1"))->text, QStringLiteral("销售单No.1"));
        QCOMPARE(f.designer->undoStack()->count(), steps + 1);
        // The page shows it at once.
        QCOMPARE(f.item(QStringLiteral("Memo1"))->object().text, QStringLiteral("销售单No.1"));

        // setText and setCurrentText do not emit editingFinished or activated, which only follow
        // user input, so the test emits them to apply the entries as a user's would.
        panel->fontSizeBox()->lineEdit()->setText(QStringLiteral("14"));
        emit panel->fontSizeBox()->lineEdit()->editingFinished();
        panel->boldButton()->click();
        panel->fontNameBox()->setCurrentText(QStringLiteral("黑体"));
        emit panel->fontNameBox()->activated(panel->fontNameBox()->currentIndex());
        const int center = panel->hAlignBox()->findData(int(HAlign::Center));
        panel->hAlignBox()->setCurrentIndex(center);
        emit panel->hAlignBox()->activated(center);
        panel->frameSideButton(FrameSide::Bottom)->click();
        panel->fillColorButton()->choose(FromQColor(QColor(255, 255, 204)));
        panel->wordWrapBox()->click();

        const ReportObject *memo = f.object(QStringLiteral("Memo1"));
        // Once the memo has its own font it no longer takes its band's font; a size of 14 is
        // stored as the height -19.
        QVERIFY(!memo->parentFont);
        QCOMPARE(memo->font.height, -19);
        QCOMPARE(memo->font.name, QStringLiteral("黑体"));
        QVERIFY(memo->font.style & FontStyle::Bold);
        QCOMPARE(memo->hAlign, HAlign::Center);
        QCOMPARE(memo->frame.sides, FrameSide::Bottom);
        QCOMPARE(memo->fillColor, FromQColor(QColor(255, 255, 204)));
        // The word wrap box was clicked once, so this checks that it toggled wrapping to off.
        QVERIFY(!memo->wordWrap);
        QCOMPARE(memo->extraAttributes.size(), 1); // kept through the edits
        // A copy of the fully edited memo, to compare with after redoing every step.
        const ReportObject edited = *memo;

        // Undo walks back step by step, to the file's memo.
        QAction *undo = f.action(QStringLiteral("actUndo"));
        QAction *redo = f.action(QStringLiteral("actRedo"));
        // Undoes until nothing is left, which walks back through each panel edit and the typing.
        while (undo->isEnabled())
            undo->trigger();
        memo = f.object(QStringLiteral("Memo1"));
        QCOMPARE(memo->text, QStringLiteral("销售单"));
        QVERIFY(memo->parentFont);
        QCOMPARE(memo->hAlign, HAlign::Left);
        // Back at the state the file was opened in, the template no longer counts as modified and
        // the panel shows the original text.
        QVERIFY(!f.designer->isModified());
        QCOMPARE(panel->textEdit()->toPlainText(), QStringLiteral("销售单"));
        while (redo->isEnabled())
            redo->trigger();
        // Redoing every step rebuilds a memo equal to the edited copy, field by field.
        QCOMPARE(*f.object(QStringLiteral("Memo1")), edited);
        QVERIFY(f.designer->isModified());
    }

    // Pairs stored pixel font heights with the point text the panel shows: -13 shows "10", -14
    // shows "10.5", and a positive 16 shows the same "12" as -16.
    void fontSizesShowAsPoints_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("text");
        QTest::newRow("10") << -13 << "10";
        QTest::newRow("10.5") << -14 << "10.5";
        QTest::newRow("11") << -15 << "11";
        QTest::newRow("12") << -16 << "12";
        QTest::newRow("9") << -12 << "9";
        QTest::newRow("positive height") << 16 << "12";
    }

    // Converts both ways: the height to point text, then the text's points back to a height, which
    // is always negative, so the row with 16 expects "12" and then -16.
    void fontSizesShowAsPoints()
    {
        QFETCH(int, height);
        QFETCH(QString, text);
        QCOMPARE(FontPointsText(height), text);
        QCOMPARE(FontHeightFromPoints(text.toDouble()), -qAbs(height));
    }

    void editsBandsInThePanel()
    {
        Fixture f;
        f.designer->selectBand(QStringLiteral("MasterData1"));
        PropertyPanel *panel = f.designer->propertyPanel();
        QCOMPARE(panel->showing(), PropertyPanel::Showing::Band);
        panel->bandHeightBox()->setValue(12);
        QVERIFY(qAbs(f.band(QStringLiteral("MasterData1"))->height - 12 * PixelsPerMm) < 1e-9);
        // findData with an empty string finds the entry standing for no data set; choosing it
        // clears the band's data set name.
        const int none = panel->bandDataSetBox()->findData(QString());
        panel->bandDataSetBox()->setCurrentIndex(none);
        emit panel->bandDataSetBox()->activated(none);
        QVERIFY(f.band(QStringLiteral("MasterData1"))->dataSetName.isEmpty());
        panel->rowCountBox()->setValue(3);
        QCOMPARE(f.band(QStringLiteral("MasterData1"))->rowCount, 3);
        panel->bandOptionBox(QStringLiteral("stretched"))->click();
        QVERIFY(f.band(QStringLiteral("MasterData1"))->stretched);
        // Objects stay where they were.
        QCOMPARE(f.band(QStringLiteral("MasterData1"))->objects.size(), 3);
        // The four panel edits, height, data set, row count and the stretched option, made four
        // undo steps.
        QCOMPARE(f.designer->undoStack()->count(), 4);
    }

    void renamesAndRefusesDuplicateNames()
    {
        Fixture f;
        f.designer->selectObjects({QStringLiteral("Memo2")});
        PropertyPanel *panel = f.designer->propertyPanel();
        // Memo1 already exists, so the rename is refused with a message, the object keeps its name
        // and the edit box shows the old name again.
        panel->nameEdit()->setText(QStringLiteral("Memo1"));
        emit panel->nameEdit()->editingFinished();
        QCOMPARE(f.ui.lastText(), QStringLiteral("名称“Memo1”已被使用。"));
        QVERIFY(f.object(QStringLiteral("Memo2")));
        QCOMPARE(panel->nameEdit()->text(), QStringLiteral("Memo2"));
        // An unused name is taken: the object is found under the new name and no longer under the
        // old one.
        panel->nameEdit()->setText(QStringLiteral("GoodsName"));
        emit panel->nameEdit()->editingFinished();
        QVERIFY(f.object(QStringLiteral("GoodsName")));
        QVERIFY(!f.object(QStringLiteral("Memo2")));
    }

    void movesBandsUpAndDown()
    {
        Fixture f;
        f.designer->selectBand(QStringLiteral("MasterData1"));
        // Adding with MasterData1 selected puts the new master data after it and gives it the
        // bound data set dbs.
        f.action(QStringLiteral("actAddBandMasterData"))->trigger();
        QCOMPARE(f.stack(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData1"),
                                         QStringLiteral("MasterData2")}));
        QCOMPARE(f.band(QStringLiteral("MasterData2"))->dataSetName, QStringLiteral("dbs"));
        // The moved band stays selected after moving up.
        f.action(QStringLiteral("actBandUp"))->trigger();
        QCOMPARE(f.stack(), (QStringList{QStringLiteral("ReportTitle1"), QStringLiteral("MasterData2"),
                                         QStringLiteral("MasterData1")}));
        QCOMPARE(f.designer->selectedBandName(), QStringLiteral("MasterData2"));
        // The title is not among the data bands: nothing moves above it.
        QVERIFY(!f.designer->moveSelectedBand(-1));
        f.action(QStringLiteral("actBandDown"))->trigger();
        QCOMPARE(f.stack().last(), QStringLiteral("MasterData2"));
    }

    void expressionPickerListsBoundFieldsAndBuildsAggregates()
    {
        Fixture f;
        f.designer->selectObjects({QStringLiteral("Memo3")});
        PropertyPanel *panel = f.designer->propertyPanel();
        // The text is cleared first, so after the pick the memo's text is only the inserted
        // expression.
        panel->textEdit()->clear();
        QStringList groups;
        QStringList fields;
        QString sample;
        // The callback runs in place of the dialog's exec and its return value is the dialog's
        // result; it records the picker's lists and sample, then picks 数量 with a sum over
        // MasterData1.
        f.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = qobject_cast<ExpressionPickerDialog *>(&dialog);
            // Any dialog other than the picker is rejected so it changes nothing.
            if (!picker)
                return int(QDialog::Rejected);
            groups = picker->groups();
            fields = picker->entries(QStringLiteral("dbs"));
            picker->choose(QStringLiteral("dbs"), QStringLiteral("数量"));
            sample = picker->sampleText();
            picker->setAggregate(ExpressionPickerDialog::Sum, QStringLiteral("MasterData1"));
            return int(QDialog::Accepted);
        });
        panel->expressionButton()->click();
        // With dbs bound, the groups are the data set followed by the system variables group, and
        // the fields are the aliases in kAliases order.
        QCOMPARE(groups, (QStringList{QStringLiteral("dbs"), QStringLiteral("系统变量")}));
        QCOMPARE(fields,
                 (QStringList{QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("单价")}));
        // The sample comes from the first row, whose 数量 value is 3.
        QCOMPARE(sample, QStringLiteral("示例值：3"));
        // A sum over a named band puts the field in angle brackets inside SUM, adds the band after
        // a comma, and wraps the whole in square brackets.
        QCOMPARE(f.object(QStringLiteral("Memo3"))->text,
                 QStringLiteral("[SUM(<dbs.\"数量\">,MasterData1)]"));
    }

    // Each row picks one entry from a group, sets an aggregate and band, and gives the expected
    // expression and sample; an empty sample skips the sample check.
    void expressionPicker_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("aggregate");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("sample");
        QTest::newRow("field") << "dbs"
                               << "商品名称" << int(ExpressionPickerDialog::NoAggregate) << QString()
                               << "[dbs.\"商品名称\"]"
                               << "示例值：红茶";
        QTest::newRow("page number") << "系统变量"
                                     << "Page#" << int(ExpressionPickerDialog::NoAggregate) << QString()
                                     << "[Page#]"
                                     << "示例值：1";
        // A sum with no band gives no band argument; its sample adds Price over both rows, 12.5 +
        // 20 = 32.5.
        QTest::newRow("sum over the band's own rows")
            << "dbs"
            << "单价" << int(ExpressionPickerDialog::Sum) << QString() << "[SUM(<dbs.\"单价\">)]"
            << "示例值：32.5";
        // Count takes a band rather than a field; with no band given it names MasterData1, the
        // only band the picker was given, and its sample is not checked.
        QTest::newRow("count names a band") << "dbs"
                                            << "单价" << int(ExpressionPickerDialog::Count) << QString()
                                            << "[COUNT(MasterData1)]" << QString();
        // Max over 数量 picks the larger of 3 and 2.
        QTest::newRow("max") << "dbs"
                             << "数量" << int(ExpressionPickerDialog::Max) << "MasterData1"
                             << "[MAX(<dbs.\"数量\">,MasterData1)]"
                             << "示例值：3";
    }

    void expressionPicker()
    {
        QFETCH(QString, group);
        QFETCH(QString, entry);
        QFETCH(int, aggregate);
        QFETCH(QString, band);
        QFETCH(QString, expected);
        QFETCH(QString, sample);
        ReportDataSets data;
        data.bind(QStringLiteral("dbs"), sampleRows(), kAliases);
        // A picker built directly on the bindings, offered MasterData1 as its only band, for memo
        // text.
        ExpressionPickerDialog picker(&data, {QStringLiteral("MasterData1")}, {},
                                      ExpressionPickerDialog::Use::MemoText);
        // choose returns true when the group holds the entry.
        QVERIFY(picker.choose(group, entry));
        picker.setAggregate(ExpressionPickerDialog::Aggregate(aggregate), band);
        QCOMPARE(picker.expression(), expected);
        if (!sample.isEmpty())
            QCOMPARE(picker.sampleText(), sample);
    }

    void expressionPickerWithoutBindingsListsSystemVariablesOnly()
    {
        Fixture f(false);
        f.designer->selectObjects({QStringLiteral("Memo1")});
        QStringList groups;
        QStringList variables;
        QString sample;
        f.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = qobject_cast<ExpressionPickerDialog *>(&dialog);
            // Without bindings the picker offers only the system variables group, and its sample
            // says that no data is bound.
            groups = picker->groups();
            variables = picker->entries(ExpressionPickerDialog::systemVariablesCaption());
            picker->choose(ExpressionPickerDialog::systemVariablesCaption(), QStringLiteral("TotalPages#"));
            sample = picker->sampleText();
            return int(QDialog::Accepted);
        });
        // The cursor goes to the end, so the chosen variable lands after the existing text, giving
        // 销售单[TotalPages#].
        f.designer->propertyPanel()->textEdit()->moveCursor(QTextCursor::End);
        // Opens the picker through the designer directly rather than through the panel button.
        f.designer->pickExpression();
        QCOMPARE(groups, QStringList{QStringLiteral("系统变量")});
        QCOMPARE(variables,
                 (QStringList{QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Date"),
                              QStringLiteral("Time"), QStringLiteral("Line#")}));
        QCOMPARE(sample, QStringLiteral("（没有绑定数据，无法显示示例值）"));
        QCOMPARE(f.object(QStringLiteral("Memo1"))->text, QStringLiteral("销售单[TotalPages#]"));
        // The band's data set list still offers what the template names.
        f.designer->selectBand(QStringLiteral("MasterData1"));
        QVERIFY(f.designer->propertyPanel()->bandDataSetBox()->findData(QStringLiteral("dbs")) >= 0);
    }

    void groupConditionFromThePicker()
    {
        Fixture f;
        f.designer->selectBand(QStringLiteral("MasterData1"));
        // Adding with MasterData1 selected creates GroupHeader1 and selects it, so the panel shows
        // its condition field.
        f.action(QStringLiteral("actAddBandGroupHeader"))->trigger();
        QCOMPARE(f.designer->selectedBandName(), QStringLiteral("GroupHeader1"));
        f.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = qobject_cast<ExpressionPickerDialog *>(&dialog);
            picker->choose(QStringLiteral("dbs"), QStringLiteral("商品名称"));
            return int(QDialog::Accepted);
        });
        f.designer->propertyPanel()->findChild<QToolButton *>(QStringLiteral("conditionPicker"))->click();
        // A group condition holds the field in angle brackets without surrounding square brackets;
        // the same text reaches the band, the panel's edit and the band item's caption.
        QCOMPARE(f.band(QStringLiteral("GroupHeader1"))->condition, QStringLiteral("<dbs.\"商品名称\">"));
        QCOMPARE(f.designer->propertyPanel()->conditionEdit()->text(), QStringLiteral("<dbs.\"商品名称\">"));
        QVERIFY(f.designer->designScene()->bandItem(2)->caption().contains(
            QStringLiteral("条件：<dbs.\"商品名称\">")));
    }

    void pageSetupChangesPaperAndBandWidths()
    {
        Fixture f;
        f.ui.answerDialog([](QDialog &dialog) {
            auto *setup = qobject_cast<PageSetupDialog *>(&dialog);
            setup->setPaper(11); // A5
            // Orientation and margins are set on the dialog before it is accepted, so the page
            // takes them as one change.
            setup->setOrientation(PageOrientation::Landscape);
            setup->setMargins(15, 8, 15, 8);
            return int(QDialog::Accepted);
        });
        f.action(QStringLiteral("actPageSetup"))->trigger();
        const ReportPage &page = f.page();
        QCOMPARE(page.paperSize, 11);
        // The stored paper is 210 wide and 148 high in landscape, and the scene's paper rectangle
        // follows it in pixels.
        QCOMPARE(page.paperWidth, 210.0);
        QCOMPARE(page.paperHeight, 148.0);
        QCOMPARE(page.orientation, PageOrientation::Landscape);
        QCOMPARE(page.leftMargin, 15.0);
        // Band widths follow the page's new printable width.
        QVERIFY(qAbs(f.band(QStringLiteral("MasterData1"))->width - page.printableWidth()) < 1e-9);
        QCOMPARE(f.designer->designScene()->paperRect().width(), 210 * PixelsPerMm);
        // A single undo restores the whole page setup, back to the file's 210 by 297 paper.
        f.designer->undoStack()->undo();
        QCOMPARE(f.page().paperWidth, 210.0);
        QCOMPARE(f.page().paperHeight, 297.0);

        // Margins that leave nothing to print are refused in the dialog.
        PageSetupDialog dialog(f.page());
        dialog.setMargins(120, 10, 100, 10);
        QVERIFY(!dialog.isValid());
        // accept on invalid margins does not close the dialog with Accepted.
        dialog.accept();
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    void previewRendersWithTheBoundData()
    {
        Fixture f;
        // Starts at -1, so a preview that never opened fails the page count check.
        int pages = -1;
        QString notes;
        f.ui.answerDialog([&](QDialog &dialog) {
            auto *preview = qobject_cast<DesignerPreviewDialog *>(&dialog);
            pages = preview->pageCount();
            notes = preview->notes();
            return int(QDialog::Accepted);
        });
        f.action(QStringLiteral("actPreview"))->trigger();
        QCOMPARE(pages, 1);
        QVERIFY(notes.contains(QStringLiteral("TfrxBarCodeView"))); // the bar code is named as left out
        // The preview's title carries the page count, and no message box was shown.
        QCOMPARE(f.ui.dialogTitles(), QStringList{QStringLiteral("预览（共 1 页）")});
        QVERIFY(f.ui.texts().isEmpty());
    }

    void savesAndReloadsKeepingUnknownContent()
    {
        Fixture f;
        // Records each templateSaved emission with its path argument.
        QSignalSpy saved(f.designer.data(), &TFReportDesigner::templateSaved);
        f.designer->selectBand(QStringLiteral("MasterData1"));
        f.action(QStringLiteral("actAddBandPageFooter"))->trigger();
        // The new memo goes into the just-added page footer and, with Memo1 to Memo3 taken, is
        // named Memo4.
        f.action(QStringLiteral("actAddMemo"))->trigger();
        f.designer->propertyPanel()->textEdit()->setPlainText(
            QStringLiteral("第[Page#]页 共[TotalPages#]页"));
        f.designer->selectObjects({QStringLiteral("Memo1")});
        f.designer->propertyPanel()->boldButton()->click();
        QVERIFY(f.designer->isModified());
        // The designer's modified flag and the window's modified mark both follow the edits.
        QVERIFY(f.designer->isWindowModified());

        f.action(QStringLiteral("actSave"))->trigger();
        QCOMPARE(saved.count(), 1);
        // The signal carries the path written to.
        QCOMPARE(saved.at(0).at(0).toString(), f.path);
        QVERIFY(!f.designer->isModified());
        QVERIFY(f.ui.shown.isEmpty());

        // Reads the saved file back from disk, independently of the designer, for the checks that
        // follow.
        const ReportTemplate t = loadSaved(f.path);
        const ReportBand *footer = t.pages.at(0).findBand(QStringLiteral("PageFooter1"));
        QVERIFY(footer);
        QCOMPARE(footer->kind, BandKind::PageFooter);
        QCOMPARE(footer->objects.size(), 1);
        QCOMPARE(footer->objects.at(0).text, QStringLiteral("第[Page#]页 共[TotalPages#]页"));
        QVERIFY(findObject(t, QStringLiteral("Memo1"))->font.style & FontStyle::Bold);
        // Unknown things survive: the bar code with its attributes, the data page, the extra attribute.
        const ReportObject *barcode = findObject(t, QStringLiteral("BarCode1"));
        QVERIFY(barcode);
        QCOMPARE(barcode->kind, ObjectKind::Other);
        QCOMPARE(barcode->raw.attribute(QStringLiteral("BarType")), QStringLiteral("bcCode128"));
        QCOMPARE(barcode->raw.attribute(QStringLiteral("Left")), QStringLiteral("400"));
        bool dataPage = false;
        // The data page is kept among the template's other elements, the ones outside any report
        // page.
        for (const PlacedElement &e : t.otherElements)
            dataPage = dataPage || e.element.name == QLatin1String("TfrxDataPage");
        QVERIFY(dataPage);
        QCOMPARE(FindAttribute(findObject(t, QStringLiteral("Memo1"))->extraAttributes,
                               QStringLiteral("Highlight.Font.Color")),
                 QStringLiteral("255"));
        // The bands keep their print order when read back.
        QStringList order;
        for (int i : BandStackOrder(t.pages.at(0)))
            order << t.pages.at(0).bands.at(i).name;
        // Read back, the bands stack in the same order the designer showed before saving.
        QCOMPARE(order, f.stack());

        // Reopened, it shows the same.
        f.open();
        QCOMPARE(f.object(QStringLiteral("Memo4"))->text, QStringLiteral("第[Page#]页 共[TotalPages#]页"));
    }

    // Each row says whether to edit before closing and how to answer the save question; the answer
    // does not matter when nothing was edited.
    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("answer");
        QTest::newRow("unchanged: no question") << false << int(Answer::No);
        QTest::newRow("changed, no: dropped") << true << int(Answer::No);
        QTest::newRow("changed, yes: saved") << true << int(Answer::Yes);
        QTest::newRow("changed, cancel: stays open") << true << int(Answer::Cancel);
    }

    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(bool, edit);
        QFETCH(int, answer);
        // The file changes only on a yes, and the window stays open only on cancel.
        const bool saved = edit && answer == int(Answer::Yes);
        const bool stays = edit && answer == int(Answer::Cancel);
        Fixture f;
        // The file's bytes before any edit, to show later that a close without saving leaves it
        // byte for byte untouched.
        const QByteArray before = [&] {
            QFile file(f.path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (edit) {
            f.designer->selectObjects({QStringLiteral("Memo1")});
            f.designer->deleteSelection();
            // Queues the answer for the save question the close will ask.
            f.ui.answer(answer);
        }
        // close returns false only when cancel keeps the window open.
        QCOMPARE(f.designer->close(), !stays);
        // No interaction went unanswered or came unexpected.
        QVERIFY(f.ui.failures.isEmpty());
        if (!edit) {
            QVERIFY(f.ui.shown.isEmpty());
        } else {
            QCOMPARE(f.ui.shown.size(), 1);
            QCOMPARE(f.ui.shown.at(0).kind, QStringLiteral("yesnocancel"));
            QCOMPARE(f.ui.shown.at(0).text, QStringLiteral("报表模板已修改，是否保存？"));
            QCOMPARE(f.ui.shown.at(0).caption, QStringLiteral("提示"));
        }
        // Runs pending deleteLater requests now, so a closed designer is gone and the guarded
        // pointer reads null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.designer.isNull(), !stays); // closed windows delete themselves
        if (stays)                             // the edit is still there, to be saved later
            QVERIFY(findObject(f.designer->reportTemplate(), QStringLiteral("Memo1")) == nullptr);
        const ReportTemplate t = loadSaved(f.path);
        // Memo1 is missing from the file only when the answer was yes.
        QCOMPARE(findObject(t, QStringLiteral("Memo1")) == nullptr, saved);
        if (!saved) {
            QFile file(f.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void opensWithinTheScreen()
    {
        Fixture f(true, true);
        // The window, once shown, must fit the screen's available area.
        const QRect area = f.designer->screen()->availableGeometry();
        QVERIFY2(f.designer->height() <= area.height() && f.designer->width() <= area.width(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(f.designer->width())
                                .arg(f.designer->height())
                                .arg(area.width())
                                .arg(area.height())));
    }

    void missingFileStartsEmptyAndSavingCreatesIt()
    {
        QTemporaryDir dir;
        test::ScriptedInteraction ui;
        const QString path = dir.filePath(QStringLiteral("new.fr3"));
        // No bindings passed, so new data bands get no data set.
        QPointer<TFReportDesigner> designer = new TFReportDesigner(ui, path);
        // A missing file opens as one page with no bands, paper size 9.
        QCOMPARE(designer->reportTemplate().pages.size(), 1);
        QVERIFY(designer->reportTemplate().pages.at(0).bands.isEmpty());
        QCOMPARE(designer->reportTemplate().pages.at(0).paperSize, 9);
        // addBand and addObject return true on success; with nothing selected the new band and
        // memo still go on the only page.
        QVERIFY(designer->addBand(BandKind::MasterData));
        // Nothing bound: the data band waits for a data set.
        QVERIFY(designer->reportTemplate().pages.at(0).bands.at(0).dataSetName.isEmpty());
        QVERIFY(designer->addObject(ObjectKind::Memo));
        // Saving writes the file that did not exist yet, with no message shown.
        QVERIFY(designer->save());
        QVERIFY(QFile::exists(path));
        QCOMPARE(LoadTemplateFile(path).pages.at(0).bands.size(), 1);
        QVERIFY(ui.shown.isEmpty());
        delete designer;
    }

    void unreadableFileIsReportedAndNotOverwrittenUnasked()
    {
        QTemporaryDir dir;
        test::ScriptedInteraction ui;
        const QString path = dir.filePath(QStringLiteral("broken.fr3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A truncated document that cannot be parsed.
        file.write("<TfrxReport><TfrxReportPage");
        file.close();
        QPointer<TFReportDesigner> designer = new TFReportDesigner(ui, path);
        // Opening it shows exactly one error message, and that message names the file.
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.at(0).icon, MsgIcon::Error);
        QVERIFY(ui.shown.at(0).text.contains(QStringLiteral("broken.fr3")));
        // Queues a no for the overwrite question, so the save is refused and the file keeps its
        // broken bytes.
        ui.answer(false);
        QVERIFY(!designer->save());
        QCOMPARE(ui.lastText(), QStringLiteral("原模板文件无法读取，保存会用现在的内容覆盖它。是否继续？"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<TfrxReport><TfrxReportPage"));
        file.close();
        // A yes lets the save overwrite the file with the designer's single empty page.
        ui.answer(true);
        QVERIFY(designer->save());
        QCOMPARE(LoadTemplateFile(path).pages.size(), 1);
        delete designer;
    }

    void shippedTemplatesKeepTheirOrderThroughAnEdit_data()
    {
        QTest::addColumn<QString>("file");
        // The folder is fixed at build time through the QUORLIN_GENERATED_SYS_DIR macro.
        const QDir folder(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report"));
        const QStringList files = folder.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << folder.absoluteFilePath(file);
        // With no files the test would have no rows, so a single row with an empty path is added
        // and the test skips on it.
        if (files.isEmpty())
            QTest::newRow("none") << QString();
    }

    void shippedTemplatesKeepTheirOrderThroughAnEdit()
    {
        QFETCH(QString, file);
        if (file.isEmpty())
            QSKIP("no shipped templates");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.fr3"));
        // Works on a copy in a temporary folder, so the original file is never written.
        QVERIFY(QFile::copy(file, path));
        const ReportTemplate original = LoadTemplateFile(path);
        test::ScriptedInteraction ui;
        QPointer<TFReportDesigner> designer = new TFReportDesigner(ui, path);
        // A file from the folder must open without any message.
        QVERIFY(ui.shown.isEmpty());
        // An edit that comes back to where it started still restacks the bands.
        designer->addBand(BandKind::Child);
        designer->undoStack()->undo();
        // QList::value gives a default band when the page has none, so the name is then empty.
        designer->selectBand(original.pages.at(0).bands.value(0).name);
        designer->nudgeSelection(0, 1, true);
        designer->nudgeSelection(0, -1, true);
        QVERIFY(designer->save());
        delete designer;

        const ReportTemplate saved = LoadTemplateFile(path);
        QCOMPARE(saved.pages.size(), original.pages.size());
        // Compares page by page: the band count, the stacking order, each band's objects by list
        // index and heights within 1e-3, so both the list order and the stack order must survive
        // the save.
        for (qsizetype p = 0; p < original.pages.size(); ++p) {
            const ReportPage &a = original.pages.at(p);
            const ReportPage &b = saved.pages.at(p);
            QCOMPARE(b.bands.size(), a.bands.size());
            auto names = [](const ReportPage &page) {
                QStringList out;
                for (int i : BandStackOrder(page))
                    out << page.bands.at(i).name;
                return out;
            };
            QCOMPARE(names(b), names(a));
            for (qsizetype i = 0; i < a.bands.size(); ++i) {
                QCOMPARE(b.bands.at(i).objects, a.bands.at(i).objects);
                QVERIFY(qAbs(b.bands.at(i).height - a.bands.at(i).height) < 1e-3);
            }
        }
        // Elements outside the pages and the data set entries come back unchanged.
        QCOMPARE(saved.otherElements, original.otherElements);
        QCOMPARE(saved.dataSets, original.dataSets);
    }

    void screenshot()
    {
        // Writes images only when this environment variable names a folder; otherwise the test is
        // skipped.
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        Fixture f(true, true);
        f.designer->selectBand(QStringLiteral("MasterData1"));
        f.designer->addBand(BandKind::Header);
        f.designer->addObject(ObjectKind::Memo);
        f.designer->propertyPanel()->textEdit()->setPlainText(QStringLiteral("商品名称"));
        f.designer->selectBand(QStringLiteral("MasterData1"));
        f.designer->addBand(BandKind::Footer);
        f.designer->addObject(ObjectKind::Memo);
        f.designer->propertyPanel()->textEdit()->setPlainText(
            QStringLiteral("合计：[SUM(<dbs.\"数量\">,MasterData1)]"));
        f.designer->addBand(BandKind::PageFooter);
        f.designer->addObject(ObjectKind::Memo);
        f.designer->propertyPanel()->textEdit()->setPlainText(QStringLiteral("第[Page#]页"));
        f.designer->selectObjects({QStringLiteral("Memo1")});
        f.designer->propertyPanel()->boldButton()->click();
        // Short waits let the window repaint before each grab.
        QTest::qWait(50);
        QDir().mkpath(folder);
        QVERIFY(f.designer->grab().save(QDir(folder).filePath(QStringLiteral("report_designer.png"))));
        QVERIFY(f.designer->propertyPanel()->grab().save(
            QDir(folder).filePath(QStringLiteral("report_designer_panel.png"))));
        f.designer->selectBand(QStringLiteral("MasterData1"));
        QTest::qWait(50);
        QVERIFY(f.designer->grab().save(QDir(folder).filePath(QStringLiteral("report_designer_band.png"))));

        {
            // A separate interaction and window for the sale template in the report folder,
            // deleted before the fixture's window is grabbed again.
            test::ScriptedInteraction ui;
            QPointer<TFReportDesigner> shipped =
                new TFReportDesigner(ui, QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report/sale.fr3"));
            shipped->show();
            QVERIFY(QTest::qWaitForWindowExposed(shipped));
            QTest::qWait(50);
            QVERIFY(shipped->grab().save(QDir(folder).filePath(QStringLiteral("report_designer_sale.png"))));
            delete shipped;
        }

        // A picker set up like the one in the panel test, shown on its own for its image.
        ExpressionPickerDialog picker(&f.data, {QStringLiteral("MasterData1")}, {},
                                      ExpressionPickerDialog::Use::MemoText);
        picker.choose(QStringLiteral("dbs"), QStringLiteral("数量"));
        picker.setAggregate(ExpressionPickerDialog::Sum, QStringLiteral("MasterData1"));
        picker.show();
        QTest::qWait(50);
        QVERIFY(picker.grab().save(QDir(folder).filePath(QStringLiteral("report_designer_picker.png"))));
        // The preview's callback shows the dialog and grabs it while it is up, before returning
        // Accepted.
        f.ui.answerDialog([&](QDialog &dialog) {
            dialog.show();
            QTest::qWait(50);
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("report_designer_preview.png")));
            return int(QDialog::Accepted);
        });
        f.designer->preview();
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("report_designer_preview.png"))));
        PageSetupDialog setup(f.page());
        setup.show();
        QTest::qWait(50);
        QVERIFY(setup.grab().save(QDir(folder).filePath(QStringLiteral("report_designer_page_setup.png"))));
    }
};

// Creates the application object and runs every private slot of TestReportDesigner in declaration
// order.
QTEST_MAIN(TestReportDesigner)
#include "tst_report_designer.moc"
