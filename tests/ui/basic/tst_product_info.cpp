// The product dialog "商品信息" end to end, offscreen: adding a product with categories from the chooser
// and a picture, "保存并新增" and "保存并新增类似", the duplicate name and number warnings, the buttons of
// each mode, the question before a product in use is changed, a failing save, labels and hidden fields
// from the grid configuration, and the picture actions.
#include "book_fixture.h"
#include "refusals.h"
#include "scripted_interaction.h"

#include "app/settings_store.h"
#include "basic/categories.h"
#include "basic/check_tree_view.h"
#include "basic/dictionary.h"
#include "basic/product_info_dialog.h"
#include "basic/products.h"
#include "basic/select_sort_dialog.h"
#include "data/connection.h"
#include "data/text_helpers.h"
#include "gridviews/column_settings_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quorlin;
using namespace quorlin::test;

// Drives the product dialog offscreen through a ProductFixture that seeds a book with a small
// category tree and dictionary pick lists, opens a TFProductInfo on it, and answers its message
// boxes, file dialogs and child dialogs from queues held in ScriptedInteraction. Each test builds
// its own fixture, so no database rows, settings or dialog state carry over from one test to the
// next. A test queues its answers before the click that needs them, acts through the dialog's
// buttons, actions and editors, then checks both the widgets and what was written to PRODUCT and
// the category filings. Most tests end with noSurprises(), which holds only when every queued
// answer was used and nothing failed. The metatype declaration lets ProductDialogMode be a column
// in the data-driven button test.
Q_DECLARE_METATYPE(quorlin::ProductDialogMode)

namespace {

// A book with the categories 服装 (上衣, 裤子) and 鞋帽 and a few dictionary values; the dialog's child
// dialogs are answered by run() (queued with answerChildDialog()): the chooser checks `chooserChecks`
// (or is cancelled), the others are only recorded.
struct ProductFixture
{
    BookFixture f;
    // Holds the queued answers and records every message, file dialog and child dialog shown; the
    // tests read that record back through shown, texts(), lastText() and dialogTitles().
    ScriptedInteraction ui;
    // Holds the generated pictures, the junk file and the exports; QTemporaryDir removes the
    // folder when the fixture is destroyed.
    QTemporaryDir files;
    // Filled by the constructor and left at 0 when the book failed to open; tests compare filings
    // against these ids as number text.
    int clothes = 0, tops = 0, trousers = 0, shoes = 0;
    // Owns the dialog under test; open() replaces it, so a reference from an earlier open() must
    // not be used after the next one.
    std::unique_ptr<TFProductInfo> dlg;

    // Captions that run() leaves checked in the chooser; they are matched against node captions,
    // not ids.
    QStringList chooserChecks;
    // When true, run() cancels the chooser instead of changing its checks.
    bool chooserCancel = false;
    QStringList chooserOpenedWith; // the captions checked when the chooser opened
    // Mode and grid key of the last column settings dialog run() received.
    ColumnSettingsMode setMode{};
    QString setKey;
    // Size of the last child dialog that was neither the chooser nor the settings dialog; in this
    // file only the preview window reaches that branch.
    QSize previewSize;

    // Seeds only when the book opened; otherwise every id stays 0 and each test stops at its ok()
    // check. The resulting tree is 服装 with the children 上衣 and 裤子, and 鞋帽 beside it at the root.
    ProductFixture()
    {
        if (!f.ok())
            return;
        // Each parent is added before its children, so its returned id is there to attach them to.
        clothes = AddSortChild(f.book(), RootSortID, QStringLiteral("服装"));
        tops = AddSortChild(f.book(), clothes, QStringLiteral("上衣"));
        trousers = AddSortChild(f.book(), clothes, QStringLiteral("裤子"));
        shoes = AddSortChild(f.book(), RootSortID, QStringLiteral("鞋帽"));
        const QString section = QString::fromUtf8(dictkeys::ProductSection);
        // Three unit values; the add test reads the list back with FillPickList and compares it
        // with the combo box item by item.
        for (const char *unit : {"件", "双", "条"})
            AddDictValue(f.book(), section, QString::fromUtf8(dictkeys::ProductUnit),
                         QString::fromUtf8(unit));
        // Spec and Color are stored as single entries whose text holds backslash separators, the
        // same form the tests later type into the editors.
        AddDictValue(f.book(), section, QString::fromUtf8(dictkeys::ProductSpec), QStringLiteral("S\\M\\L"));
        AddDictValue(f.book(), section, QString::fromUtf8(dictkeys::ProductColor), QStringLiteral("红\\白"));
        AddDictValue(f.book(), section, QString::fromUtf8(dictkeys::ProductTrademark),
                     QStringLiteral("金鹰"));
        AddDictValue(f.book(), section, QString::fromUtf8(dictkeys::ProductFactory),
                     QStringLiteral("广州一厂"));
    }

    // Builds a fresh dialog on the fixture's session and scripted interaction, then sets the mode
    // and the product id before showing it; New callers pass the empty default id.
    TFProductInfo &open(ProductDialogMode mode, const QString &productId = {})
    {
        dlg = std::make_unique<TFProductInfo>(f.session(), ui);
        dlg->setMode(mode);
        dlg->setProductId(productId);
        dlg->show();
        return *dlg;
    }

    // The next child dialog is answered by run().
    void answerChildDialog()
    {
        // Each call queues one answer for the next child dialog the dialog opens; an answer left
        // unused makes noSurprises() false.
        ui.answerDialog([this](QDialog &d) { return run(d); });
    }

