// The browse window base the lists share: a grid on one table or on a query of its own, the keyword
// search over either, the search button opening the filter builder where a window wants that, and
// guarded toolbar actions.
#include "book_fixture.h"
#include "greyed_action.h"
#include "scripted_interaction.h"

#include "data/connection.h"
#include "gridviews/browse_window.h"
#include "gridviews/data_grid.h"
#include "gridviews/filter_builder.h"
#include "gridviews/grid_model.h"
#include "users/rights.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A client list as the basic-data windows will have it.
class ClientList : public TFBrowseBase
{
    Q_OBJECT
public:
    // Registers two guarded actions, then sets up the browse on CLIENT, then makes the search
    // button open the filter builder.
    ClientList(Session &session, Interaction &ui, bool overQuery)
        : TFBrowseBase(session, ui), m_overQuery(overQuery)
    {
        setWindowTitle(QStringLiteral("客户"));
        // actRefresh is guarded by right 1305; with the grade-1 login, which has no rights saved,
        // it is refused (guardedActionsAskTheRightFirst).
        addGuardedAction(QStringLiteral("actRefresh"), QStringLiteral("刷新"), 1305,
                         [this] { refreshList(); });
        // Right 0 lets actPlain run and count plainRuns even when every guarded action is refused,
        // without showing any message.
        addGuardedAction(QStringLiteral("actPlain"), QStringLiteral("无权限要求"), 0,
                         [this] { ++plainRuns; });
        setupBrowse(QStringLiteral("CLIENT"), QStringLiteral("CLIENT"));
        // With this set, clicking the search button opens FilterBuilderDialog, as
        // searchButtonCanOpenTheFilterBuilder checks.
        setSearchButtonOpensFilter(true);
    }
    int plainRuns = 0;

protected:
    // In query mode, the grid lists only clients with ID > 1. The data row expects 3 of the 4
    // clients and one 王 match, so the client dropped is the first one inserted, 王小明.
    QString baseSelect() const override
    {
        return m_overQuery ? QStringLiteral("SELECT C.* FROM CLIENT AS C WHERE C.ID > 1")
                           : TFBrowseBase::baseSelect();
    }

private:
    bool m_overQuery;
};

struct BrowseFixture
{
    BookFixture f;
    ScriptedInteraction ui;

    // grade is passed straight to logInAs; the test using grade 1 notes that no rights are saved
    // for it.
    explicit BrowseFixture(int grade = 0)
    {
        if (!f.ok())
            return;
        f.logInAs(QStringLiteral("Admin"), grade);
        // Two of the four names contain 王, which gives the table case 4 rows in all and 2 matches.
        const QStringList names = {QStringLiteral("王小明"), QStringLiteral("李红"), QStringLiteral("王芳"),
                                   QStringLiteral("赵强")};
        for (const QString &name : names)
            f.book().exec(
                QStringLiteral("INSERT INTO CLIENT (Name, Mobile, Remark) VALUES (?, '138', '老客户')"),
                {name});
    }
};

} // namespace

class TestBrowseWindow : public QObject
{
    Q_OBJECT

private slots:
    // all and wang are the expected row counts before and during a search for 王, one row for the
    // table and one for the query.
    void searchesATableOrAQuery_data()
    {
        QTest::addColumn<bool>("overQuery");
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("wang");
        QTest::newRow("the table") << false << 4 << 2;
        QTest::newRow("a query of its own") << true << 3 << 1;
    }
    void searchesATableOrAQuery()
    {
        QFETCH(bool, overQuery);
        QFETCH(int, all);
        QFETCH(int, wang);
        BrowseFixture b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        ClientList list(b.f.session(), b.ui, overQuery);
        list.show();
        QCOMPARE(list.grid()->model()->rowCount(), all);
        // The search runs on Return in the box, and clearing the box and pressing Return again
        // brings back all the rows.
        list.searchBox()->setText(QStringLiteral("王"));
        QTest::keyClick(list.searchBox(), Qt::Key_Return);
        QCOMPARE(list.grid()->model()->rowCount(), wang);
        // Only a search over a query wraps that query as a subquery named UT before adding its
        // WHERE; a search over the table does not.
        QCOMPARE(list.currentSelect().contains(QStringLiteral(") AS UT WHERE")), overQuery);
        list.searchBox()->clear();
        QTest::keyClick(list.searchBox(), Qt::Key_Return);
        QCOMPARE(list.grid()->model()->rowCount(), all);
        // Searching shows no message in either mode.
        QVERIFY(b.ui.shown.isEmpty());
    }

    void searchButtonCanOpenTheFilterBuilder()
    {
        BrowseFixture b;
        QVERIFY(b.f.ok());
        ClientList list(b.f.session(), b.ui, false);
        list.show();
        QString opened;
        // The answer records which dialog class opened and returns 0, so the builder is closed
        // without a filter and all 4 rows stay.
        b.ui.answerDialog([&](QDialog &dialog) {
            opened = QString::fromLatin1(dialog.metaObject()->className());
            return 0;
        });
        QTest::mouseClick(list.searchButton(), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("quorlin::FilterBuilderDialog"));
        QCOMPARE(list.grid()->model()->rowCount(), 4);
    }

    void guardedActionsAskTheRightFirst()
    {
        BrowseFixture b(1); // no rights saved: every guarded action is refused
        QVERIFY(b.f.ok());
        ClientList list(b.f.session(), b.ui, false);
        list.show();
        // It looks unavailable; run anyway (a shortcut), it is still refused.
        QVERIFY(TriggerPastGrey(list.action(QStringLiteral("actRefresh"))));
        QCOMPARE(b.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        list.action(QStringLiteral("actPlain"))->trigger();
        QCOMPARE(list.plainRuns, 1);
        // The one message shown is the refusal; actPlain added none.
        QCOMPARE(b.ui.shown.size(), 1);
    }
};

QTEST_MAIN(TestBrowseWindow)
#include "tst_browse_window.moc"
