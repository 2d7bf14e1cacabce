// Program-wide settings in the login database's SysConfig.
#include "book_fixture.h"

#include "app/settings_store.h"
#include "data/connection.h"
#include "data/db_error.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Every SysConfig row as "Name=Content", in key order.
QStringList storedRows(Connection &login)
{
    // ID breaks ties, so the rows of a duplicated key come out in a fixed order.
    QSqlQuery q = login.exec(QStringLiteral("SELECT Name, Content FROM SysConfig ORDER BY Name, ID"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'=' + q.value(1).toString();
    return rows;
}

// Inserts a row directly, with no check, so tests can plant duplicates and content of any type.
void store(Connection &login, const QString &key, const QVariant &content)
{
    login.exec(QStringLiteral("INSERT INTO SysConfig(Name, Content) VALUES(?, ?)"), {key, content});
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, giving each a new fixture whose
    // SysConfig must start empty.
    void init();
    void cleanup();

    void readIntSetting_data();
    void readIntSetting();
    void readBoolSetting_data();
    void readBoolSetting();
    void writeUpdatesTheExistingRow();
    void writeSetsEveryRowOfADuplicatedKey();

    void emptyStoreGivesDefaults();
    void firstSaveInsertsFourRowsAndLaterSavesUpdateThem();
    void loadSettingsClampsDecimals_data();
    void loadSettingsClampsDecimals();
    void saveSettingsIsAllOrNothing();

private:
    std::unique_ptr<BookFixture> m_fx;
};

void TestSettingsStore::init()
{
    m_fx = std::make_unique<BookFixture>(false);
    QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
    QVERIFY(storedRows(m_fx->login()).isEmpty());
}

void TestSettingsStore::cleanup()
{
    // Destroying the fixture after each test keeps rows from one test out of the next.
    m_fx.reset();
}

void TestSettingsStore::readIntSetting_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<int>("def");
    QTest::addColumn<int>("expected");

    // ReadIntSetting gives the default when there is no row or when the content is not a whole
    // number that fits an int.
    QTest::newRow("no row") << false << QVariant() << 2 << 2;
    QTest::newRow("number") << true << QVariant(QStringLiteral("5")) << 2 << 5;
    QTest::newRow("zero") << true << QVariant(QStringLiteral("0")) << 2 << 0;
    QTest::newRow("negative") << true << QVariant(QStringLiteral("-1")) << 2 << -1;
    // Blanks around the digits are ignored, so " 3 " reads as 3.
    QTest::newRow("blanks around") << true << QVariant(QStringLiteral(" 3 ")) << 2 << 3;
    QTest::newRow("stored as integer") << true << QVariant(4) << 2 << 4;
    QTest::newRow("not a number") << true << QVariant(QStringLiteral("abc")) << 2 << 2;
    QTest::newRow("fraction") << true << QVariant(QStringLiteral("2.5")) << 7 << 7;
    // 99999999999 is larger than the int maximum of 2147483647, so the default is returned.
    QTest::newRow("too large") << true << QVariant(QStringLiteral("99999999999")) << 2 << 2;
    QTest::newRow("empty text") << true << QVariant(QStringLiteral("")) << 3 << 3;
    // A row that exists but holds NULL also gives the default, unlike ReadBoolSetting.
    QTest::newRow("null") << true << QVariant() << 3 << 3;
}

void TestSettingsStore::readIntSetting()
{
    QFETCH(bool, hasRow);
    QFETCH(QVariant, content);
    QFETCH(int, def);
    QFETCH(int, expected);

    if (hasRow)
        store(m_fx->login(), QStringLiteral("HNum"), content);
    // A second key with a valid number proves that the read picks its own row and not just any
    // row.
    store(m_fx->login(), QStringLiteral("Other"), QStringLiteral("6"));
    QCOMPARE(ReadIntSetting(m_fx->login(), QStringLiteral("HNum"), def), expected);
}

void TestSettingsStore::readBoolSetting_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // The default is used only when the key has no row at all.
    QTest::newRow("no row, default yes") << false << QVariant() << true << true;
    QTest::newRow("no row, default no") << false << QVariant() << false << false;
    QTest::newRow("1") << true << QVariant(QStringLiteral("1")) << false << true;
    QTest::newRow("0") << true << QVariant(QStringLiteral("0")) << true << false;
    // Only the exact text "1" or the integer 1 reads as true; every other stored value, including
    // "true", "1 ", empty and NULL, reads as false whatever the default.
    QTest::newRow("minus one is no") << true << QVariant(QStringLiteral("-1")) << true << false;
    QTest::newRow("true is no") << true << QVariant(QStringLiteral("true")) << true << false;
    QTest::newRow("1 with blank is no") << true << QVariant(QStringLiteral("1 ")) << true << false;
    QTest::newRow("empty is no") << true << QVariant(QStringLiteral("")) << true << false;
    QTest::newRow("null is no") << true << QVariant() << true << false;
    QTest::newRow("stored as integer 1") << true << QVariant(1) << false << true;
}

void TestSettingsStore::readBoolSetting()
{
    QFETCH(bool, hasRow);
    QFETCH(QVariant, content);
    QFETCH(bool, def);
    QFETCH(bool, expected);

    if (hasRow)
        store(m_fx->login(), QStringLiteral("CheckUpdate"), content);
    store(m_fx->login(), QStringLiteral("Other"), QStringLiteral("1"));
    QCOMPARE(ReadBoolSetting(m_fx->login(), QStringLiteral("CheckUpdate"), def), expected);
}

