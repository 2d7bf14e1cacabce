// The dictionary: pick lists in order, the pick list of a grid field, the tree of sections and items in order
// of first appearance, and adding, changing and deleting values exactly as typed.
#include "book_fixture.h"

#include "basic/dictionary.h"
#include "data/connection.h"

#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

// Each slot with a matching _data slot runs once for every row that the _data slot adds.
class TestDictionary : public QObject
{
    Q_OBJECT

private slots:
    void templatePickLists_data();
    void templatePickLists();
    void gridFieldsFindTheirPickList_data();
    void gridFieldsFindTheirPickList();
    void treeInOrderOfFirstAppearance();
    void addUpdateDelete();
    void valuesKeptExactly_data();
    void valuesKeptExactly();
};

// Each row gives a section and item key from dictkeys, and the value the list must start with. An
// empty first value means only that the list is not empty is checked.
void TestDictionary::templatePickLists_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("first");
    using namespace dictkeys;
    QTest::newRow("units") << QString::fromUtf8(ProductSection) << QString::fromUtf8(ProductUnit)
                           << QStringLiteral("个");
    QTest::newRow("specs") << QString::fromUtf8(ProductSection) << QString::fromUtf8(ProductSpec)
                           << QStringLiteral("S");
    QTest::newRow("colours") << QString::fromUtf8(ProductSection) << QString::fromUtf8(ProductColor)
                             << QStringLiteral("黑色");
    QTest::newRow("brands") << QString::fromUtf8(ProductSection) << QString::fromUtf8(ProductTrademark)
                            << QString();
    QTest::newRow("makers") << QString::fromUtf8(ProductSection) << QString::fromUtf8(ProductFactory)
                            << QString();
    QTest::newRow("sexes") << QString::fromUtf8(ClientSection) << QString::fromUtf8(ClientSex) << QString();
    QTest::newRow("departments") << QString::fromUtf8(EmployeeSection)
                                 << QString::fromUtf8(EmployeeDepartment) << QString();
    QTest::newRow("duties") << QString::fromUtf8(EmployeeSection) << QString::fromUtf8(EmployeeDuty)
                            << QString();
}

void TestDictionary::templatePickLists()
{
    QFETCH(QString, section);
    QFETCH(QString, item);
    QFETCH(QString, first);
    // The fixture is local to the slot, so each data row gets its own book. ok() must hold before
    // the book is touched.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Every list the dialogs use comes with the template book.
    const QStringList values = FillPickList(f.book(), section, item);
    QVERIFY(!values.isEmpty());
    if (!first.isEmpty())
        QCOMPARE(values.first(), first);
}

// The expected rows show how the lookup works. An alias prefix such as "P." or "E." is dropped,
// and letter case is ignored. "D.DSpec" and "Color" lead to the 全部 lists. In "Unit.Name" only
// "Name" is looked at, so it finds no list.
void TestDictionary::gridFieldsFindTheirPickList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("section"); // empty: no pick list
    QTest::addColumn<QString>("item");
    QTest::newRow("unit") << "Unit"
                          << "商品信息"
                          << "单位";
    QTest::newRow("alias and letter case") << "P.TRADEMARK"
                                           << "商品信息"
                                           << "品牌";
    QTest::newRow("maker") << "Factory"
                           << "商品信息"
                           << "生产厂商";
    QTest::newRow("variant spec") << "D.DSpec"
                                  << "商品信息"
                                  << "全部规格";
    QTest::newRow("colour") << "Color"
                            << "商品信息"
                            << "全部颜色";
    QTest::newRow("sex") << "Sex"
                         << "客户信息"
                         << "性别";
    QTest::newRow("department") << "Department"
                                << "员工信息"
                                << "部门";
    QTest::newRow("duty") << "E.Duty"
                          << "员工信息"
                          << "职务";
    QTest::newRow("a name") << "Name"
                            << ""
                            << "";
    QTest::newRow("only the part after the alias counts") << "Unit.Name"
                                                          << ""
                                                          << "";
}

void TestDictionary::gridFieldsFindTheirPickList()
{
    QFETCH(QString, field);
    QFETCH(QString, section);
    QFETCH(QString, item);
    // The lookup works on the field name alone. A book is opened only when it returns a source, to
    // check that the template fills that list.
    const PickListSource source = PickListSourceOf(field);
    QCOMPARE(source.section, section);
    QCOMPARE(source.item, item);
    QCOMPARE(source.isEmpty(), section.isEmpty());
    if (source.isEmpty())
        return;
    // The list is one the template book fills.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(!FillPickList(f.book(), source.section, source.item).isEmpty());
}