    // Returns what the child dialog's exec() would: the chooser's own result after one of its
    // buttons is clicked, and Rejected for the settings dialog and for any other dialog, which are
    // only recorded.
    int run(QDialog &d)
    {
        // The chooser is shown before its tree is read, and the captions checked on opening are
        // captured before anything is changed, so a test can see what the dialog pre-checked.
        if (auto *chooser = qobject_cast<TFSelectSort *>(&d)) {
            chooser->show();
            TvxCheckTreeView *tree = chooser->tree();
            chooserOpenedWith.clear();
            for (QTreeWidgetItem *n : tree->checkedNodes())
                chooserOpenedWith << n->text(0);
            // Cancelling leaves the tree as it opened, letting the edit test show that a cancelled
            // chooser keeps the dialog's categories.
            if (chooserCancel) {
                chooser->cancelButton()->click();
                return chooser->result();
            }
            // Unchecking everything first means only the captions in chooserChecks end up checked,
            // whatever the chooser opened with.
            tree->uncheckAll();
            // Nodes are walked in tree order and matched by caption, so {鞋帽, 上衣} checks 上衣 under
            // 服装 and the root node 鞋帽; a caption missing from the tree checks nothing.
            for (QTreeWidgetItem *n : tree->nodesInOrder())
                if (chooserChecks.contains(n->text(0)))
                    tree->setState(n, TvxCheckTreeView::Checked);
            chooser->confirmButton()->click();
            return chooser->result();
        }
        // The settings dialog is never run; only its mode and grid key are kept for the menu test.
        if (auto *settings = qobject_cast<TFSet *>(&d)) {
            setMode = settings->mode();
            setKey = settings->gridKey();
            return QDialog::Rejected;
        }
        previewSize = d.size();
        return QDialog::Rejected;
    }

