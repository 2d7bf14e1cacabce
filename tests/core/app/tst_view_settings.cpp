/*
 * Exercises the view-settings functions against a fresh fixture book in each test, so no rows
 * carry over between tests. Each test first empties VIEWCFG and VIEWNAME, then inserts its own
 * pages and field rows with known keys. It then checks what LoadFieldSettings returns for each
 * page, and what LoadPageNames returns. It also checks that SetFieldDisplayName, SetFieldHidden,
 * SetFieldSearched and SetPageName change only the row they are given, and that
 * RestoreDefaultDisplayNames reports how many captions it actually changed.
 */
#include "app/view_settings.h"
#include "book_fixture.h"

#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestViewSettings : public QObject
{
    Q_OBJECT

private:
    // Rows of our own, whatever the template delivers.
    static void clearViews(Connection &book)
    {
        // Both tables are emptied so that the exact lists and counts the tests compare depend only
        // on rows the test inserts itself.
        book.exec(QStringLiteral("DELETE FROM VIEWCFG"));
        book.exec(QStringLiteral("DELETE FROM VIEWNAME"));
    }
    static int addPage(Connection &book, const QString &key, const QString &name)
    {
        // Name is the key that VIEWCFG.TableName refers to; NewName and DefaultName both start as
        // the given caption, and fields show NewName as their page name, so a later SetPageName
        // changes what the fields show.
        return book
            .insertReturningKey(
                QStringLiteral("INSERT INTO VIEWNAME(Name, NewName, DefaultName) VALUES(?, ?, ?)"),
                {key, name, name})
            .toInt();
    }
    // Filled positionally in fill(), so the brace order is key, display, defaultDisplay, taxis,
    // then the four flags; any flag left out stays 0.
    struct Field
    {
        QString key;
        QString display;
        QString defaultDisplay;
        int taxis = 0;
        int hideDisplay = 0;
        int seachView = 0;
        int hide = 0;
        int seach = 0;
    };
    static int addField(Connection &book, const Field &f)
    {
        // The display text is bound twice, into OldFieldName and DisplayName, so both start equal;
        // DefaultDisplayName takes the separate default.
        return book
            .insertReturningKey(
                QStringLiteral(
                    "INSERT INTO VIEWCFG(TableName, OldFieldName, DisplayName, DefaultDisplayName, "
                    "ViewTaxis, IsHideDisplay, IsSeachView, IsHide, IsSeach) VALUES(?,?,?,?,?,?,?,?,?)"),
                {f.key, f.display, f.display, f.defaultDisplay, f.taxis, f.hideDisplay, f.seachView, f.hide,
                 f.seach})
            .toInt();
    }
    static QList<int> ids(const QList<ViewFieldSetting> &rows)
    {
        QList<int> out;
        for (const ViewFieldSetting &r : rows)
            out << r.id;
        return out;
    }

    struct Book
    {
        // VIEWCFG keys returned by addField, so the tests can address single rows.
        int productName, productPrice, productKey, clientName, clientPhone, orphan;
    };
    // Resulting rows: productKey has IsHideDisplay 1 and appears on no page; productPrice has
    // IsSeachView 1 and is left off the Search page; clientPhone starts hidden; productName starts
    // searched and has a default caption that differs from its display name.
    static Book fill(Connection &book)
    {
        clearViews(book);
        addPage(book, QStringLiteral("PRODUCT"), QStringLiteral("商品"));
        addPage(book, QStringLiteral("CLIENT"), QStringLiteral("客户"));
        Book b;
        // Inserted out of column order: the lists come ordered by key and position.
        b.productPrice = addField(
            book, {QStringLiteral("PRODUCT"), QStringLiteral("单价"), QStringLiteral("单价"), 2, 0, 1});
        b.productName = addField(book, {QStringLiteral("PRODUCT"), QStringLiteral("品名"),
                                        QStringLiteral("商品名称"), 1, 0, 0, 0, 1});
        b.productKey =
            addField(book, {QStringLiteral("PRODUCT"), QStringLiteral("ID"), QStringLiteral("ID"), 0, 1, 1});
        b.clientPhone = addField(
            book, {QStringLiteral("CLIENT"), QStringLiteral("电话"), QStringLiteral("电话"), 5, 0, 0, 1});
        b.clientName = addField(
            book, {QStringLiteral("CLIENT"), QStringLiteral("客户名称"), QStringLiteral("客户名称"), 1});
        // A key without a page name is not offered.
        b.orphan =
            addField(book, {QStringLiteral("ORPHAN"), QStringLiteral("某列"), QStringLiteral("某列"), 0});
        return b;
    }

private slots:
    void emptyConfigurationListsNothing()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        clearViews(f.book());
        // With both tables empty, every loader returns an empty list and restoring an empty id
        // list changes 0 rows.
        QVERIFY(LoadFieldSettings(f.book(), FieldSettingsPage::Captions).isEmpty());
        QVERIFY(LoadFieldSettings(f.book(), FieldSettingsPage::Search).isEmpty());
        QVERIFY(LoadPageNames(f.book()).isEmpty());
        QCOMPARE(RestoreDefaultDisplayNames(f.book(), {}), 0);
    }

    void pagesListTheirFields_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("expected"); // display names in order
        // CLIENT rows come before PRODUCT rows, and within a key they come by ViewTaxis: CLIENT 1
        // then 5, PRODUCT 1 then 2; productKey is missing because of its IsHideDisplay flag.
        QTest::newRow("captions") << int(FieldSettingsPage::Captions)
                                  << QStringList{QStringLiteral("客户名称"), QStringLiteral("电话"),
                                                 QStringLiteral("品名"), QStringLiteral("单价")};
        QTest::newRow("hidden") << int(FieldSettingsPage::Hidden)
                                << QStringList{QStringLiteral("客户名称"), QStringLiteral("电话"),
                                               QStringLiteral("品名"), QStringLiteral("单价")};
        // productPrice is dropped here because its IsSeachView is 1, while the other three have 0.
        QTest::newRow("search leaves out unsearchable fields")
            << int(FieldSettingsPage::Search)
            << QStringList{QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("品名")};
    }
    void pagesListTheirFields()
    {
        QFETCH(int, page);
        QFETCH(QStringList, expected);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f.book());
        const QList<ViewFieldSetting> rows = LoadFieldSettings(f.book(), FieldSettingsPage(page));
        QStringList names;
        for (const ViewFieldSetting &r : rows)
            names << r.displayName;
        QCOMPARE(names, expected);
        // The page name comes from the VIEWNAME row whose Name matches the field's key: CLIENT
        // first, PRODUCT last.
        QCOMPARE(rows.first().pageName, QStringLiteral("客户"));
        QCOMPARE(rows.last().pageName, QStringLiteral("商品"));
    }

    void rowsCarryTheirValues()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const Book b = fill(f.book());
        const QList<ViewFieldSetting> rows = LoadFieldSettings(f.book(), FieldSettingsPage::Captions);
        const auto it = std::find_if(rows.cbegin(), rows.cend(),
                                     [&](const ViewFieldSetting &r) { return r.id == b.productName; });
        QVERIFY(it != rows.cend());
        QCOMPARE(it->tableName, QStringLiteral("PRODUCT"));
        QCOMPARE(it->viewTaxis, 1);
        QCOMPARE(it->defaultDisplayName, QStringLiteral("商品名称"));
        // searched mirrors IsSeach (1 for productName) and hidden mirrors IsHide (0).
        QVERIFY(it->searched);
        QVERIFY(!it->hidden);
        QVERIFY(!ids(rows).contains(b.productKey));
        // The orphan's key has no VIEWNAME row, so it is not listed even though its flags are all
        // 0.
        QVERIFY(!ids(rows).contains(b.orphan));
    }

    void editsHitTheirRowOnly()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const Book b = fill(f.book());
        Connection &book = f.book();
        QVERIFY(SetFieldDisplayName(book, b.productName, QStringLiteral("  名'称; DROP TABLE VIEWCFG  ")));
        // Each flag is flipped away from its value in fill(): clientPhone hidden 1 to 0,
        // productPrice 0 to 1, productName searched 1 to 0, clientName 0 to 1.
        SetFieldHidden(book, b.clientPhone, false);
        SetFieldHidden(book, b.productPrice, true);
        SetFieldSearched(book, b.productName, false);
        SetFieldSearched(book, b.clientName, true);
        // The column name has to be spliced into the SQL text because a placeholder can only carry
        // a value; only literal column names are passed in.
        auto value = [&](const char *column, int id) {
            return book.scalar(
                QStringLiteral("SELECT %1 FROM VIEWCFG WHERE ID = ?").arg(QLatin1String(column)), {id});
        };
        QCOMPARE(value("DisplayName", b.productName).toString(), QStringLiteral("名'称; DROP TABLE VIEWCFG"));
        QCOMPARE(value("DisplayName", b.productPrice).toString(), QStringLiteral("单价"));
        QCOMPARE(value("IsHide", b.clientPhone).toInt(), 0);
        QCOMPARE(value("IsHide", b.productPrice).toInt(), 1);
        QCOMPARE(value("IsSeach", b.productName).toInt(), 0);
        QCOMPARE(value("IsSeach", b.clientName).toInt(), 1);
        // clientPhone's IsSeach was never set, so it must still be 0; this shows clientName's edit
        // did not spread.
        QCOMPARE(value("IsSeach", b.clientPhone).toInt(), 0);
    }

    void emptyNamesAreRefused()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const Book b = fill(f.book());
        // A whitespace-only name is refused, and the stored caption stays as fill() wrote it.
        QVERIFY(!SetFieldDisplayName(f.book(), b.productName, QStringLiteral("   ")));
        QCOMPARE(f.book()
                     .scalar(QStringLiteral("SELECT DisplayName FROM VIEWCFG WHERE ID = ?"), {b.productName})
                     .toString(),
                 QStringLiteral("品名"));
        const int page = LoadPageNames(f.book()).first().id;
        QVERIFY(!SetPageName(f.book(), page, QString()));
        // A padded name is accepted and stored trimmed; only NewName changes, and Name and
        // DefaultName keep their values.
        QVERIFY(SetPageName(f.book(), page, QStringLiteral(" 货品 ")));
        const QList<ViewPageName> pages = LoadPageNames(f.book());
        QCOMPARE(pages.first().newName, QStringLiteral("货品"));
        QCOMPARE(pages.first().defaultName, QStringLiteral("商品"));
        QCOMPARE(pages.first().name, QStringLiteral("PRODUCT"));
        // The fields follow the new page name.
        QCOMPARE(LoadFieldSettings(f.book(), FieldSettingsPage::Captions).last().pageName,
                 QStringLiteral("货品"));
    }

    void restoreDefaultsTouchesOnlyTheRowsGiven()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const Book b = fill(f.book());
        Connection &book = f.book();
        SetFieldDisplayName(book, b.clientName, QStringLiteral("买家"));
        SetFieldDisplayName(book, b.clientPhone, QStringLiteral("手机"));
        // A row without a delivered caption keeps its own.
        const int noDefault =
            addField(book, {QStringLiteral("CLIENT"), QStringLiteral("备注"), QString(), 7});
        book.exec(QStringLiteral("UPDATE VIEWCFG SET DefaultDisplayName = NULL WHERE ID = ?"), {noDefault});
        // productName (品名, default 商品名称) and clientName (买家, default 客户名称) change; noDefault is
        // skipped for lack of a default; clientPhone is not in the list, so its 手机 stays.
        const int changed = RestoreDefaultDisplayNames(book, {b.productName, b.clientName, noDefault});
        QCOMPARE(changed, 2); // 品名 -> 商品名称, 买家 -> 客户名称
        auto display = [&](int id) {
            return book.scalar(QStringLiteral("SELECT DisplayName FROM VIEWCFG WHERE ID = ?"), {id})
                .toString();
        };
        QCOMPARE(display(b.productName), QStringLiteral("商品名称"));
        QCOMPARE(display(b.clientName), QStringLiteral("客户名称"));
        QCOMPARE(display(b.clientPhone), QStringLiteral("手机"));
        QCOMPARE(display(noDefault), QStringLiteral("备注"));
        // Both rows already show their defaults, so nothing changes and 0 is returned; the count
        // covers only captions that actually differ.
        QCOMPARE(RestoreDefaultDisplayNames(book, {b.productName, b.clientName}), 0);
    }
};

QTEST_GUILESS_MAIN(TestViewSettings)
#include "tst_view_settings.moc"