// Sections come in the order of their first row: 乙 (row 1), 甲 (row 2), 丙 (row 6). Items within a
// section also come in first-seen order, and repeats are folded. 乙 gets b then a, and the second
// "b" row adds nothing. 甲 gets x then w.
void TestDictionary::treeInOrderOfFirstAppearance()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    // The template rows are removed so that only the seven rows below make up the tree.
    book.exec(QStringLiteral("DELETE FROM DICT"));
    const char *rows[][3] = {{"乙", "b", "1"}, {"甲", "x", "2"}, {"乙", "a", "3"}, {"甲", "x", "4"},
                             {"乙", "b", "5"}, {"丙", "z", "6"}, {"甲", "w", "7"}};
    for (const auto &r : rows)
        book.exec(QStringLiteral("INSERT INTO DICT(SortName,SortSmName,Content) VALUES(?,?,?)"),
                  {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    const QList<DictSection> tree = LoadDictTree(book);
    QCOMPARE(tree.size(), 3);
    QCOMPARE(tree.at(0).name, QStringLiteral("乙"));
    QCOMPARE(tree.at(0).items, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(tree.at(1).name, QStringLiteral("甲"));
    QCOMPARE(tree.at(1).items, (QStringList{QStringLiteral("x"), QStringLiteral("w")}));
    QCOMPARE(tree.at(2).items, QStringList{QStringLiteral("z")});

    // Values of one item in Taxis order.
    book.exec(QStringLiteral("UPDATE DICT SET Taxis = 2 WHERE Content = '1'"));
    book.exec(QStringLiteral("UPDATE DICT SET Taxis = 1 WHERE Content = '5'"));
    QCOMPARE(FillPickList(book, QStringLiteral("乙"), QStringLiteral("b")),
             (QStringList{QStringLiteral("5"), QStringLiteral("1")}));

    // An item whose last value is deleted is gone from the tree.
    const QList<DictValue> z = LoadDictValues(book, QStringLiteral("丙"), QStringLiteral("z"));
    DeleteDictValues(book, {z.first().id});
    QCOMPARE(LoadDictTree(book).size(), 2);
}

void TestDictionary::addUpdateDelete()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const QString section = QStringLiteral("商品信息");
    const QString item = QStringLiteral("品牌");
    // This count is kept so that, once both added values are deleted, the item is shown to be back
    // to its template size.
    const int before = int(LoadDictValues(book, section, item).size());

    // AddDictValue returns the new id, or 0 when it refuses. The blanks around the value are
    // trimmed, so the list holds "新品牌". A value of only blanks, or an empty section, is refused.
    const int id = AddDictValue(book, section, item, QStringLiteral("  新品牌  "));
    QVERIFY(id > 0);
    QVERIFY(FillPickList(book, section, item).contains(QStringLiteral("新品牌")));
    QCOMPARE(AddDictValue(book, section, item, QStringLiteral("   ")), 0);
    QCOMPARE(AddDictValue(book, QString(), item, QStringLiteral("x")), 0);

    // An update to a value of only blanks, or to an unknown id, returns false and changes nothing.
    QVERIFY(UpdateDictValue(book, id, QStringLiteral("改名")));
    QVERIFY(!UpdateDictValue(book, id, QStringLiteral("  ")));
    QVERIFY(!UpdateDictValue(book, 999999, QStringLiteral("x")));
    QVERIFY(FillPickList(book, section, item).contains(QStringLiteral("改名")));

    const int other = AddDictValue(book, section, item, QStringLiteral("另一个"));
    // Several ids can be deleted in one call, in any order.
    DeleteDictValues(book, {other, id});
    QCOMPARE(LoadDictValues(book, section, item).size(), before);
}

// Each value holds something that matters inside SQL text or LIKE patterns (quotes, % and _, a
// backslash), or is long. Each must come back unchanged.
void TestDictionary::valuesKeptExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"牌\"");
    QTest::newRow("percent and underscore") << QStringLiteral("100%_纯棉");
    QTest::newRow("backslash") << QStringLiteral("S\\M");
    QTest::newRow("5000 characters") << QString(5000, u'字');
}

void TestDictionary::valuesKeptExactly()
{
    QFETCH(QString, value);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The value is found again by its returned id, not by position, because the template item
    // already holds other values.
    const int id = AddDictValue(f.book(), QStringLiteral("员工信息"), QStringLiteral("部门"), value);
    const QList<DictValue> values =
        LoadDictValues(f.book(), QStringLiteral("员工信息"), QStringLiteral("部门"));
    const auto it =
        std::find_if(values.begin(), values.end(), [&](const DictValue &v) { return v.id == id; });
    QVERIFY(it != values.end());
    QCOMPARE(it->content, value);
}

// The test runs under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
