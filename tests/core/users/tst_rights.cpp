/*
 * Tests how operator rights are stored, loaded and checked against the rights catalogue in
 * LIMITVIEW. Each test builds a fresh BookFixture book and adds operators with a level (0 or 1 or
 * 2). Some tests store a string of flags for an operator in SYSLIMIT. LoadOperatorRights copies
 * that string, by position, into the book's current flags, which BuildRightsString,
 * IsActionRefused, CheckActionRight and ComputeHideCost then read. Loaded flags stay in the book
 * until the next load or set call, so the order of calls within a test matters.
 */
#include "book_fixture.h"
#include "rights_catalogue.h"
#include "users/rights.h"

#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestRights : public QObject
{
    Q_OBJECT

private:
    // The tags in ID order, one per catalogue row; templateCatalogueIsNumbered shows this is also
    // the position order in a fresh book.
    static QList<int> catalogueTags(Connection &book)
    {
        QSqlQuery q = book.exec(QStringLiteral("SELECT LimitTag FROM LIMITVIEW ORDER BY ID"));
        QList<int> tags;
        while (q.next())
            tags << q.value(0).toInt();
        return tags;
    }
    // The flags in AllTaxis order as a string of 1 and 0.
    static QString flags(Connection &book) { return BuildRightsString(book); }
    // Inserts rather than replaces, so each test calls it at most once per operator.
    static void storeString(Connection &book, int operatorId, const QString &doc)
    {
        book.exec(QStringLiteral("INSERT INTO SYSLIMIT (OperatorID, LimitDoc) VALUES (?, ?)"),
                  {operatorId, doc});
    }
    // Returns the 1-based position, so a character index into a rights string is this value minus
    // one.
    static int positionOf(Connection &book, int tag)
    {
        return book.scalar(QStringLiteral("SELECT AllTaxis FROM LIMITVIEW WHERE LimitTag = ?"), {tag})
            .toInt();
    }

private slots:
    // MAX(AllTaxis) equal to the size, with no row whose AllTaxis differs from its ID, means
    // positions and IDs coincide: row 5 sits at position 5.
    void templateCatalogueIsNumbered()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        // Positions 1 to n without gaps, in the order of ID.
        const RightsCatalogue catalogue(f.book());
        QVERIFY(catalogue.size() > 0);
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT MAX(AllTaxis) FROM LIMITVIEW")).toInt(),
                 catalogue.size());
        QCOMPARE(
            f.book().scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW WHERE AllTaxis <> ID")).toInt(),
            0);
    }

    // A level-2 operator with no stored string still loads successfully, but every catalogued tag
    // is refused and cost is hidden.
    void newOperatorWithoutRightsIsRefusedEverything()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        QVERIFY(LoadOperatorRights(f.book(), clerk));
        const QList<int> tags = catalogueTags(f.book());
        QCOMPARE(tags.size(), RightsCatalogue(f.book()).size());
        for (int tag : tags) {
            QVERIFY2(IsActionRefused(f.book(), tag), qPrintable(QString::number(tag)));
            QCOMPARE(CheckActionRight(f.book(), tag), RightCheck::Refused);
        }
        QVERIFY(ComputeHideCost(f.book()));
    }

    void administratorIsAllowedEverythingWhateverHisString_data()
    {
        // Zero stores no string at all, -1 a full-length string of zeros, and 3 a string covering
        // only the first three positions.
        QTest::addColumn<int>("zeros"); // the string's length; -1: one per right
        QTest::newRow("no string") << 0;
        QTest::newRow("all zeros") << -1;
        QTest::newRow("short zeros") << 3;
    }
    void administratorIsAllowedEverythingWhateverHisString()
    {
        QFETCH(int, zeros);
        BookFixture f;
        QVERIFY(f.ok());
        const RightsCatalogue catalogue(f.book());
        const int admin = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        if (zeros != 0)
            storeString(f.book(), admin, zeros < 0 ? catalogue.flags(u'0') : QString(zeros, u'0'));
        // Clearing first means the all-ones result must come from the load itself, not from flags
        // left over from the fixture.
        SetAllRights(f.book(), false);
        QVERIFY(LoadOperatorRights(f.book(), admin));
        QCOMPARE(flags(f.book()), catalogue.flags(u'1'));
        for (int tag : catalogueTags(f.book()))
            QVERIFY(!IsActionRefused(f.book(), tag));
        QVERIFY(!ComputeHideCost(f.book()));
    }

    // Indexes into the string are 0-based, so doc[1] to doc[3] are positions 2 to 4. Here "10x2"
    // followed by ones loads as "1000" followed by ones: '0', 'x' and '2' all refuse. The cost tag
    // is not among positions 2 to 4, since cost stays visible.
    void stringSetsFlagsByPosition()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 1);
        // Position 1 is tag 110, position 2 tag 1000; characters other than "1" refuse.
        const RightsCatalogue catalogue(f.book());
        QString doc = catalogue.flags(u'1');
        doc[1] = u'0';
        doc[2] = u'x';
        doc[3] = u'2';
        storeString(f.book(), clerk, doc);
        QVERIFY(LoadOperatorRights(f.book(), clerk));
        QString expected = catalogue.flags(u'1');
        expected[1] = expected[2] = expected[3] = u'0';
        QCOMPARE(flags(f.book()), expected);
        QVERIFY(!IsActionRefused(f.book(), 110));
        QVERIFY(IsActionRefused(f.book(), 1000));
        QVERIFY(IsActionRefused(f.book(), 1001));
        QVERIFY(!ComputeHideCost(f.book()));
    }

    void shortStringLeavesTheRestAsTheyWere_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("after an administrator") << true;
        QTest::newRow("after a refused operator") << false;
    }
    // A four-character string sets only positions 1 to 4, and the rest keep whatever the previous
    // load left. That is all ones after a level-0 operator, and all zeros after a level-2 operator
    // with no string.
    void shortStringLeavesTheRestAsTheyWere()
    {
        QFETCH(bool, before);
        BookFixture f;
        QVERIFY(f.ok());
        const int previous = f.addOperator(QStringLiteral("前一个"), QString(), before ? 0 : 2);
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        storeString(f.book(), clerk, QStringLiteral("0110"));
        QVERIFY(LoadOperatorRights(f.book(), previous));
        QVERIFY(LoadOperatorRights(f.book(), clerk));
        // Assumes the catalogue has at least four rows, or the QString length goes negative.
        const QString rest(RightsCatalogue(f.book()).size() - 4, before ? u'1' : u'0');
        QCOMPARE(flags(f.book()), QStringLiteral("0110") + rest);
    }

    void untaggedAndUncataloguedActionsAreAllowed_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("no tag") << 0;
        QTest::newRow("main menu exit") << 140;
        QTest::newRow("about") << 151;
        QTest::newRow("unknown") << 987654;
        QTest::newRow("negative") << -1;
    }
    // The clerk is refused every catalogued tag, so an Allowed result can only come from the tag
    // being zero or not matched in the catalogue.
    void untaggedAndUncataloguedActionsAreAllowed()
    {
        QFETCH(int, tag);
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        // The load result is not checked; the clerk has no string, which loads as all refused.
        LoadOperatorRights(f.book(), clerk);
        QCOMPARE(CheckActionRight(f.book(), tag), RightCheck::Allowed);
        QVERIFY(!IsActionRefused(f.book(), tag));
    }

    // Once LIMITVIEW is gone the lookup fails for catalogued and unknown tags alike.
    // IsActionRefused and ComputeHideCost treat that failure as a refusal.
    void failedCheckRefuses()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int admin = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        LoadOperatorRights(f.book(), admin);
        QVERIFY(!IsActionRefused(f.book(), 110));
        f.book().exec(QStringLiteral("DROP TABLE LIMITVIEW"));
        QCOMPARE(CheckActionRight(f.book(), 110), RightCheck::Failed);
        QCOMPARE(CheckActionRight(f.book(), 987654), RightCheck::Failed);
        QVERIFY(IsActionRefused(f.book(), 110));
        QVERIFY(ComputeHideCost(f.book()));
        // An action without a tag needs no check.
        QCOMPARE(CheckActionRight(f.book(), 0), RightCheck::Allowed);
        // And without a book nothing is allowed either.
        f.book().close();
        // A closed connection also gives Failed, not Refused, for a non-zero tag.
        QCOMPARE(CheckActionRight(f.book(), 110), RightCheck::Failed);
    }

    // A failed load returns false and resets every flag to zero instead of keeping the
    // administrator's ones.
    void failedLoadLeavesNoEarlierRights()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int admin = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        const RightsCatalogue catalogue(f.book());
        LoadOperatorRights(f.book(), admin);
        QCOMPARE(flags(f.book()), catalogue.flags(u'1'));
        f.book().exec(QStringLiteral("DROP TABLE SYSLIMIT"));
        QVERIFY(!LoadOperatorRights(f.book(), clerk));
        QCOMPARE(flags(f.book()), catalogue.flags(u'0'));
    }

    // An operator ID with no record still loads successfully, but it clears the flags to zero
    // rather than leaving the administrator's.
    void missingOperatorGetsNothing()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int admin = f.addOperator(QStringLiteral("Admin"), QString(), 0);
        LoadOperatorRights(f.book(), admin);
        QVERIFY(LoadOperatorRights(f.book(), 4242));
        QCOMPARE(flags(f.book()), RightsCatalogue(f.book()).flags(u'0'));
    }

    void hideCostFollowsTheCostTag_data()
    {
        QTest::addColumn<QChar>("costFlag");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("allowed") << QChar(u'1') << false;
        QTest::newRow("refused") << QChar(u'0') << true;
    }
    void hideCostFollowsTheCostTag()
    {
        QFETCH(QChar, costFlag);
        QFETCH(bool, hidden);
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        QString doc = RightsCatalogue(f.book()).flags(u'1');
        // positionOf is 1-based, so the character for the cost tag is at position minus one.
        doc[positionOf(f.book(), CostVisibilityTag) - 1] = costFlag;
        storeString(f.book(), clerk, doc);
        f.session().values.operatorId = clerk;
        // Starting from the opposite value proves ApplyLoginRights wrote hideCost instead of
        // leaving it.
        f.session().hideCost = !hidden;
        // ApplyLoginRights takes the operator from session.values.operatorId, so that must be set
        // first.
        ApplyLoginRights(f.session());
        QCOMPARE(f.session().hideCost, hidden);
    }

    // After IDs 2 and 50 are deleted and positions scrambled to 1000 - ID, RenumberRights must
    // give positions 1, 2, 3 and onward in ID order. For example, IDs 1, 3 and 4 become positions
    // 1, 2 and 3.
    void renumberFollowsId()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int before = RightsCatalogue(f.book()).size();
        f.book().exec(QStringLiteral("DELETE FROM LIMITVIEW WHERE ID IN (2, 50)"));
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET AllTaxis = 1000 - ID"));
        RenumberRights(f.book());
        QSqlQuery q = f.book().exec(QStringLiteral("SELECT AllTaxis FROM LIMITVIEW ORDER BY ID"));
        int expected = 0;
        while (q.next())
            QCOMPARE(q.value(0).toInt(), ++expected);
        // Two fewer rows only if IDs 2 and 50 both existed in the template.
        QCOMPARE(expected, before - 2);
    }

    void saveStoresTheFlagsAsString()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        const RightsCatalogue catalogue(f.book());
        LoadOperatorRights(f.book(), clerk);
        SetGroupRights(f.book(), 1, true); // the rights of the product window
        // SetRight takes a row ID; with IDs equal to positions in the template, row 3 is string
        // index 2.
        SetRight(f.book(), 3, false);      // tag 1001 编辑
        SetRight(f.book(), catalogue.lastRowId(), true);
        SaveOperatorRights(f.book(), clerk);
        // Group 1 set and everything else clear, then index 2 cleared and the last row's position,
        // which equals the size, set.
        QString expected = catalogue.groupFlags(1, u'1', u'0');
        expected[2] = u'0';
        expected[catalogue.size() - 1] = u'1';
        // Rereads SYSLIMIT on each call so each comparison sees the latest save.
        auto stored = [&] {
            return f.book()
                .scalar(QStringLiteral("SELECT LimitDoc FROM SYSLIMIT WHERE OperatorID = ?"), {clerk})
                .toString();
        };
        QCOMPARE(stored(), expected);
        // Saving again replaces the string instead of adding a row.
        SetAllRights(f.book(), true);
        SaveOperatorRights(f.book(), clerk);
        QCOMPARE(stored(), catalogue.flags(u'1'));
        // One row after two saves shows the second save replaced the string.
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT")).toInt(), 1);
        // And the stored string gives back what was saved.
        SetAllRights(f.book(), false);
        LoadOperatorRights(f.book(), clerk);
        QCOMPARE(flags(f.book()), catalogue.flags(u'1'));
    }

    void saveFollowsPositionNotId()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        const RightsCatalogue catalogue(f.book());
        // No load happens here, so only SetAllRights and SetRight decide the flags.
        SetAllRights(f.book(), false);
        SetRight(f.book(), 1, true);
        // Row 1 placed last: its flag ends the string.
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET AllTaxis = 999 WHERE ID = 1"));
        SaveOperatorRights(f.book(), clerk);
        const QString doc =
            f.book()
                .scalar(QStringLiteral("SELECT LimitDoc FROM SYSLIMIT WHERE OperatorID = ?"), {clerk})
                .toString();
        QCOMPARE(doc, QString(catalogue.size() - 1, u'0') + u'1');
    }

    void failedSaveLeavesNoRow()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int clerk = f.addOperator(QStringLiteral("店员"), QString(), 2);
        f.book().exec(QStringLiteral("DROP TABLE LIMITVIEW"));
        // The save throws DbError and leaves no partial row in SYSLIMIT.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveOperatorRights(f.book(), clerk));
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT")).toInt(), 0);
    }

    void groupsAndGroupRows()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const QList<RightGroup> groups = LoadRightGroups(f.book());
        QVERIFY(groups.size() >= 20);
        QCOMPARE(groups.first().limitIndex, 1);
        QCOMPARE(groups.first().name, QStringLiteral("商品"));
        // Group indexes must strictly increase, so no two groups share an index.
        for (int i = 1; i < groups.size(); ++i)
            QVERIFY(groups.at(i - 1).limitIndex < groups.at(i).limitIndex);
        const RightsCatalogue catalogue(f.book());
        const QList<RightRow> rows = LoadGroupRights(f.book(), 1);
        QCOMPARE(rows.size(), catalogue.groupSize(1));
        QCOMPARE(rows.first().tag, 110);
        QCOMPARE(rows.at(1).caption, QStringLiteral("添加"));
        QCOMPARE(rows.at(1).heading, QStringLiteral("操作"));
        // Rows within a group come back in strictly increasing position order.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows.at(i - 1).position < rows.at(i).position);
        SetGroupRights(f.book(), 1, false);
        // Group 1 cleared while the rest stay set shows that a fresh book starts with every flag
        // on.
        QCOMPARE(flags(f.book()), catalogue.groupFlags(1, u'0', u'1'));
        SetGroupRights(f.book(), 1, true);
        SetAllRights(f.book(), false);
        QCOMPARE(flags(f.book()), catalogue.flags(u'0'));
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
