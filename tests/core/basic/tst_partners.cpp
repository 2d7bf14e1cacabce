// Clients, suppliers, employees and depots: the differences between the four kinds, saving with the
// one-default rule, deleting refused while bills, transfers or stock refer to a row, and the list query.
#include "book_fixture.h"

#include "basic/partners.h"
#include "data/connection.h"
#include "data/refusal.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace quorlin;
using quorlin::test::BookFixture;

Q_DECLARE_METATYPE(quorlin::PartnerKind)

namespace {

QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

int addRow(BookFixture &f, PartnerKind kind, const QString &name, bool isDefault = false)
{
    const PartnerKindInfo &info = partnerKindInfo(kind);
    return SavePartner(f.book(), kind, 0, {{info.nameColumn, name}}, isDefault);
}

int rowCount(Connection &book, PartnerKind kind)
{
    return book.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(partnerKindInfo(kind).table)).toInt();
}

QStringList listed(Connection &book, PartnerKind kind, const QString &search)
{
    const ListQuery q = PartnerListQuery(book, kind, search);
    QSqlQuery rows = book.exec(q.sortedSql(), q.values);
    QStringList names;
    while (rows.next())
        names << rows.value(partnerKindInfo(kind).nameColumn).toString();
    return names;
}

} // namespace

class TestPartners : public QObject
{
    Q_OBJECT

private slots:
    void descriptors_data();
    void descriptors();
    void descriptorsMatchTheBook();
    void saveAndLoad();
    void oneDefault_data();
    void oneDefault();
    void deleteRefusedWhileReferred_data();
    void deleteRefusedWhileReferred();
    void deleteSeveral();
    void listQuery_data();
    void listQuery();
};

void TestPartners::descriptors_data()
{
    QTest::addColumn<PartnerKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("captions"); // browse, dialog, default box
    QTest::addColumn<QString>("tags");     // select ... exit
    QTest::addColumn<QString>("flags");    // select guarded, refresh guarded, editing in place
    QTest::addColumn<QString>("falseColumns");

    QTest::newRow("clients") << PartnerKind::Client << "CLIENT"
                             << "Name"
                             << "客户/客户信息/默认"
                             << "1300,1301,1302,1303,1304,1305,1306,1307,1308,1309"
                             << "111"
                             << "IsSelect";
    QTest::newRow("suppliers") << PartnerKind::Supplier << "PROVIDE"
                               << "PName"
                               << "供应商/供应商信息/默认"
                               << "1200,1201,1202,1203,1204,1205,1206,1207,1208,1209"
                               << "011"
                               << "IsSelete";
    QTest::newRow("employees") << PartnerKind::Employee << "EMPLOYEE"
                               << "Name"
                               << "员工/员工信息/默认"
                               << "1500,1501,1502,1503,1504,1505,1506,1507,1508,1509"
                               << "010"
                               << "IsSelect,HideFlag";
    QTest::newRow("depots") << PartnerKind::Depot << "DEPOT"
                            << "Name"
                            << "仓库/仓库信息/默认仓库"
                            << "1400,1401,1402,1403,1404,1406,1405,1407,1408,1409"
                            << "100"
                            << "";
}

