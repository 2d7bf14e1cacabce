// Text sorts the way Chinese readers expect: by pinyin through the book connection's collation, in a
// grid's column sort and in a key's sort field; numbers, dates and codes keep their order.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/dialect.h"
#include "data/text_collation.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_layout.h"
#include "gridviews/grid_model.h"
#include "gridviews/grid_queries.h"

#include <QSqlQuery>
#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

QStringList sorted(Connection &book, const QStringList &values, bool descending = false)
{
    book.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS T (V TEXT)"));
    book.exec(QStringLiteral("DELETE FROM T"));
    for (const QString &v : values)
        book.exec(QStringLiteral("INSERT INTO T (V) VALUES (?)"), {v});
    QSqlQuery q = book.exec(QStringLiteral("SELECT V FROM T ORDER BY ") + book.dialect().textOrder("V") +
                            (descending ? QStringLiteral(" DESC") : QString()));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestTextCollation : public QObject
{
    Q_OBJECT

private slots:
    void textSortsByPinyin_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("product names") << QStringList{"牛仔裤", "男士T恤", "袜子", "跑步鞋"}
                                       << QStringList{"男士T恤", "牛仔裤", "跑步鞋", "袜子"};
        QTest::newRow("same first syllable")
            << QStringList{"抽屉", "衬衫", "床单", "茶杯"} << QStringList{"茶杯", "衬衫", "抽屉", "床单"};
        QTest::newRow("codes keep their order")
            << QStringList{"A010", "A002", "B001", "A001"} << QStringList{"A001", "A002", "A010", "B001"};
        QTest::newRow("dates keep their order")
            << QStringList{"2026-12-13 08:00:00", "2026-01-02 23:59:59", "2026-12-13 07:59:59"}
            << QStringList{"2026-01-02 23:59:59", "2026-12-13 07:59:59", "2026-12-13 08:00:00"};
        // Equal to the collator, yet never equal: the order is total and repeatable.
        QTest::newRow("case") << QStringList{"abc", "ABC", "abc"} << QStringList{"abc", "abc", "ABC"};
    }
    void textSortsByPinyin()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        QCOMPARE(sorted(f.book(), values), expected);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(sorted(f.book(), values, true), expected);
    }

    void numbersAreNotText()
    {
        // A file's column holds numbers and texts side by side, and the collation leaves the numbers in
        // their order; a server's column has one type, and the grids put the text order on text only.
        QUORLIN_FILE_BOOK_ONLY("a column of numbers and texts alike");
        BookFixture f;
        QVERIFY(f.ok());
        Connection &book = f.book();
        book.exec(QStringLiteral("CREATE TEMP TABLE N (V)"));
        for (const QVariant &v : {QVariant(10), QVariant(9.5), QVariant(100), QVariant(-1)})
            book.exec(QStringLiteral("INSERT INTO N (V) VALUES (?)"), {v});
        QSqlQuery q = book.exec(QStringLiteral("SELECT V FROM N ORDER BY ") + book.dialect().textOrder("V"));
        QList<double> out;
        while (q.next())
            out << q.value(0).toDouble();
        QCOMPARE(out, (QList<double>{-1, 9.5, 10, 100}));
    }

    void everyConnectionHasIt()
    {
        // The reader connections of the grids and a read-only open use it as well.
        BookFixture f;
        QVERIFY(f.ok());
        Connection reader(QStringLiteral("collationReader"));
        if (f.onServer())
            f.openBookOn(reader);
        else
            reader.openReadOnly(f.bookPath());
        QCOMPARE(
            reader
                .scalar(QStringLiteral("SELECT Name FROM (SELECT '袜子' AS Name UNION ALL SELECT '男士T恤') "
                                       "AS N ORDER BY ") +
                        reader.dialect().textOrder(QStringLiteral("Name")))
                .toString(),
            QStringLiteral("男士T恤"));
    }

    void gridsSortNamesByPinyinAndKeepCodesOnTheirIndex()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const QString key = QStringLiteral("PRODUCT");
        for (const char *name : {"牛仔裤", "男士T恤", "袜子", "跑步鞋"})
            f.addProduct(QString::fromUtf8(name));
        auto model = std::make_unique<GridModel>(f.book());
        const GridColumnPlan plan = PlanGridColumns(LoadGridConfig(f.book(), key));
        model->setColumns(plan.columns, plan.keyColumn);
        model->setQuery(QStringLiteral("SELECT * FROM PRODUCT"), {}, GetOrderBySQL(f.book(), key));
        model->sort(model->columnOfField(QStringLiteral("Name")), Qt::AscendingOrder);
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->value(row, QStringLiteral("Name")).toString();
        QCOMPARE(names, (QStringList{"男士T恤", "牛仔裤", "跑步鞋", "袜子"}));

        // The key's sort field: a code keeps its plain order, a name gets pinyin.
        const Dialect &dialect = f.book().dialect();
        QCOMPARE(GetOrderBySQL(f.book(), key, QStringLiteral("P.")),
                 QStringLiteral(" ORDER BY P.NewID") + dialect.sortDirection(false));
        const int nameRow = f.book()
                                .scalar(QStringLiteral("SELECT ID FROM VIEWCFG WHERE TableName = ? AND "
                                                       "OldFieldName = 'Name'"),
                                        {key})
                                .toInt();
        QVERIFY(SetOrderField(f.book(), key, nameRow));
        QCOMPARE(GetOrderBySQL(f.book(), key, QStringLiteral("P.")),
                 QStringLiteral(" ORDER BY ") + dialect.textOrder(QStringLiteral("P.Name")) +
                     dialect.sortDirection(false));
    }
};

QTEST_MAIN(TestTextCollation)
#include "tst_text_collation.moc"
