// The filter builder's conditions as bound WHERE conditions: each operator finds exactly the rows it
// names, what the user typed never becomes SQL, and the description reads as the filter bar shows it.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "gridviews/grid_filter.h"

#include <QSqlQuery>
#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

// Needed so QTest::addColumn and QFETCH can carry the operator and kind enums.
Q_DECLARE_METATYPE(quorlin::FilterOperator)
Q_DECLARE_METATYPE(quorlin::FilterValueKind)

namespace {

// Today, for the relative dates: Wednesday 2024-03-13.
const QDate kToday(2024, 3, 13);

void makeTable(Connection &book)
{
    // The float column type comes from the dialect because it differs between databases.
    book.exec(
        QStringLiteral("CREATE TABLE FT (ID INTEGER PRIMARY KEY, Name TEXT, Qty %1, Made TEXT, Flag INTEGER)")
            .arg(book.dialect().floatType));
    // The rows cover the edge cases: a quote and a percent sign in row 3, an underscore in row 4,
    // empty values in row 5, and a midnight date in the next week in row 6.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("红色T恤"), 5.0, QStringLiteral("2024-03-13 09:00:00"), 1},
        {2, QStringLiteral("蓝色T恤"), 12.5, QStringLiteral("2024-03-12 18:30:00"), 0},
        {3, QStringLiteral("100% 棉'袜"), 0.0, QStringLiteral("2024-03-04 08:00:00"), 1},
        {4, QStringLiteral("帽子_A"), -3.0, QStringLiteral("2024-02-20 12:00:00"), 0},
        {5, QString(), QVariant(), QStringLiteral("2023-12-31 23:59:59"), QVariant()},
        {6, QStringLiteral("帽子BA"), 100.0, QStringLiteral("2024-03-18 00:00:00"), 0},
    };
    for (const QVariantList &r : rows)
        book.exec(QStringLiteral("INSERT INTO FT (ID, Name, Qty, Made, Flag) VALUES (?, ?, ?, ?, ?)"), r);
}

QList<int> matching(Connection &book, const GridFilter &filter)
{
    // The fixed today is passed so the relative date rows below have fixed answers.
    const SearchCondition where = FilterWhere(filter, book.dialect(), kToday);
    // An empty condition adds no WHERE, and ORDER BY ID makes the result comparable with the
    // sorted expected lists.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID FROM FT") +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql) +
                                QStringLiteral(" ORDER BY ID"),
                            where.values);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

FilterCondition condition(const QString &field, FilterValueKind kind, FilterOperator op,
                          const QVariant &value = {}, const QVariant &value2 = {})
{
    FilterCondition c;
    c.field = field;
    // The caption is the field name, so descriptions such as the one checked in
    // conditionsJoinWithAndOrOr show Name and Qty.
    c.caption = field;
    c.kind = kind;
    c.op = op;
    c.value = value;
    c.value2 = value2;
    return c;
}

} // namespace