void TestPartners::descriptors()
{
    QFETCH(PartnerKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    QFETCH(QString, captions);
    QFETCH(QString, tags);
    QFETCH(QString, flags);
    QFETCH(QString, falseColumns);
    const PartnerKindInfo &i = partnerKindInfo(kind);
    QCOMPARE(i.table, table);
    QCOMPARE(i.nameColumn, nameColumn);
    QCOMPARE(i.fields.first().column, nameColumn);
    QCOMPARE(QStringList({i.browseCaption, i.dialogCaption, i.defaultCaption}).join(u'/'), captions);
    const PartnerRightsTags &t = i.tags;
    QStringList tagTexts;
    for (int tag : {t.select, t.insert, t.edit, t.remove, t.print, t.refresh, t.settings, t.setGrid,
                    t.setSearch, t.exit})
        tagTexts << QString::number(tag);
    QCOMPARE(tagTexts.join(u','), tags);
    QCOMPARE(QString::number(i.selectGuarded) + QString::number(i.refreshGuarded) +
                 QString::number(i.inPlaceEditing),
             flags);
    QCOMPARE(i.falseColumns.join(u','), falseColumns);
    QCOMPARE(PartnerKindOfTable(table.toLower()), std::optional<PartnerKind>(kind));
}

void TestPartners::descriptorsMatchTheBook()
{
    // Every column a dialog writes exists, and the labels are those of the grid key's rows.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    for (PartnerKind kind : AllPartnerKinds) {
        const PartnerKindInfo &i = partnerKindInfo(kind);
        const QStringList columns = f.book().columnNames(i.table);
        for (const PartnerField &field : i.fields) {
            QVERIFY2(columns.contains(field.column), qPrintable(i.table + u'.' + field.column));
            const QVariant caption = f.book().scalar(
                QStringLiteral("SELECT DisplayName FROM VIEWCFG WHERE TableName = ? AND OldFieldName = ?"),
                {i.table, field.column});
            QCOMPARE(caption.toString(), field.label);
        }
        for (const QString &column : i.falseColumns)
            QVERIFY(columns.contains(column));
    }
    QVERIFY(!PartnerKindOfTable(QStringLiteral("PRODUCT")));
}

void TestPartners::saveAndLoad()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const QDateTime registered(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString odd = QStringLiteral("O'Neil \"100%\" a_b ") + QString(5000, u'长');
    const int id = SavePartner(book, PartnerKind::Client, 0,
                               {{QStringLiteral("Name"), odd},
                                {QStringLiteral("Sex"), QStringLiteral("男")},
                                {QStringLiteral("RegisterDate"), registered},
                                {QStringLiteral("Remark"), QString()}},
                               true);
    QVERIFY(id > 0);
    std::optional<QVariantMap> row = LoadPartner(book, PartnerKind::Client, id);
    QVERIFY(row);
    QCOMPARE(row->value(QStringLiteral("Name")).toString(), odd);
    QCOMPARE(row->value(QStringLiteral("RegisterDate")).toDateTime(), registered);
    QCOMPARE(row->value(QStringLiteral("IsDefault")).toBool(), true);
    QCOMPARE(book.scalar(QStringLiteral("SELECT RegisterDate FROM CLIENT WHERE ID = ?"), {id}).toString(),
             QStringLiteral("2026-03-04 05:06:07"));
    QCOMPARE(book.scalar(QStringLiteral("SELECT Remark FROM CLIENT WHERE ID = ?"), {id}).toString(),
             QString(""));

    // An edit writes the given columns, the default flag and the false columns.
    book.exec(QStringLiteral("UPDATE CLIENT SET IsSelect = 1 WHERE ID = ?"), {id});
    QCOMPARE(SavePartner(book, PartnerKind::Client, id, {{QStringLiteral("Mobile"), QStringLiteral("138")}},
                         false),
             id);
    row = LoadPartner(book, PartnerKind::Client, id);
    QCOMPARE(row->value(QStringLiteral("Mobile")).toString(), QStringLiteral("138"));
    QCOMPARE(row->value(QStringLiteral("Name")).toString(), odd);
    QCOMPARE(row->value(QStringLiteral("IsDefault")).toBool(), false);
    QCOMPARE(book.scalar(QStringLiteral("SELECT IsSelect FROM CLIENT WHERE ID = ?"), {id}).toInt(), 0);

    // A supplier's selection mark is spelled IsSelete.
    const int supplier = addRow(f, PartnerKind::Supplier, QStringLiteral("供应商甲"));
    QCOMPARE(book.scalar(QStringLiteral("SELECT IsSelete FROM PROVIDE WHERE ID = ?"), {supplier}).toInt(), 0);

    // A vanished row is not brought back; a column the kind does not have is refused.
    QCOMPARE(
        SavePartner(book, PartnerKind::Client, 9999, {{QStringLiteral("Name"), QStringLiteral("x")}}, false),
        0);
    QVERIFY(!LoadPartner(book, PartnerKind::Client, 9999));
    QVERIFY_THROWS_EXCEPTION(
        DbError, SavePartner(book, PartnerKind::Client, 0, {{QStringLiteral("PName"), 1}}, false));
    QCOMPARE(rowCount(book, PartnerKind::Client), 1);
}

