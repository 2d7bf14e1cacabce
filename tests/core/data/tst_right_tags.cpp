// The rights tags the program declares against the template book's catalogue (LIMITVIEW): every tag a
// window asks is a row of its window's group, with the caption the window shows; the main menu's
// unguarded tags have no row, so no operator can be refused them.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/right_tags.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

struct CatalogueRow
{
    QString group;
    QString caption;
};

// The catalogue rows of a tag.
QList<CatalogueRow> rowsOf(Connection &book, int tag)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT LimitName, LimitSSmName FROM LIMITVIEW WHERE LimitTag = ?"), {tag});
    QList<CatalogueRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace

class TestRightTags : public QObject
{
    Q_OBJECT

private slots:
    void actionTagsAreCatalogued_data()
    {
        QTest::addColumn<int>("group");
        const QList<RightTagGroup> groups = RightTagGroups();
        for (int i = 0; i < groups.size(); ++i)
            QTest::newRow(qPrintable(groups.at(i).name)) << i;
    }
    void actionTagsAreCatalogued()
    {
        QFETCH(int, group);
        const RightTagGroup g = RightTagGroups().at(group);
        QVERIFY(!g.tags.isEmpty());
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        for (const RightTag &t : g.tags) {
            const QList<CatalogueRow> rows = rowsOf(f.book(), t.tag);
            // One row: the check reads the first row of a tag.
            QVERIFY2(rows.size() == 1, qPrintable(QStringLiteral("%1: %2 rows").arg(t.tag).arg(rows.size())));
            QCOMPARE(rows.first().group, g.name);
            if (t.caption)
                QCOMPARE(rows.first().caption, t.text());
        }
    }

    void noTagIsDeclaredTwice()
    {
        QSet<int> seen;
        for (const RightTagGroup &g : RightTagGroups()) {
            for (const RightTag &t : g.tags) {
                QVERIFY2(!seen.contains(t.tag), qPrintable(QString::number(t.tag)));
                seen.insert(t.tag);
            }
        }
        for (int tag : windowtags::Guarded) {
            QVERIFY2(!seen.contains(tag), qPrintable(QString::number(tag)));
            seen.insert(tag);
        }
        for (int tag : windowtags::Unguarded)
            QVERIFY2(!seen.contains(tag), qPrintable(QString::number(tag)));
    }

    void windowTagsAreCataloguedUnlessUnguarded()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        for (int tag : windowtags::Guarded)
            QVERIFY2(rowsOf(f.book(), tag).size() == 1, qPrintable(QString::number(tag)));
        for (int tag : windowtags::Unguarded)
            QVERIFY2(rowsOf(f.book(), tag).isEmpty(), qPrintable(QString::number(tag)));
    }
};

QTEST_GUILESS_MAIN(TestRightTags)
#include "tst_right_tags.moc"