class TestGridFilter : public QObject
{
    Q_OBJECT

private slots:
    void operatorsFindTheirRows_data()
    {
        using Op = FilterOperator;
        using K = FilterValueKind;
        QTest::addColumn<QString>("field");
        QTest::addColumn<FilterValueKind>("kind");
        QTest::addColumn<FilterOperator>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("value2");
        QTest::addColumn<QList<int>>("ids");

        const QVariant none;
        QTest::newRow("text equals") << "Name" << K::Text << Op::Equal << QVariant("蓝色T恤") << none
                                     << QList<int>{2};
        // Row 5 has no name and still counts as not equal.
        QTest::newRow("text not equal counts blanks in")
            << "Name" << K::Text << Op::NotEqual << QVariant("蓝色T恤") << none << QList<int>{1, 3, 4, 5, 6};
        QTest::newRow("contains") << "Name" << K::Text << Op::Contains << QVariant("T恤") << none
                                  << QList<int>{1, 2};
        QTest::newRow("contains, letter case ignored")
            << "Name" << K::Text << Op::Contains << QVariant("t恤") << none << QList<int>{1, 2};
        QTest::newRow("contains a quote and a percent sign")
            << "Name" << K::Text << Op::Contains << QVariant("% 棉'") << none << QList<int>{3};
        // The underscore is matched literally, so 帽子BA in row 6 is not found.
        QTest::newRow("contains an underscore literally")
            << "Name" << K::Text << Op::Contains << QVariant("_A") << none << QList<int>{4};
        QTest::newRow("does not contain")
            << "Name" << K::Text << Op::NotContains << QVariant("帽子") << none << QList<int>{1, 2, 3, 5};
        QTest::newRow("begins with") << "Name" << K::Text << Op::BeginsWith << QVariant("帽") << none
                                     << QList<int>{4, 6};
        QTest::newRow("ends with") << "Name" << K::Text << Op::EndsWith << QVariant("A") << none
                                   << QList<int>{4, 6};
        QTest::newRow("does not end with")
            << "Name" << K::Text << Op::NotEndsWith << QVariant("A") << none << QList<int>{1, 2, 3, 5};
        // With Like the underscore in the user's own pattern is a wildcard, so 帽子BA matches too.
        QTest::newRow("matches the user's own pattern")
            << "Name" << K::Text << Op::Like << QVariant("帽子_A") << none << QList<int>{4, 6};
        QTest::newRow("the user's own pattern, letter case ignored")
            << "Name" << K::Text << Op::Like << QVariant("帽子_a") << none << QList<int>{4, 6};
        // Items are split at the comma and the full-width semicolon; 无 matches no row.
        QTest::newRow("in a list") << "Name" << K::Text << Op::In << QVariant("红色T恤, 帽子BA；无") << none
                                   << QList<int>{1, 6};
        QTest::newRow("blank") << "Name" << K::Text << Op::Blank << none << none << QList<int>{5};
        QTest::newRow("not blank") << "Name" << K::Text << Op::NotBlank << none << none
                                   << QList<int>{1, 2, 3, 4, 6};

        QTest::newRow("number less than")
            << "Qty" << K::Number << Op::Less << QVariant("5") << none << QList<int>{3, 4};
        QTest::newRow("number at most")
            << "Qty" << K::Number << Op::LessEqual << QVariant("5") << none << QList<int>{1, 3, 4};
        // "1,0" reads as grouped digits, 10, so only 12.5 and 100 are greater.
        QTest::newRow("number greater, grouped digits")
            << "Qty" << K::Number << Op::Greater << QVariant("1,0") << none << QList<int>{2, 6};
        QTest::newRow("number at least")
            << "Qty" << K::Number << Op::GreaterEqual << QVariant(12.5) << none << QList<int>{2, 6};
        // The ends 12.5 and 0 are put in order and both are included: 5, 12.5 and 0 match.
        QTest::newRow("number between, ends swapped")
            << "Qty" << K::Number << Op::Between << QVariant("12.5") << QVariant("0") << QList<int>{1, 2, 3};
        // Row 5, with no quantity, counts as not between.
        QTest::newRow("number not between") << "Qty" << K::Number << Op::NotBetween << QVariant("0")
                                            << QVariant("12.5") << QList<int>{4, 5, 6};
        QTest::newRow("number blank") << "Qty" << K::Number << Op::Blank << none << none << QList<int>{5};
        QTest::newRow("number not blank")
            << "Qty" << K::Number << Op::NotBlank << none << none << QList<int>{1, 2, 3, 4, 6};
        QTest::newRow("flag not set, blank")
            << "Flag" << K::Flag << Op::NotEqual << QVariant(true) << none << QList<int>{2, 4, 5, 6};
        // The word abc is dropped and only 5 is looked for; with only words, In finds nothing and
        // NotIn finds every row, row 5 included.
        QTest::newRow("number in, with a word that matches no number")
            << "Qty" << K::Number << Op::In << QVariant("5;abc") << none << QList<int>{1};
        QTest::newRow("number in, words only")
            << "Qty" << K::Number << Op::In << QVariant("abc") << none << QList<int>{};
        QTest::newRow("number not in, words only")
            << "Qty" << K::Number << Op::NotIn << QVariant("abc") << none << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("number in") << "Qty" << K::Number << Op::In << QVariant("5;100") << none
                                   << QList<int>{1, 6};

        // A day matches every time within it, so 2024-03-12 18:30 counts.
        QTest::newRow("date equals a day")
            << "Made" << K::Date << Op::Equal << QVariant(QDate(2024, 3, 12)) << none << QList<int>{2};
        // Before a day means before its start, so row 3 at 08:00 on 03-04 is left out; up to a day
        // takes in the whole day.
        QTest::newRow("date before a day")
            << "Made" << K::Date << Op::Less << QVariant("2024-03-04") << none << QList<int>{4, 5};
        QTest::newRow("date up to a day")
            << "Made" << K::Date << Op::LessEqual << QVariant("2024-03-04") << none << QList<int>{3, 4, 5};
        // After a day means after its end, so row 1 at 09:00 on 03-13 is left out.
        QTest::newRow("date after a day")
            << "Made" << K::Date << Op::Greater << QVariant("2024-03-13") << none << QList<int>{6};
        // The end day is included whole, so row 2 at 18:30 on 03-12 is found.
        QTest::newRow("date between days") << "Made" << K::Date << Op::Between << QVariant("2024-03-04")
                                           << QVariant("2024-03-12") << QList<int>{2, 3};
        QTest::newRow("today") << "Made" << K::Date << Op::Today << none << none << QList<int>{1};
        QTest::newRow("yesterday") << "Made" << K::Date << Op::Yesterday << none << none << QList<int>{2};
        QTest::newRow("this week, from Monday")
            << "Made" << K::Date << Op::ThisWeek << none << none << QList<int>{1, 2};
        QTest::newRow("last week") << "Made" << K::Date << Op::LastWeek << none << none << QList<int>{3};
        QTest::newRow("next week") << "Made" << K::Date << Op::NextWeek << none << none << QList<int>{6};
        QTest::newRow("last month") << "Made" << K::Date << Op::LastMonth << none << none << QList<int>{4};
        // Row 6 on 03-18 is in next week but still in this month.
        QTest::newRow("this month") << "Made" << K::Date << Op::ThisMonth << none << none
                                    << QList<int>{1, 2, 3, 6};
        QTest::newRow("last year") << "Made" << K::Date << Op::LastYear << none << none << QList<int>{5};

        QTest::newRow("flag set") << "Flag" << K::Flag << Op::Equal << QVariant(true) << none
                                  << QList<int>{1, 3};
        // Row 5 with no flag counts as clear.
        QTest::newRow("flag clear counts nulls as clear")
            << "Flag" << K::Flag << Op::Equal << QVariant(false) << none << QList<int>{2, 4, 5, 6};
    }
    void operatorsFindTheirRows()
    {
        QFETCH(QString, field);
        QFETCH(FilterValueKind, kind);
        QFETCH(FilterOperator, op);
        QFETCH(QVariant, value);
        QFETCH(QVariant, value2);
        QFETCH(QList<int>, ids);
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        makeTable(f.book());
        GridFilter filter;
        filter.conditions << condition(field, kind, op, value, value2);
        QCOMPARE(matching(f.book(), filter), ids);
        // Typed values are bound, never put into the statement.
        const SearchCondition where = FilterWhere(filter, f.book().dialect(), kToday);
        // Only texts of three or more characters are checked, since shorter ones such as "5" or
        // "A" could appear in the statement by chance.
        if (value.typeId() == QMetaType::QString && value.toString().size() >= 3)
            QVERIFY(!where.sql.contains(value.toString()));
    }