void TestPartners::oneDefault_data()
{
    QTest::addColumn<PartnerKind>("kind");
    QTest::addColumn<bool>("otherIsDefault");
    QTest::addColumn<bool>("editTheDefault"); // save the default row itself instead of a new one
    QTest::addColumn<bool>("refused");

    for (PartnerKind kind : AllPartnerKinds) {
        const QByteArray k = partnerKindInfo(kind).table.toLatin1();
        QTest::newRow(k + " new default while none") << kind << false << false << false;
        QTest::newRow(k + " new default while another") << kind << true << false << true;
        QTest::newRow(k + " the only default saved again") << kind << true << true << false;
    }
}

void TestPartners::oneDefault()
{
    QFETCH(PartnerKind, kind);
    QFETCH(bool, otherIsDefault);
    QFETCH(bool, editTheDefault);
    QFETCH(bool, refused);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const PartnerKindInfo &info = partnerKindInfo(kind);
    const int first = addRow(f, kind, QStringLiteral("甲"), otherIsDefault);
    const int rowsBefore = rowCount(f.book(), kind);
    const int id = editTheDefault ? first : 0;
    const QString refusal = refusalOf([&] {
        SavePartner(f.book(), kind, id, {{info.nameColumn, QStringLiteral("乙")}}, true);
    });
    QCOMPARE(refusal, refused ? QString::fromUtf8(partnertexts::OneDefault) : QString());
    QCOMPARE(rowCount(f.book(), kind), rowsBefore + (refused || editTheDefault ? 0 : 1));
    QCOMPARE(f.book()
                 .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE IsDefault <> 0").arg(info.table))
                 .toInt(),
             1);
}

void TestPartners::deleteRefusedWhileReferred_data()
{
    QTest::addColumn<PartnerKind>("kind");
    QTest::addColumn<QStringList>("statements"); // "%1" is the row's ID
    QTest::addColumn<QString>("refusal");

    QTest::newRow("client with sales and a return")
        << PartnerKind::Client
        << QStringList{QStringLiteral("INSERT INTO SALE(ID,ClientID) VALUES('XS1',%1)"),
                       QStringLiteral("INSERT INTO SALE(ID,ClientID) VALUES('XS2',%1)"),
                       QStringLiteral("INSERT INTO SALEBACK(ID,ClientID) VALUES('XT1',%1)")}
        << QStringLiteral("客户“张三”已有 2 张销售单、1 张客户退货单，不能删除。");
    QTest::newRow("supplier with a purchase return")
        << PartnerKind::Supplier
        << QStringList{QStringLiteral("INSERT INTO STOCKBACK(ID,ProvideID) VALUES('CT1',%1)")}
        << QStringLiteral("供应商“张三”已有 1 张采购退货单，不能删除。");
    QTest::newRow("employee in charge of a purchase and a transfer")
        << PartnerKind::Employee
        << QStringList{QStringLiteral("INSERT INTO STOCK(ID,EmployeeID) VALUES('JH1',%1)"),
                       QStringLiteral("INSERT INTO SWITCHDEPOT(ID,EmployeeID) VALUES('TB1',%1)")}
        << QStringLiteral("员工“张三”已有 1 张采购单、1 张调拨单，不能删除。");
    QTest::newRow("depot with stock only")
        << PartnerKind::Depot
        << QStringList{QStringLiteral(
                           "INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount) VALUES(%1,'{V1}',0)"),
                       QStringLiteral(
                           "INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount) VALUES(%1,'{V2}',3)")}
        << QStringLiteral("仓库“张三”已有 2 条库存记录，不能删除。");
    QTest::newRow("depot as the receiving side of a transfer, with a sale and a count")
        << PartnerKind::Depot
        << QStringList{QStringLiteral(
                           "INSERT INTO SWITCHDEPOT(ID,DepotOutID,DepotInID) VALUES('TB1',999,%1)"),
                       QStringLiteral("INSERT INTO SALE(ID,DepotID) VALUES('XS1',%1)"),
                       QStringLiteral("INSERT INTO DEPOTCHECK(DepotID,NewProductID) VALUES(%1,'{V1}')")}
        << QStringLiteral("仓库“张三”已有 1 张销售单、1 张调拨单、1 条盘点记录，不能删除。");
    QTest::newRow("client of a purchase kind's partner column is not referred")
        << PartnerKind::Client
        << QStringList{QStringLiteral("INSERT INTO STOCK(ID,ProvideID) VALUES('JH1',%1)")} << QString();
}