    // ---- the editors ----
    QString text(const QString &field) const
    {
        // Reads the editor according to its widget kind; a field with no editor, or an editor of
        // another kind such as a spin box, gives an empty string because qobject_cast of either
        // yields null.
        QWidget *e = dlg->editor(field);
        if (auto *line = qobject_cast<QLineEdit *>(e))
            return line->text();
        if (auto *box = qobject_cast<QComboBox *>(e))
            return box->currentText();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(e))
            return memo->toPlainText();
        return {};
    }
    void setText(const QString &field, const QString &value)
    {
        // Writes through the same three widget kinds; any other kind, spin boxes included, is left
        // untouched, which is why amounts go through amount() instead. On an editable combo
        // setCurrentText sets the typed text even when it is not in the list.
        QWidget *e = dlg->editor(field);
        if (auto *line = qobject_cast<QLineEdit *>(e))
            line->setText(value);
        else if (auto *box = qobject_cast<QComboBox *>(e))
            box->setCurrentText(value);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(e))
            memo->setPlainText(value);
    }
    QDoubleSpinBox *amount(const QString &field) const
    {
        // Null when the field has no editor or its editor is not a QDoubleSpinBox.
        return qobject_cast<QDoubleSpinBox *>(dlg->editor(field));
    }
    // Typing into the editor and leaving it with Enter.
    void typeAndLeave(const QString &field, const QString &value)
    {
        // The Return key press after setting the text is what the duplicate name and number tests
        // rely on to make the dialog run its checks.
        auto *line = qobject_cast<QLineEdit *>(dlg->editor(field));
        line->setText(value);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // Writes a solid picture of the given size and format into the temporary folder and returns
    // its path, ready to be queued as the answer of the open-file dialog; tests later compare the
    // size they asked for here.
    QString picturePath(const QString &name, QSize size, const char *format = "JPG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const QString path = files.filePath(name);
        image.save(path, format);
        return path;
    }

    QVariant column(const QString &productId, const QString &col)
    {
        // Reads one column of one product straight from the table, bypassing the dialog; the
        // column name goes into the SQL text through checkedName() while the id is bound as a
        // parameter.
        return f.book().scalar(QStringLiteral("SELECT %1 FROM PRODUCT WHERE ID = ?").arg(checkedName(col)),
                               {productId});
    }
    // Category ids the product is filed under; tests with more than one id sort both sides before
    // comparing.
    QStringList filings(const QString &productId) { return GetProductCategories(f.book(), productId); }
    int productCount() { return f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT")).toInt(); }
    // True only when the interaction recorded no failures and neither a plain answer nor a child
    // dialog answer is still waiting in the queue.
    bool noSurprises() const { return ui.failures.isEmpty() && !ui.answersLeft() && !ui.dialogAnswersLeft(); }
};

// Takes the list by value, so the caller's list keeps its order; used for comparisons that must
// not depend on order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestProductInfo : public QObject
{
    Q_OBJECT

private slots:
    // Follows the whole new-product path: empty form, pick lists, automatic number, chooser,
    // picture, then 保存并关闭 and a column-by-column check of the written row.
    void addsAProductWithCategoriesAndPicture()
    {
        ProductFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("商品信息"));
        // The id exists before anything is saved; productSaved and savedProductIds() must later
        // report this same id.
        const QString id = dlg.productId();
        QCOMPARE(id.size(), 38);
        QVERIFY(id.startsWith(QLatin1Char('{')));
        QVERIFY(p.text(QStringLiteral("Name")).isEmpty());
        QCOMPARE(p.amount(QStringLiteral("MinAmount"))->value(), 0.0);
        QVERIFY(!dlg.hasPicture());

        // The pick lists come from the dictionary and still take any text.
        auto *unit = qobject_cast<QComboBox *>(dlg.editor(QStringLiteral("Unit")));
        // The combo is editable, so a value not in the dictionary, such as the 蓝 typed into Color
        // below, is still accepted and saved.
        QVERIFY(unit->isEditable());
        // The combo must hold exactly the dictionary list in the same order, and start with no
        // current text even though it has items.
        const QStringList units = FillPickList(p.f.book(), QString::fromUtf8(dictkeys::ProductSection),
                                               QString::fromUtf8(dictkeys::ProductUnit));
        QVERIFY(units.contains(QStringLiteral("双")));
        QCOMPARE(unit->count(), units.size());
        QCOMPARE(unit->itemText(units.indexOf(QStringLiteral("双"))), QStringLiteral("双"));
        QCOMPARE(unit->currentText(), QString());
        QVERIFY(qobject_cast<QComboBox *>(dlg.editor(QStringLiteral("Factory")))
                    ->findText(QStringLiteral("广州一厂")) >= 0);

        // With no products in the book the number button gives A001; in duplicateNumberWarns,
        // where A041 exists, it gives A042.
        dlg.numberButton()->click();
        QCOMPARE(p.text(QStringLiteral("NewID")), QStringLiteral("A001"));
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("纯棉衬衫"));
        p.setText(QStringLiteral("OldID"), QStringLiteral("X-17"));
        p.setText(QStringLiteral("Unit"), QStringLiteral("件"));
        p.setText(QStringLiteral("Spec"), QStringLiteral("S\\M\\L"));
        p.setText(QStringLiteral("Color"), QStringLiteral("蓝"));
        p.setText(QStringLiteral("Trademark"), QStringLiteral("金鹰"));
        p.setText(QStringLiteral("Factory"), QStringLiteral("广州一厂"));
        p.setText(QStringLiteral("Remark"), QStringLiteral("第一行\n第二行"));
        p.amount(QStringLiteral("Price"))->setValue(35.5);
        p.amount(QStringLiteral("MPrice"))->setValue(69);
        p.amount(QStringLiteral("MinAmount"))->setValue(12);

        // Categories from the chooser.
        p.chooserChecks = {QStringLiteral("鞋帽"), QStringLiteral("上衣")};
        // The answer is queued before the click because the chooser opens during the click.
        p.answerChildDialog();
        dlg.sortButton()->click();
        QCOMPARE(p.ui.dialogTitles(), QStringList{QStringLiteral("分组选择")});
        // The captions are joined with '/' in tree order, not in the order of chooserChecks: 上衣
        // sits under 服装, which comes before 鞋帽, giving 上衣/鞋帽.
        QCOMPARE(p.text(QStringLiteral("SortView")), QStringLiteral("上衣/鞋帽"));
        QVERIFY(qobject_cast<QLineEdit *>(dlg.editor(QStringLiteral("SortView")))->isReadOnly());
        QVERIFY(dlg.categoriesChanged());
        // The choice is also kept on the session as id text, in the same order as the captions.
        QCOMPARE(p.f.session().chosenSortIds,
                 QStringList({QString::number(p.tops), QString::number(p.shoes)}));

        // A picture from a file.
        p.ui.answer(p.picturePath(QStringLiteral("shirt.jpg"), QSize(40, 30)));
        dlg.action(QStringLiteral("actLoad"))->trigger();
        QVERIFY(dlg.hasPicture());
        QCOMPARE(dlg.picture().size(), QSize(40, 30));
        // The last entry shown is that file dialog; its filter text must offer both jpg and bmp.
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("open"));
        QVERIFY(p.ui.shown.last().text.contains(QLatin1String("*.jpg")));
        QVERIFY(p.ui.shown.last().text.contains(QLatin1String("*.bmp")));

        QSignalSpy saved(&dlg, &TFProductInfo::productSaved);
        // 保存并关闭 accepts and hides the dialog and emits productSaved exactly once with the
        // product's id.
        dlg.saveCloseButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), id);
        QCOMPARE(dlg.savedProductIds(), QStringList{id});

        QSqlQuery q = p.f.book().exec(
            QStringLiteral(
                "SELECT NewID,OldID,Name,Unit,Spec,Color,Trademark,Factory,Remark,SortView,Price,MPrice,"
                "MinAmount,IsSelect,IsDel,Image FROM PRODUCT WHERE ID = ?"),
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("A001"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("X-17"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("纯棉衬衫"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("件"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("S\\M\\L"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("蓝"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("金鹰"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("广州一厂"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("上衣/鞋帽"));
        QCOMPARE(q.value(10).toDouble(), 35.5);
        QCOMPARE(q.value(11).toDouble(), 69.0);
        QCOMPARE(q.value(12).toDouble(), 12.0);
        // IsSelect and IsDel are written as 0 for a new product.
        QCOMPARE(q.value(13).toInt(), 0);
        QCOMPARE(q.value(14).toInt(), 0);
        // The stored bytes decode back to the size of the loaded picture.
        const QImage stored = DecodeProductPicture(q.value(15).toByteArray());
        QCOMPARE(stored.size(), QSize(40, 30));
        QCOMPARE(sorted(p.filings(id)), sorted({QString::number(p.tops), QString::number(p.shoes)}));
        // With only these two entries, no warning or question fired anywhere along the way.
        QCOMPARE(p.ui.shown.size(), 2); // only the category chooser and the file dialog
        QCOMPARE(p.ui.dialogTitles(), QStringList{QStringLiteral("分组选择")});
        QVERIFY(p.noSurprises());
    }

    void editShowsTheProductAndItsOwnCategories()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // The product is written directly, with one filing under 鞋帽, instead of through the
        // dialog.
        ProductRecord r;
        r.id = NewGuidText();
        r.newId = QStringLiteral("A007");
        r.name = QStringLiteral("运动鞋");
        r.unit = QStringLiteral("双");
        r.price = Money::fromDouble(120.25);
        r.minAmount = 3;
        r.image = EncodeProductPicture(QImage(QSize(20, 10), QImage::Format_RGB32));
        SaveNewProduct(p.f.book(), r, QStringList{QString::number(p.shoes)}, 2, 2);
        // A choice left from another product is not offered for this one.
        p.f.session().chosenSortIds = {QString::number(p.trousers)};

        TFProductInfo &dlg = p.open(ProductDialogMode::Edit, r.id);
        // Opening in Edit mode clears the leftover choice from the session.
        QVERIFY(p.f.session().chosenSortIds.isEmpty());
        QCOMPARE(p.text(QStringLiteral("NewID")), QStringLiteral("A007"));
        QCOMPARE(p.text(QStringLiteral("Name")), QStringLiteral("运动鞋"));
        QCOMPARE(p.text(QStringLiteral("Unit")), QStringLiteral("双"));
        QCOMPARE(p.text(QStringLiteral("SortView")), QStringLiteral("鞋帽"));
        QCOMPARE(p.amount(QStringLiteral("Price"))->value(), 120.25);
        QCOMPARE(p.amount(QStringLiteral("MinAmount"))->value(), 3.0);
        QCOMPARE(dlg.picture().size(), QSize(20, 10));
        QVERIFY(!dlg.categoriesChanged());

        // The chooser opens with the product's own category; a cancelled chooser changes nothing.
        p.chooserCancel = true;
        p.answerChildDialog();
        dlg.sortButton()->click();
        // The chooser opened pre-checked from the product's own filing, not from the session.
        QCOMPARE(p.chooserOpenedWith, QStringList{QStringLiteral("鞋帽")});
        QCOMPARE(p.text(QStringLiteral("SortView")), QStringLiteral("鞋帽"));
        QVERIFY(!dlg.categoriesChanged());

        // Unchanged name: no question; the edit is written over the same row.
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("运动鞋"));
        p.amount(QStringLiteral("Price"))->setValue(99);
        dlg.saveCloseButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Still one row: Edit writes over the existing product instead of inserting a new one.
        QCOMPARE(p.productCount(), 1);
        QCOMPARE(p.column(r.id, QStringLiteral("Price")).toDouble(), 99.0);
        QCOMPARE(p.filings(r.id), QStringList{QString::number(p.shoes)});
        // The picture survives an edit that never touched it.
        QCOMPARE(DecodeProductPicture(p.column(r.id, QStringLiteral("Image")).toByteArray()).size(),
                 QSize(20, 10));
        // No message at all, so retyping the unchanged name raised no duplicate question.
        QVERIFY(p.ui.texts().isEmpty());
        QVERIFY(p.noSurprises());
    }

    void saveAndNewStartsAnEmptyProduct()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        const QString first = dlg.productId();
        p.setText(QStringLiteral("Name"), QStringLiteral("甲"));
        p.setText(QStringLiteral("Unit"), QStringLiteral("件"));
        QVERIFY(dlg.saveNewButton()->isEnabled());
        // 保存并新增 keeps the dialog open in New mode with a fresh id and cleared editors.
        dlg.saveNewButton()->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.mode(), ProductDialogMode::New);
        QVERIFY(dlg.productId() != first);
        QVERIFY(p.text(QStringLiteral("Name")).isEmpty());
        QVERIFY(p.text(QStringLiteral("Unit")).isEmpty());
        p.setText(QStringLiteral("Name"), QStringLiteral("乙"));
        dlg.saveCloseButton()->click();
        // savedProductIds() accumulates across saves in one dialog: the first id, then the second.
        QCOMPARE(dlg.savedProductIds().size(), 2);
        QCOMPARE(dlg.savedProductIds().first(), first);
        QCOMPARE(p.column(dlg.savedProductIds().last(), QStringLiteral("Name")).toString(),
                 QStringLiteral("乙"));
        QCOMPARE(p.productCount(), 2);
    }

    void saveSimilarKeepsTheCarriedFieldsAndCategories()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // Only the unit and the category text are carried over.
        p.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET IsAgain = 0, IsAgainView = 0 WHERE TableName = 'PRODUCT'"));
        p.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET IsAgain = 1 WHERE TableName = 'PRODUCT' AND "
                                       "OldFieldName IN ('Unit', 'SortView')"));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        p.setText(QStringLiteral("NewID"), QStringLiteral("A010"));
        p.setText(QStringLiteral("Name"), QStringLiteral("衬衫 红"));
        p.setText(QStringLiteral("Unit"), QStringLiteral("件"));
        p.setText(QStringLiteral("Spec"), QStringLiteral("S\\M"));
        p.setText(QStringLiteral("Remark"), QStringLiteral("新款"));
        p.amount(QStringLiteral("Price"))->setValue(20);
        p.ui.answer(p.picturePath(QStringLiteral("red.jpg"), QSize(16, 16)));
        dlg.action(QStringLiteral("actLoad"))->trigger();
        p.chooserChecks = {QStringLiteral("上衣")};
        p.answerChildDialog();
        dlg.sortButton()->click();
        // Taken before the click, since saving similar moves the dialog on to a new id.
        const QString first = dlg.productId();

        dlg.saveSimilarButton()->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.mode(), ProductDialogMode::New);
        QVERIFY(dlg.productId() != first);
        QCOMPARE(p.text(QStringLiteral("Unit")), QStringLiteral("件"));
        QCOMPARE(p.text(QStringLiteral("SortView")), QStringLiteral("上衣"));
        // Every field not marked IsAgain is cleared, including the amounts, with Price back to 0,
        // and the picture.
        QVERIFY(p.text(QStringLiteral("Name")).isEmpty());
        QVERIFY(p.text(QStringLiteral("NewID")).isEmpty());
        QVERIFY(p.text(QStringLiteral("Spec")).isEmpty());
        QVERIFY(p.text(QStringLiteral("Remark")).isEmpty());
        QCOMPARE(p.amount(QStringLiteral("Price"))->value(), 0.0);
        QVERIFY(!dlg.hasPicture());
        // The carried categories count as changed for the new product, so its save files it under
        // them, as the filings checks below show.
        QVERIFY(dlg.categoriesChanged());

        // The next product is filed in the same categories.
        p.setText(QStringLiteral("Name"), QStringLiteral("衬衫 白"));
        dlg.saveCloseButton()->click();
        const QString second = dlg.savedProductIds().last();
        QCOMPARE(p.filings(second), QStringList{QString::number(p.tops)});
        QCOMPARE(p.column(second, QStringLiteral("SortView")).toString(), QStringLiteral("上衣"));
        QCOMPARE(p.column(second, QStringLiteral("Unit")).toString(), QStringLiteral("件"));
        // The first product was saved by the similar click with its own filing under 上衣.
        QCOMPARE(p.filings(first), QStringList{QString::number(p.tops)});
        QVERIFY(p.noSurprises());
    }

    void saveSimilarFromAnEditedProductTakesItsCategories()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString id = p.f.addProduct(QStringLiteral("帽子"), QStringLiteral("A020"));
        // Filed under two categories and SortView refreshed, so the dialog opens showing 服装/鞋帽.
        SetProductCategories(p.f.book(), id, {QString::number(p.shoes), QString::number(p.clothes)});
        RefreshSortViews(p.f.book(), {id});
        TFProductInfo &dlg = p.open(ProductDialogMode::Edit, id);
        QCOMPARE(p.text(QStringLiteral("SortView")), QStringLiteral("服装/鞋帽"));
        // Saving similar from Edit mode puts the edited product's category ids into the session
        // choice, which then files the next product.
        dlg.saveSimilarButton()->click();
        QCOMPARE(sorted(p.f.session().chosenSortIds),
                 sorted({QString::number(p.shoes), QString::number(p.clothes)}));
        p.setText(QStringLiteral("Name"), QStringLiteral("草帽"));
        dlg.saveCloseButton()->click();
        const QString next = dlg.savedProductIds().last();
        // The next product gets a new id; the edited one is not overwritten, leaving two rows.
        QVERIFY(next != id);
        QCOMPARE(sorted(p.filings(next)), sorted({QString::number(p.shoes), QString::number(p.clothes)}));
        QCOMPARE(p.productCount(), 2);
    }

    void setSimilarContentOpensTheSettings()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        // The similar button carries a menu with a single item, 设置类似内容.
        QMenu *menu = dlg.saveSimilarButton()->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("设置类似内容"));
        p.answerChildDialog();
        // Triggering it opens the column settings in AddSimilar mode for the PRODUCT grid; run()
        // rejects that dialog and nothing is saved.
        menu->actions().first()->trigger();
        QCOMPARE(p.setMode, ColumnSettingsMode::AddSimilar);
        QCOMPARE(p.setKey, QStringLiteral("PRODUCT"));
        QCOMPARE(p.ui.dialogTitles(), QStringList{QStringLiteral("添加类似设置")});
        QCOMPARE(p.productCount(), 0);
    }

    void duplicateNameAsksAndCanSwitchTheCheckOff()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        // The question text itself tells the user that 是 stops the check, which is why a Yes
        // answer below switches the check off rather than confirming the name.
        const QString question = QString::fromUtf8(producttexts::NameExists);
        QVERIFY(question.contains(QStringLiteral("如果不想再进行此检查提示请选择“是”")));

        // No keeps the check on; the yes/no box defaults to No and has an empty caption.
        p.ui.answer(false);
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("衬衫"));
        QCOMPARE(p.ui.shown.size(), 1);
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("yesno"));
        QVERIFY(p.ui.shown.last().defaultNo);
        QCOMPARE(p.ui.shown.last().text, question);
        QCOMPARE(p.ui.shown.last().caption, QString());
        QVERIFY(p.f.session().settings.checkProdName);

        // A new name asks nothing.
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("衬衫2"));
        QCOMPARE(p.ui.shown.size(), 1);

        // "是" switches the check off, in memory and in the settings.
        p.ui.answer(true);
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("衬衫"));
        QCOMPARE(p.ui.shown.size(), 2);
        QVERIFY(!p.f.session().settings.checkProdName);
        // The persisted value is read back with a default of true, so false proves it was written
        // to the login's settings and not only changed in memory.
        QCOMPARE(ReadBoolSetting(p.f.login(), QStringLiteral("CheckProdName"), true), false);
        // With the check off, the same duplicate name asks nothing.
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("衬衫"));
        QCOMPARE(p.ui.shown.size(), 2);

        // The warning never blocks saving.
        dlg.saveCloseButton()->click();
        // Two rows named 衬衫 now exist.
        QCOMPARE(p.productCount(), 2);
        QVERIFY(p.noSurprises());
    }

    void theNameCheckExcludesTheProductItself()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString id = p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        p.f.addProduct(QStringLiteral("裤子"), QStringLiteral("A002"));
        p.open(ProductDialogMode::Edit, id);
        // Retyping the product's own name and number raises nothing, since the product being
        // edited is left out of both comparisons.
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("衬衫"));
        p.typeAndLeave(QStringLiteral("NewID"), QStringLiteral("A001"));
        QVERIFY(p.ui.texts().isEmpty());
        // Another product's name does raise the question, and No keeps the check on.
        p.ui.answer(false);
        p.typeAndLeave(QStringLiteral("Name"), QStringLiteral("裤子"));
        QCOMPARE(p.ui.texts(), QStringList{QString::fromUtf8(producttexts::NameExists)});
        QVERIFY(p.noSurprises());
    }

    void duplicateNumberWarns()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A041"));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        dlg.numberButton()->click();
        // With A041 in the book the next number is A042.
        QCOMPARE(p.text(QStringLiteral("NewID")), QStringLiteral("A042"));
        // An empty number is never checked against the table.
        p.typeAndLeave(QStringLiteral("NewID"), QString());
        QVERIFY(p.ui.texts().isEmpty());
        // A taken number warns once, with caption 提示 and a Warning icon.
        p.typeAndLeave(QStringLiteral("NewID"), QStringLiteral("A041"));
        QCOMPARE(p.ui.shown.size(), 1);
        QCOMPARE(p.ui.shown.last().text, QStringLiteral("当前商品编号已经存在,请修改此名称"));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Warning);
        p.setText(QStringLiteral("Name"), QStringLiteral("另一件"));
        // The warning does not block saving, so A041 ends up on two rows.
        dlg.saveCloseButton()->click();
        QCOMPARE(
            p.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT WHERE NewID = 'A041'")).toInt(),
            2);
    }

    void buttonsOfEachMode_data()
    {
        QTest::addColumn<ProductDialogMode>("mode");
        QTest::addColumn<bool>("saveClose");
        QTest::addColumn<bool>("saveNew");
        QTest::addColumn<bool>("saveSimilar");
        QTest::newRow("1 new") << ProductDialogMode::New << true << true << true;
        QTest::newRow("2 edit") << ProductDialogMode::Edit << true << true << true;
        QTest::newRow("4 purchase line") << ProductDialogMode::PurchaseEdit << true << false << false;
        QTest::newRow("12 sale line") << ProductDialogMode::SaleView << false << false << false;
    }
    void buttonsOfEachMode()
    {
        QFETCH(ProductDialogMode, mode);
        QFETCH(bool, saveClose);
        QFETCH(bool, saveNew);
        QFETCH(bool, saveSimilar);
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString id = p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
        // Only New opens without an id; the other modes load the existing product.
        TFProductInfo &dlg = p.open(mode, mode == ProductDialogMode::New ? QString() : id);
        QCOMPARE(dlg.saveCloseButton()->isEnabled(), saveClose);
        QCOMPARE(dlg.saveNewButton()->isEnabled(), saveNew);
        QCOMPARE(dlg.saveSimilarButton()->isEnabled(), saveSimilar);
        QVERIFY(dlg.closeButton()->isEnabled());
        QCOMPARE(dlg.saveCloseButton()->text(), QStringLiteral("保存并关闭"));
        QCOMPARE(dlg.saveNewButton()->text(), QStringLiteral("保存并新增"));
        QCOMPARE(dlg.saveSimilarButton()->text(), QStringLiteral("保存并新增类似"));
        QCOMPARE(dlg.closeButton()->text(), QStringLiteral("关闭"));
        if (mode != ProductDialogMode::New)
            QCOMPARE(p.text(QStringLiteral("Name")), QStringLiteral("衬衫"));

        // A disabled button saves nothing even when called.
        p.setText(QStringLiteral("Name"), QStringLiteral("改名"));
        // Called directly, saveAndNew() returns whether it saved, which matches the button's
        // enabled state in every row.
        QCOMPARE(dlg.saveAndNew(), saveNew);
        // In SaleView saveAndClose() refuses too, and the stored name is unchanged.
        if (mode == ProductDialogMode::SaleView) {
            QVERIFY(!dlg.saveAndClose());
            QCOMPARE(p.column(id, QStringLiteral("Name")).toString(), QStringLiteral("衬衫"));
        }
        // 关闭 closes without saving.
        p.setText(QStringLiteral("Name"), QStringLiteral("不保存"));
        // 关闭 gives Rejected and leaves no row named 不保存.
        dlg.closeButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(
            p.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT WHERE Name = '不保存'")).toInt(),
            0);
    }

    void aProductInUseIsChangedOnlyAfterAsking()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString id = p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        // With a variant added, the product counts as in use, so changing it asks first.
        p.f.addVariant(id, QStringLiteral("M"), QStringLiteral("红"));
        TFProductInfo &dlg = p.open(ProductDialogMode::PurchaseEdit, id);
        p.setText(QStringLiteral("Name"), QStringLiteral("衬衫（新）"));

        // No cancels: saveAndClose() returns false, the dialog stays open, nothing is recorded as
        // saved and the row keeps its old name.
        p.ui.answer(false);
        QVERIFY(!dlg.saveAndClose());
        QCOMPARE(p.ui.shown.size(), 1);
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("yesno"));
        QVERIFY(p.ui.shown.last().defaultNo);
        QCOMPARE(
            p.ui.shown.last().text,
            QStringLiteral("当前商品发生过业务关系，确信要进行修改吗? 此操作可能会影响仓库及其它相关显示。"));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(p.column(id, QStringLiteral("Name")).toString(), QStringLiteral("衬衫"));
        QVERIFY(dlg.savedProductIds().isEmpty());

        // Yes lets the same save through, and the new name is written.
        p.ui.answer(true);
        dlg.saveCloseButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(p.column(id, QStringLiteral("Name")).toString(), QStringLiteral("衬衫（新）"));
        QVERIFY(p.noSurprises());
    }

    void aFailingSaveIsReportedAndNothingIsLost()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // A BEFORE INSERT rule on PRODUCT named refuse_product makes every insert fail, so the
        // save reaches the database and fails there.
        RefuseWrites(p.f.book(), QStringLiteral("refuse_product"), QStringLiteral("BEFORE INSERT"),
                     QStringLiteral("PRODUCT"));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        const QString id = dlg.productId();
        p.setText(QStringLiteral("Name"), QStringLiteral("不能丢"));
        p.amount(QStringLiteral("Price"))->setValue(8.5);
        p.chooserChecks = {QStringLiteral("裤子")};
        p.answerChildDialog();
        dlg.sortButton()->click();

        QSignalSpy saved(&dlg, &TFProductInfo::productSaved);
        dlg.saveCloseButton()->click();
        // The failure is reported exactly once, with caption 错误, an Error icon and text starting
        // 商品保存失败： followed by the database's message.
        QCOMPARE(p.ui.texts().size(), 1);
        QVERIFY2(p.ui.shown.last().text.startsWith(QStringLiteral("商品保存失败：")),
                 qPrintable(p.ui.lastText()));
        QVERIFY(p.ui.shown.last().text.contains(QLatin1String("refused by the test")));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("错误"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Error);
        // Nothing is lost: the dialog stays open with its id, editors, amounts and chosen
        // categories, and no filing was written without its product row.
        QVERIFY(dlg.isVisible());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(p.productCount(), 0);
        QVERIFY(p.filings(id).isEmpty());
        QCOMPARE(p.text(QStringLiteral("Name")), QStringLiteral("不能丢"));
        QCOMPARE(p.amount(QStringLiteral("Price"))->value(), 8.5);
        QVERIFY(dlg.categoriesChanged());

        // Once the cause is gone the same save goes through, categories included.
        StopRefusing(p.f.book(), QStringLiteral("refuse_product"), QStringLiteral("PRODUCT"));
        // The second attempt keeps the same id and writes the filing too; still only the one
        // earlier error message.
        dlg.saveCloseButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(p.column(id, QStringLiteral("Name")).toString(), QStringLiteral("不能丢"));
        QCOMPARE(p.filings(id), QStringList{QString::number(p.trousers)});
        QCOMPARE(p.ui.texts().size(), 1);
    }

    void aFailingEditIsReported()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString id = p.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        RefuseWrites(p.f.book(), QStringLiteral("refuse_edit"), QStringLiteral("BEFORE UPDATE"),
                     QStringLiteral("PRODUCT"));
        TFProductInfo &dlg = p.open(ProductDialogMode::Edit, id);
        p.setText(QStringLiteral("Name"), QStringLiteral("衬衫（改）"));
        // A failed 保存并新增 in Edit mode does not move on to New: mode, id and the typed name all
        // stay.
        dlg.saveNewButton()->click();
        QVERIFY(p.ui.lastText().startsWith(QStringLiteral("商品保存失败：")));
        QCOMPARE(dlg.mode(), ProductDialogMode::Edit);
        QCOMPARE(dlg.productId(), id);
        QCOMPARE(p.text(QStringLiteral("Name")), QStringLiteral("衬衫（改）"));
        QCOMPARE(p.column(id, QStringLiteral("Name")).toString(), QStringLiteral("衬衫"));

        // A product deleted meanwhile is reported too, not silently dropped.
        StopRefusing(p.f.book(), QStringLiteral("refuse_edit"), QStringLiteral("PRODUCT"));
        // With the row gone, the save is still reported as failed rather than quietly accepted,
        // and the dialog stays open.
        p.f.book().exec(QStringLiteral("DELETE FROM PRODUCT WHERE ID = ?"), {id});
        dlg.saveCloseButton()->click();
        QVERIFY(p.ui.lastText().startsWith(QStringLiteral("商品保存失败：")));
        QVERIFY(dlg.isVisible());
    }

    void labelsAndHiddenFieldsFollowTheGridConfiguration()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET DisplayName = '计量单位' WHERE TableName = 'PRODUCT' "
                           "AND OldFieldName = 'Unit'"));
        p.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET IsHide = 1 WHERE TableName = 'PRODUCT' AND "
                                       "OldFieldName IN ('Trademark', 'SortView', 'MinAmount', 'NewID')"));
        // Removing Remark's configuration row leaves its label empty rather than falling back to
        // another caption.
        p.f.book().exec(
            QStringLiteral("DELETE FROM VIEWCFG WHERE TableName = 'PRODUCT' AND OldFieldName = 'Remark'"));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        QCOMPARE(dlg.label(QStringLiteral("Unit"))->text(), QStringLiteral("计量单位"));
        QCOMPARE(dlg.label(QStringLiteral("Name"))->text(), QStringLiteral("商品名称"));
        // A field whose caption is not overridden gets it passed through JustifyCaption.
        QCOMPARE(dlg.label(QStringLiteral("Price"))->text(), JustifyCaption(QStringLiteral("单价")));
        QCOMPARE(dlg.label(QStringLiteral("Remark"))->text(), QString());

        // Plain, drop-down and money editors stay but are switched off; the category editor with its
        // button and the spin editor disappear; every hidden field's label disappears.
        QVERIFY(!dlg.editor(QStringLiteral("Trademark"))->isEnabled());
        QVERIFY(dlg.editor(QStringLiteral("Trademark"))->isVisible());
        QVERIFY(!dlg.editor(QStringLiteral("NewID"))->isEnabled());
        // The number button follows NewID and is switched off with it.
        QVERIFY(!dlg.numberButton()->isEnabled());
        QVERIFY(!dlg.editor(QStringLiteral("SortView"))->isVisible());
        QVERIFY(!dlg.sortButton()->isVisible());
        QVERIFY(!dlg.editor(QStringLiteral("MinAmount"))->isVisible());
        for (const char *field : {"Trademark", "SortView", "MinAmount", "NewID"})
            QVERIFY2(!dlg.label(QLatin1String(field))->isVisible(), field);
        QVERIFY(dlg.editor(QStringLiteral("Unit"))->isEnabled());
        QVERIFY(dlg.label(QStringLiteral("Unit"))->isVisible());
    }

    void moneyEditorsUseTheMoneyDecimals()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // hnum drives the two money editors and pnum the MinAmount editor, as the decimals asserts
        // show.
        p.f.session().settings.hnum = 3;
        p.f.session().settings.pnum = 0;
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        QDoubleSpinBox *price = p.amount(QStringLiteral("Price"));
        QCOMPARE(price->decimals(), 3);
        QCOMPARE(p.amount(QStringLiteral("MPrice"))->decimals(), 3);
        QCOMPARE(p.amount(QStringLiteral("MinAmount"))->decimals(), 0);
        // The money editors show a ￥ prefix.
        QVERIFY(price->prefix().startsWith(QStringLiteral("￥")));
        price->setValue(12.3456);
        // 12.3456 with 3 decimals rounds to 12.346 in the editor, and that rounded value is what
        // gets stored.
        QCOMPARE(price->value(), 12.346);
        p.setText(QStringLiteral("Name"), QStringLiteral("毛巾"));
        dlg.saveCloseButton()->click();
        QCOMPARE(p.column(dlg.savedProductIds().last(), QStringLiteral("Price")).toDouble(), 12.346);
    }

    void pictureActions()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        // Parallel lists: each action's object name and the caption it must carry.
        const QStringList names{"actLoad", "actOutput", "actClear", "actPreview", "actStretch"};
        const QStringList captions{"上传", "导出", "清空", "预览", "拉伸/正常"};
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(dlg.action(names.at(i))->text(), captions.at(i));

        // Nothing to export or preview yet.
        dlg.action(QStringLiteral("actOutput"))->trigger();
        // Exporting with no picture shows an error-icon message under caption 提示 and asks for no
        // file name.
        QCOMPARE(p.ui.shown.last().text, QStringLiteral("当前图片中没有任何内容!"));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Error);

        // A bitmap is taken as it is and stored as JPEG.
        p.ui.answer(p.picturePath(QStringLiteral("logo.bmp"), QSize(64, 48), "BMP"));
        dlg.action(QStringLiteral("actLoad"))->trigger();
        QCOMPARE(dlg.picture().size(), QSize(64, 48));
        // record() exposes the encoded bytes a save would write; their leading bytes are checked,
        // not only the picture shown.
        QVERIFY(dlg.record().image.startsWith("\xFF\xD8"));

        // A file that is no picture changes nothing; a cancelled dialog neither.
        QFile junk(p.files.filePath(QStringLiteral("junk.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        p.ui.answer(junk.fileName());
        dlg.action(QStringLiteral("actLoad"))->trigger();
        p.ui.answer(QString());
        dlg.action(QStringLiteral("actLoad"))->trigger();
        // Still the bitmap's 64×48, so neither the junk file nor the cancelled dialog replaced it.
        QCOMPARE(dlg.picture().size(), QSize(64, 48));

        // Export: .jpg as stored, .bmp unconverted, any other name as JPEG with ".jpg" added.
        const QString jpg = p.files.filePath(QStringLiteral("out.jpg"));
        const QString bmp = p.files.filePath(QStringLiteral("out.bmp"));
        const QString bare = p.files.filePath(QStringLiteral("bare"));
        // Each trigger uses up one queued file name.
        for (const QString &name : {jpg, bmp, bare}) {
            p.ui.answer(name);
            dlg.action(QStringLiteral("actOutput"))->trigger();
        }
        QCOMPARE(QImageReader(jpg).format(), QByteArray("jpeg"));
        QCOMPARE(QImageReader(bmp).format(), QByteArray("bmp"));
        QCOMPARE(QImage(bmp).size(), QSize(64, 48));
        // The bare name was given .jpg, so the export exists only as bare.jpg.
        QCOMPARE(QImageReader(bare + QStringLiteral(".jpg")).format(), QByteArray("jpeg"));

        // Stretching toggles, on at first.
        QVERIFY(dlg.isPictureStretched());
        dlg.action(QStringLiteral("actStretch"))->trigger();
        QVERIFY(!dlg.isPictureStretched());
        // The action's checked state follows the stretch flag.
        QVERIFY(!dlg.action(QStringLiteral("actStretch"))->isChecked());
        dlg.action(QStringLiteral("actStretch"))->trigger();
        QVERIFY(dlg.isPictureStretched());

        // The preview window fits the picture and its 5-pixel border.
        p.answerChildDialog();
        dlg.action(QStringLiteral("actPreview"))->trigger();
        QCOMPARE(p.ui.dialogTitles().last(), QStringLiteral("预览窗口"));
        // For the 64×48 picture the window must be 74 to 82 wide and 58 to 66 high: the picture, 5
        // pixels on each side, and up to 8 pixels of slack.
        QVERIFY(p.previewSize.width() >= 64 + 10 && p.previewSize.width() <= 64 + 10 + 8);
        QVERIFY(p.previewSize.height() >= 48 + 10 && p.previewSize.height() <= 48 + 10 + 8);

        dlg.action(QStringLiteral("actClear"))->trigger();
        // Clearing empties the encoded bytes too, and a product saved without a picture gets NULL
        // in Image.
        QVERIFY(!dlg.hasPicture());
        QVERIFY(dlg.record().image.isEmpty());
        p.setText(QStringLiteral("Name"), QStringLiteral("无图"));
        dlg.saveCloseButton()->click();
        QVERIFY(p.column(dlg.savedProductIds().last(), QStringLiteral("Image")).isNull());
        QVERIFY(p.noSurprises());
    }

    void grabForALook()
    {
        // Runs only when the environment variable names a folder; it fills every field with sample
        // data and saves two screenshots, at the natural size and at 620×420, checking only that
        // the files were written.
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        ProductFixture p;
        QVERIFY(p.f.ok());
        const QString path = p.files.filePath(QStringLiteral("look.jpg"));
        QImage image(QSize(320, 240), QImage::Format_RGB32);
        image.fill(QColor(70, 120, 190));
        // Paints a 120×120 square from (100,60) to (219,179) on the blue background.
        for (int y = 60; y < 180; ++y)
            for (int x = 100; x < 220; ++x)
                image.setPixelColor(x, y, QColor(240, 200, 60));
        QVERIFY(image.save(path));
        TFProductInfo &dlg = p.open(ProductDialogMode::New);
        dlg.numberButton()->click();
        p.setText(QStringLiteral("Name"), QStringLiteral("纯棉长袖衬衫"));
        p.setText(QStringLiteral("OldID"), QStringLiteral("CS-2024-17"));
        p.setText(QStringLiteral("Unit"), QStringLiteral("件"));
        p.setText(QStringLiteral("Spec"), QStringLiteral("S\\M\\L\\XL"));
        p.setText(QStringLiteral("Color"), QStringLiteral("白\\蓝"));
        p.setText(QStringLiteral("Trademark"), QStringLiteral("金鹰"));
        p.setText(QStringLiteral("Factory"), QStringLiteral("广州一厂"));
        p.setText(QStringLiteral("Remark"), QStringLiteral("春季新款"));
        p.amount(QStringLiteral("Price"))->setValue(35.5);
        p.amount(QStringLiteral("MPrice"))->setValue(1269);
        p.amount(QStringLiteral("MinAmount"))->setValue(10);
        p.chooserChecks = {QStringLiteral("上衣"), QStringLiteral("鞋帽")};
        p.answerChildDialog();
        dlg.sortButton()->click();
        p.ui.answer(path);
        dlg.action(QStringLiteral("actLoad"))->trigger();
        // Waits for the window to be exposed and a short moment more so the grab captures painted
        // widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::qWait(50);
        QDir().mkpath(folder);
        QVERIFY(dlg.grab().save(QDir(folder).filePath(QStringLiteral("product_info.png"))));
        dlg.resize(620, 420);
        QTest::qWait(20);
        QVERIFY(dlg.grab().save(QDir(folder).filePath(QStringLiteral("product_info_small.png"))));
    }
};

// Creates the application object and runs each private slot of TestProductInfo as a test case.
QTEST_MAIN(TestProductInfo)
#include "tst_product_info.moc"