    void conditionsJoinWithAndOrOr()
    {
        BookFixture f;
        QVERIFY(f.ok());
        makeTable(f.book());
        GridFilter filter;
        filter.conditions << condition(QStringLiteral("Name"), FilterValueKind::Text,
                                       FilterOperator::Contains, QStringLiteral("帽"))
                          << condition(QStringLiteral("Qty"), FilterValueKind::Number,
                                       FilterOperator::Greater, QStringLiteral("10"));
        // With AND only 帽子BA at 100 passes both; with any-match, 12.5 and 帽子_A join it.
        QCOMPARE(matching(f.book(), filter), QList<int>({6}));
        filter.matchAny = true;
        QCOMPARE(matching(f.book(), filter), QList<int>({2, 4, 6}));
        // The any-match join is written as 或 between the conditions.
        QCOMPARE(FilterDescription(filter), QStringLiteral("Name 包含 帽 或 Qty 大于 10"));
        // An empty filter adds no WHERE, so every row is returned.
        QCOMPARE(matching(f.book(), GridFilter{}), QList<int>({1, 2, 3, 4, 5, 6}));
    }

    void invalidValuesAreRefused_data()
    {
        QTest::addColumn<FilterValueKind>("kind");
        QTest::addColumn<FilterOperator>("op");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number that is no number")
            << FilterValueKind::Number << FilterOperator::Equal << QVariant("abc");
        QTest::newRow("date that is no date")
            << FilterValueKind::Date << FilterOperator::Less << QVariant("13/13/13");
        // Only separators and spaces leave no list item at all.
        QTest::newRow("empty list") << FilterValueKind::Text << FilterOperator::In << QVariant(" , ");
    }
    void invalidValuesAreRefused()
    {
        QFETCH(FilterValueKind, kind);
        QFETCH(FilterOperator, op);
        QFETCH(QVariant, value);
        GridFilter filter;
        filter.conditions << condition(QStringLiteral("Qty"), kind, op, value);
        // The same value is both reported by FilterProblem and refused by FilterWhere with
        // std::invalid_argument, so no connection is needed.
        QCOMPARE(FilterProblem(filter), QStringLiteral("无效的值"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FilterWhere(filter, test::runDialect(), kToday));
    }

    void fieldNamesAreChecked()
    {
        GridFilter filter;
        filter.conditions << condition(QStringLiteral("Name; DROP TABLE FT"), FilterValueKind::Text,
                                       FilterOperator::Equal, QStringLiteral("x"));
        // The field name is checked before any SQL is built and refused with a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, FilterWhere(filter, test::runDialect(), kToday));
    }

    void operatorsOfEachKind()
    {
        QCOMPARE(FilterOperatorText(FilterOperator::Equal), QStringLiteral("等于"));
        QCOMPARE(FilterOperatorText(FilterOperator::NotBetween), QStringLiteral("不介于"));
        QCOMPARE(FilterOperatorText(FilterOperator::ThisMonth), QStringLiteral("是本月"));
        QCOMPARE(FilterOperatorText(FilterOperator::NotBlank), QStringLiteral("非空"));
        QCOMPARE(FilterJoinText(false), QStringLiteral("与"));
        QVERIFY(FilterOperatorsFor(FilterValueKind::Date).contains(FilterOperator::Yesterday));
        QVERIFY(!FilterOperatorsFor(FilterValueKind::Number).contains(FilterOperator::Contains));
        // Contains comes first among the text operators.
        QCOMPARE(FilterOperatorsFor(FilterValueKind::Text).first(), FilterOperator::Contains);
        // Between takes two values, the relative date operators none, and the list operators one.
        QCOMPARE(FilterOperandCount(FilterOperator::Between), 2);
        QCOMPARE(FilterOperandCount(FilterOperator::Today), 0);
        QCOMPARE(FilterOperandCount(FilterOperator::NotIn), 1);
    }
};

// No GUI is needed; the database comes from the book fixture.
QTEST_GUILESS_MAIN(TestGridFilter)
#include "tst_grid_filter.moc"
