// The one path of a failure to the user: each error type's text, alone and after a caller's sentence,
// with the caption and icon of its kind.
#include "scripted_interaction.h"

#include "base/show_failure.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "printing/report_error.h"

#include <QtTest>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

using Thrower = std::function<void()>;
// Registers std::function<void()> with the meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(Thrower)

class TestShowFailure : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFailureOfEachKind_data()
    {
        QTest::addColumn<Thrower>("fail");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MsgIcon>("icon");
        // A DbError with a message, the SQL and driver text. Shown alone it gives the message and
        // the driver text on two lines; after a caller's sentence, the sentence takes the
        // message's place, giving 商品保存失败：disk is full.
        const Thrower statement = [] {
            throw DbError(QStringLiteral("数据库操作错误"), QStringLiteral("INSERT ..."),
                          QStringLiteral("disk is full"));
        };
        // A DbError with only a message shows that message, appended to any prefix exactly as
        // given, including its \r\n.
        const Thrower noDriverText = [] { throw DbError(QStringLiteral("隐藏否标志保存失败。")); };
        // A Refusal is the only kind here shown with caption 提示 and a warning icon; the others use
        // 错误 and an error icon.
        const Thrower refusal = [] {
            throw Refusal(RefusalReason::Invalid, QStringLiteral("请至少选择一个分组。"));
        };
        const Thrower report = [] {
            throw ReportError(QStringLiteral("模板文件“a.fr3”不是有效的报表模板。"));
        };
        QTest::newRow("statement alone") << statement << QString() << "数据库操作错误\ndisk is full"
                                         << "错误" << MsgIcon::Error;
        QTest::newRow("statement after a sentence") << statement << "商品保存失败："
                                                    << "商品保存失败：disk is full"
                                                    << "错误" << MsgIcon::Error;
        QTest::newRow("no driver text alone") << noDriverText << QString() << "隐藏否标志保存失败。"
                                              << "错误" << MsgIcon::Error;
        QTest::newRow("no driver text after a sentence") << noDriverText << "权限保存失败，请重试。\r\n"
                                                         << "权限保存失败，请重试。\r\n隐藏否标志保存失败。"
                                                         << "错误" << MsgIcon::Error;
        QTest::newRow("refusal") << refusal << QString() << "请至少选择一个分组。"
                                 << "提示" << MsgIcon::Warning;
        QTest::newRow("report") << report << QString() << "模板文件“a.fr3”不是有效的报表模板。"
                                << "错误" << MsgIcon::Error;
    }
    void showsTheFailureOfEachKind()
    {
        QFETCH(Thrower, fail);
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(MsgIcon, icon);
        ScriptedInteraction ui;
        bool after = false;
        // RunReported returns false when the callable throws one of these kinds, and the statement
        // after the throw never runs.
        QVERIFY(!RunReported(ui, prefix, [&] {
            fail();
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(ui.texts(), QStringList{text});
        QCOMPARE(ui.shown.first().kind, QStringLiteral("message"));
        QCOMPARE(ui.shown.first().caption, caption);
        QCOMPARE(ui.shown.first().icon, icon);
    }

    void successShowsNothing()
    {
        ScriptedInteraction ui;
        int runs = 0;
        // The overload without a prefix runs the callable exactly once and returns true, showing
        // nothing.
        QVERIFY(RunReported(ui, [&] { ++runs; }));
        QCOMPARE(runs, 1);
        QVERIFY(ui.shown.isEmpty());
    }

    void otherExceptionsAreNotTheUsersBusiness()
    {
        ScriptedInteraction ui;
        // An exception outside these kinds propagates out of RunReported, and nothing is shown.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunReported(ui, [] { throw std::logic_error("bug"); }));
        QVERIFY(ui.shown.isEmpty());
    }
};

QTEST_MAIN(TestShowFailure)
#include "tst_show_failure.moc"