void TestPartners::deleteRefusedWhileReferred()
{
    QFETCH(PartnerKind, kind);
    QFETCH(QStringList, statements);
    QFETCH(QString, refusal);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int id = addRow(f, kind, QStringLiteral("张三"));
    for (const QString &sql : statements)
        f.book().exec(sql.arg(id));
    QCOMPARE(PartnerDeleteRefusal(f.book(), kind, {id}), refusal);
    QCOMPARE(refusalOf([&] { DeletePartners(f.book(), kind, {id}); }), refusal);
    QCOMPARE(rowCount(f.book(), kind), refusal.isEmpty() ? 0 : 1);
}

void TestPartners::deleteSeveral()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const int a = addRow(f, PartnerKind::Depot, QStringLiteral("甲"));
    const int b = addRow(f, PartnerKind::Depot, QStringLiteral("乙"));
    const int c = addRow(f, PartnerKind::Depot, QStringLiteral("丙"));
    book.exec(QStringLiteral("INSERT INTO STOCK(ID,DepotID) VALUES('JH1',?)"), {b});
    // One referred row stops the whole deletion.
    QCOMPARE(refusalOf([&] {
                 DeletePartners(book, PartnerKind::Depot, {a, b, c});
             }),
             QStringLiteral("仓库“乙”已有 1 张采购单，不能删除。"));
    QCOMPARE(rowCount(book, PartnerKind::Depot), 3);
    DeletePartners(book, PartnerKind::Depot, {a, c});
    QCOMPARE(rowCount(book, PartnerKind::Depot), 1);
}

void TestPartners::listQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    // Letters sort as a reader expects, whatever their case.
    QTest::newRow("everything, sorted by name")
        << QString()
        << QStringList{QStringLiteral("100% 公司"), QStringLiteral("a_b"), QStringLiteral("axb"),
                       QStringLiteral("O'Neil")};
    QTest::newRow("quote") << QStringLiteral("O'N") << QStringList{QStringLiteral("O'Neil")};
    QTest::newRow("percent") << QStringLiteral("100%") << QStringList{QStringLiteral("100% 公司")};
    QTest::newRow("underscore") << QStringLiteral("a_b") << QStringList{QStringLiteral("a_b")};
    QTest::newRow("by another search field")
        << QStringLiteral("联系人乙") << QStringList{QStringLiteral("axb")};
}

void TestPartners::listQuery()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    for (const char *name : {"axb", "O'Neil", "a_b", "100% 公司"})
        SavePartner(f.book(), PartnerKind::Supplier, 0,
                    {{QStringLiteral("PName"), QString::fromUtf8(name)},
                     {QStringLiteral("PMName"), QString::fromUtf8(name) == QLatin1String("axb")
                                                    ? QStringLiteral("联系人乙")
                                                    : QStringLiteral("联系人")}},
                    false);
    QCOMPARE(listed(f.book(), PartnerKind::Supplier, search), found);
}

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