void TestSettingsStore::writeUpdatesTheExistingRow()
{
    Connection &login = m_fx->login();
    WriteIntSetting(login, QStringLiteral("PNum"), 3);
    WriteBoolSetting(login, QStringLiteral("CheckProdName"), false);
    // Booleans are stored as "0" and "1", and integers as their decimal text.
    QCOMPARE(storedRows(login), (QStringList{"CheckProdName=0", "PNum=3"}));

    WriteIntSetting(login, QStringLiteral("PNum"), 0);
    WriteBoolSetting(login, QStringLiteral("CheckProdName"), true);
    // Writing a key again updates its row in place, so there are still two rows.
    QCOMPARE(storedRows(login), (QStringList{"CheckProdName=1", "PNum=0"}));
    QCOMPARE(ReadIntSetting(login, QStringLiteral("PNum"), 2), 0);
    QVERIFY(ReadBoolSetting(login, QStringLiteral("CheckProdName"), false));
}

void TestSettingsStore::writeSetsEveryRowOfADuplicatedKey()
{
    Connection &login = m_fx->login();
    store(login, QStringLiteral("HNum"), QStringLiteral("1"));
    store(login, QStringLiteral("HNum"), QStringLiteral("5"));
    WriteIntSetting(login, QStringLiteral("HNum"), 4);
    // Writing a duplicated key sets every row of that key, so both read as 4.
    QCOMPARE(storedRows(login), (QStringList{"HNum=4", "HNum=4"}));
    QCOMPARE(ReadIntSetting(login, QStringLiteral("HNum"), 2), 4);
}

void TestSettingsStore::emptyStoreGivesDefaults()
{
    Session &session = m_fx->session();
    // The session starts with values unlike the defaults, so the checks below show that
    // LoadSettings replaced them, with hnum, pnum, checkProdName and checkUpdate in that order.
    session.settings = {7, 7, false, false};
    LoadSettings(session);
    QCOMPARE(session.settings.hnum, 2);
    QCOMPARE(session.settings.pnum, 2);
    QCOMPARE(session.settings.checkProdName, true);
    QCOMPARE(session.settings.checkUpdate, true);
    // Loading from an empty store supplies defaults without writing them.
    QVERIFY(storedRows(m_fx->login()).isEmpty());
}

void TestSettingsStore::firstSaveInsertsFourRowsAndLaterSavesUpdateThem()
{
    Session &session = m_fx->session();
    LoadSettings(session);
    SaveSettings(session);
    // The first save of the defaults inserts one row for each of the four settings.
    const QStringList defaults{"CheckProdName=1", "CheckUpdate=1", "HNum=2", "PNum=2"};
    QCOMPARE(storedRows(m_fx->login()), defaults);

    SaveSettings(session);
    // A second save updates those rows rather than adding more.
    QCOMPARE(storedRows(m_fx->login()), defaults);

    session.settings = {0, 8, false, true};
    SaveSettings(session);
    QCOMPARE(storedRows(m_fx->login()),
             (QStringList{"CheckProdName=0", "CheckUpdate=1", "HNum=0", "PNum=8"}));

    // Clearing the settings and loading again shows that the saved values round-trip.
    session.settings = {};
    LoadSettings(session);
    QCOMPARE(session.settings.hnum, 0);
    QCOMPARE(session.settings.pnum, 8);
    QCOMPARE(session.settings.checkProdName, false);
    QCOMPARE(session.settings.checkUpdate, true);
}

void TestSettingsStore::loadSettingsClampsDecimals_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    // LoadSettings clamps both decimals settings into 0 to 8: 12 becomes 8 and -3 becomes 0, while
    // text that is not a number gives the default of 2.
    QTest::newRow("in range") << QStringLiteral("4") << 4;
    QTest::newRow("upper bound") << QStringLiteral("8") << 8;
    QTest::newRow("above range") << QStringLiteral("12") << 8;
    QTest::newRow("below range") << QStringLiteral("-3") << 0;
    QTest::newRow("not a number") << QStringLiteral("two") << 2;
}

void TestSettingsStore::loadSettingsClampsDecimals()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    store(m_fx->login(), QStringLiteral("HNum"), stored);
    store(m_fx->login(), QStringLiteral("PNum"), stored);
    Session &session = m_fx->session();
    LoadSettings(session);
    QCOMPARE(session.settings.hnum, expected);
    QCOMPARE(session.settings.pnum, expected);
}

void TestSettingsStore::saveSettingsIsAllOrNothing()
{
    // The last of the four writes fails: none of them may stay.
    Connection &login = m_fx->login();
    // The trigger aborts only the insert of CheckUpdate, so the earlier inserts are left in place
    // unless SaveSettings undoes them together.
    login.exec(QStringLiteral("CREATE TRIGGER refuse_check_update BEFORE INSERT ON SysConfig "
                              "WHEN NEW.Name = 'CheckUpdate' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Session &session = m_fx->session();
    QVERIFY_THROWS_EXCEPTION(DbError, SaveSettings(session));
    // The store is empty after the failure, so the rows inserted before it did not stay.
    QVERIFY(storedRows(login).isEmpty());

    login.exec(QStringLiteral("DROP TRIGGER refuse_check_update"));
    // Once the trigger is gone, the same session saves all four rows.
    SaveSettings(session);
    QCOMPARE(storedRows(login).size(), 4);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
