/*
 * Tests how a window caption is reduced to a key, and how window places are stored in, read from
 * and cleared out of the SAVEFORM table on the login connection (BookFixture(false)). Store then
 * load is checked for a full round trip. It is also checked that a minimised or maximised store
 * keeps the last normal geometry, that stored state text is trimmed and anything unknown reads as
 * normal, and that a dropped table or closed connection gives no error and no place.
 */
#include "app/window_places.h"
#include "book_fixture.h"

#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestWindowPlaces : public QObject
{
    Q_OBJECT

private:
    static int rows(Connection &login)
    {
        // Counts every stored place, to show that different captions make separate rows and that
        // clearing removes them all.
        return login.scalar(QStringLiteral("SELECT count(*) FROM SAVEFORM")).toInt();
    }

private slots:
    void windowKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        // Every row fits one rule: the key is the text before the character in front of the first
        // dash. For "销售单据 - X…" the dash is at index 5, so the key is its first 4 characters; for
        // "库存-调拨" the dash is at index 2, so only "库" is left.
        QTest::newRow("no dash") << "商品信息"
                                 << "商品信息";
        QTest::newRow("bill number after blank dash blank") << "销售单据 - XS241201093015"
                                                            << "销售单据";
        QTest::newRow("second dash ignored") << "采购单据 - CG-2412"
                                             << "采购单据";
        QTest::newRow("dash without blank drops the character before it") << "库存-调拨"
                                                                          << "库";
        // A dash at index 0 or 1 leaves nothing before the character in front of it, so the key is
        // empty.
        QTest::newRow("leading dash") << "-abc"
                                      << "";
        QTest::newRow("dash second") << "a-b"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ascii") << "Main window - detail"
                               << "Main window";
    }
    void windowKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QCOMPARE(WindowKey(caption), key);
    }

    void storeThenLoadRoundTrip()
    {
        BookFixture f(false);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        // Before anything is stored, the load comes back empty.
        QVERIFY(!LoadWindowPlace(f.login(), QStringLiteral("商品信息")));
        // Brace order is top, left, width, height, state, as the comparisons below read them back.
        StoreWindowPlace(f.login(), QStringLiteral("商品信息"),
                         {10, 20, 640, 480, QStringLiteral("wsNormal")});
        const auto place = LoadWindowPlace(f.login(), QStringLiteral("商品信息"));
        QVERIFY(place);
        QCOMPARE(place->top, 10);
        QCOMPARE(place->left, 20);
        QCOMPARE(place->width, 640);
        QCOMPARE(place->height, 480);
        QCOMPARE(place->state, QStringLiteral("wsNormal"));
        // A quote in a caption is just text.
        StoreWindowPlace(f.login(), QStringLiteral("O'Brien's"), {1, 2, 3, 4, QStringLiteral("wsNormal")});
        QVERIFY(LoadWindowPlace(f.login(), QStringLiteral("O'Brien's")));
        // The quoted caption got a row of its own beside the first, so there are 2.
        QCOMPARE(rows(f.login()), 2);
    }

    void minimisedOrMaximisedStoreOnlyTheState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("maximised") << "wsMaximized";
        QTest::newRow("minimised") << "wsMinimized";
    }
    void minimisedOrMaximisedStoreOnlyTheState()
    {
        QFETCH(QString, state);
        BookFixture f(false);
        QVERIFY(f.ok());
        const QString key = QStringLiteral("销售单据");
        StoreWindowPlace(f.login(), key, {10, 20, 640, 480, QStringLiteral("wsNormal")});
        // An existing row gets only its state from a non-normal store; the 0,0,1920,1080 geometry
        // is dropped.
        StoreWindowPlace(f.login(), key, {0, 0, 1920, 1080, state});
        auto place = LoadWindowPlace(f.login(), key);
        QVERIFY(place);
        QCOMPARE(place->state, state);
        // QRect takes left first, so the stored top 10 and left 20 compare as QRect(20, 10, …).
        QCOMPARE(QRect(place->left, place->top, place->width, place->height), QRect(20, 10, 640, 480));
        // Back to normal: everything is stored again.
        StoreWindowPlace(f.login(), key, {30, 40, 700, 500, QStringLiteral("wsNormal")});
        place = LoadWindowPlace(f.login(), key);
        QCOMPARE(QRect(place->left, place->top, place->width, place->height), QRect(40, 30, 700, 500));
        QVERIFY(place->isNormal());
    }

    void firstStoreWhileMaximisedStoresEverything()
    {
        // With no earlier row, a maximised store writes the geometry too, so width 800 reads back.
        BookFixture f(false);
        QVERIFY(f.ok());
        StoreWindowPlace(f.login(), QStringLiteral("日志"), {5, 6, 800, 600, QStringLiteral("wsMaximized")});
        const auto place = LoadWindowPlace(f.login(), QStringLiteral("日志"));
        QVERIFY(place);
        QVERIFY(place->isMaximized());
        QCOMPARE(place->width, 800);
    }

    void unknownStateReadsAsNormal_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("garbage") << "wsFullScreen" << false << false;
        QTest::newRow("empty") << "" << false << false;
        // Stored state text is trimmed before it is compared, so padding still reads as maximised
        // or minimised.
        QTest::newRow("padded maximised is trimmed") << "  wsMaximized " << false << true;
        QTest::newRow("padded minimised is trimmed") << "wsMinimized  " << true << false;
    }
    void unknownStateReadsAsNormal()
    {
        QFETCH(QString, stored);
        QFETCH(bool, minimised);
        QFETCH(bool, maximised);
        BookFixture f(false);
        QVERIFY(f.ok());
        // The row is written directly so that arbitrary state text can be stored; Top, Left, Width
        // and Height are quoted because LEFT is an SQL keyword.
        f.login().exec(QStringLiteral(R"(INSERT INTO SAVEFORM (Caption,"Top","Left","Width","Height",State) )"
                                      "VALUES ('K', 1, 2, 3, 4, ?)"),
                       {stored});
        const auto place = LoadWindowPlace(f.login(), QStringLiteral("K"));
        QVERIFY(place);
        QCOMPARE(place->isMinimized(), minimised);
        QCOMPARE(place->isMaximized(), maximised);
        QCOMPARE(place->isNormal(), !minimised && !maximised);
    }

    void failuresAreSilent()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        // With the table gone, and then with the connection closed, storing raises nothing and
        // loading returns no place.
        f.login().exec(QStringLiteral("DROP TABLE SAVEFORM"));
        StoreWindowPlace(f.login(), QStringLiteral("商品信息"), {1, 2, 3, 4, QStringLiteral("wsNormal")});
        QVERIFY(!LoadWindowPlace(f.login(), QStringLiteral("商品信息")));
        f.login().close();
        StoreWindowPlace(f.login(), QStringLiteral("商品信息"), {1, 2, 3, 4, QStringLiteral("wsNormal")});
        QVERIFY(!LoadWindowPlace(f.login(), QStringLiteral("商品信息")));
    }

    void clearForgetsEveryPlace()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        StoreWindowPlace(f.login(), QStringLiteral("a"), {1, 2, 3, 4, QStringLiteral("wsNormal")});
        StoreWindowPlace(f.login(), QStringLiteral("b"), {1, 2, 3, 4, QStringLiteral("wsNormal")});
        QCOMPARE(rows(f.login()), 2);
        // Every row goes, whatever its caption.
        ClearWindowPlaces(f.login());
        QCOMPARE(rows(f.login()), 0);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlaces)
#include "tst_window_places.moc"
