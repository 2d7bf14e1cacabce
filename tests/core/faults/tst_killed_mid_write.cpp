// A program killed in the middle of a write (power cut, task manager, crash) leaves the book whole: the
// operation it was doing is there completely or not at all, and everything it had finished is there.
// A desk process saves, edits and deletes bills of 100 to 200 lines, saves transfers, applies counts and
// imports products; the test kills it with SIGKILL at moments spread over the kinds of operation and
// checks the book after each kill. QUORLIN_FAULT_SEED=<seed> replays a run.
#include "book_fixture.h"
#include "desk_ledger.h"

#include "app/login_service.h"
#include "data/book_file.h"
#include "data/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

constexpr int Kills = 60;
constexpr int KindCount = 6;

QString differences(const QStringList &book, const QStringList &expected)
{
    QStringList out;
    for (const QString &line : book)
        if (!expected.contains(line))
            out << QStringLiteral("  in the book only: ") + line.left(200);
    for (const QString &line : expected)
        if (!book.contains(line))
            out << QStringLiteral("  expected only: ") + line.left(200);
    return out.mid(0, 12).join(u'\n');
}

// The book after a kill, through the program's own open path: whole, and holding the operations done,
// with the one in flight either complete or absent. The ledger takes the one in flight when it is there.
QString checkAfterKill(const QString &bookPath, const QStringList &variants, Ledger &ledger,
                       const std::optional<DeskOp> &inFlight)
{
    Connection book(QStringLiteral("after-kill"));
    if (OpenAccountBook(book, bookPath) != BookOpenResult::Opened)
        return QStringLiteral("the book does not open");
    const QString integrity = IntegrityProblems(bookPath);
    if (!integrity.isEmpty())
        return QStringLiteral("integrity check: ") + integrity;
    const QStringList found = LedgerSnapshotOf(book, variants);
    if (found != ledger.snapshot()) {
        Ledger with = ledger;
        if (inFlight)
            with.apply(*inFlight);
        if (!inFlight || found != with.snapshot())
            return QStringLiteral("the book is neither before nor after the operation %1:\n%2")
                .arg(inFlight ? inFlight->kindName() : QStringLiteral("(none)"),
                     differences(found, with.snapshot()));
        ledger = with;
    }
    const QStringList problems = WholenessProblems(book, variants, ledger.countOffsets());
    if (!problems.isEmpty())
        return problems.mid(0, 12).join(u'\n');
    return {};
}

} // namespace

class TestKilledMidWrite : public QObject
{
    Q_OBJECT

private slots:
    void everyKillLeavesTheBookWhole()
    {
        bool fixed = false;
        const quint32 seed = qEnvironmentVariable("QUORLIN_FAULT_SEED").toUInt(&fixed);
        const quint32 runSeed = fixed ? seed : QRandomGenerator::global()->generate();
        qInfo("seed %u (QUORLIN_FAULT_SEED=%u replays this run)", runSeed, runSeed);
        QRandomGenerator random(runSeed);

        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        FillDeskBook(fixture, 80);
        const QStringList variants = DeskBook::read(fixture.book()).variants;
        fixture.book().close();

        Ledger ledger;
        // How long each kind of operation takes here, so a kill lands inside it rather than after it.
        double averageMs[KindCount] = {40, 40, 20, 20, 15, 20};
        int killedInside[KindCount] = {};
        for (int kill = 0; kill < Kills; ++kill) {
            const auto target = static_cast<DeskOpKind>(kill % KindCount);
            DeskProcess desk(fixture.appDir(), fixture.bookPath(), runSeed + kill, QStringLiteral("甲"), -1,
                             100, 200, false);
            QVERIFY(desk.start());
            DeskTranscript transcript;
            QElapsedTimer opTimer;
            bool killed = false;
            int operations = 0;
            while (!killed) {
                const std::optional<QString> line = desk.nextLine(30000);
                QVERIFY2(line, "the desk stopped talking");
                QVERIFY2(transcript.take(*line), qPrintable(*line));
                QVERIFY2(transcript.failure.isEmpty(), qPrintable(transcript.failure));
                if (line->startsWith(QLatin1String("done "))) {
                    const int kind = static_cast<int>(transcript.done.last().kind);
                    averageMs[kind] = 0.7 * averageMs[kind] + 0.3 * opTimer.elapsed();
                    ledger.apply(transcript.done.last());
                    ++operations;
                    continue;
                }
                if (!transcript.inFlight)
                    continue;
                opTimer.start();
                // An operation of another kind may take the kill too when the wanted kind is slow to come.
                if (transcript.inFlight->kind != target && operations < 20)
                    continue;
                const double window = averageMs[static_cast<int>(transcript.inFlight->kind)] * 1.2;
                QThread::usleep(static_cast<unsigned long>(random.bounded(window) * 1000));
                desk.kill();
                killed = true;
            }
            // Lines written before the kill that were not read yet.
            for (const QString &line : desk.remainingLines()) {
                QVERIFY2(transcript.take(line), qPrintable(line));
                if (line.startsWith(QLatin1String("done ")))
                    ledger.apply(transcript.done.last());
            }
            if (transcript.inFlight)
                ++killedInside[static_cast<int>(transcript.inFlight->kind)];
            const QString problem = checkAfterKill(fixture.bookPath(), variants, ledger, transcript.inFlight);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("kill %1 (seed %2): %3").arg(kill).arg(runSeed).arg(problem)));
        }
        QStringList spread;
        for (int kind = 0; kind < KindCount; ++kind) {
            DeskOp op;
            op.kind = static_cast<DeskOpKind>(kind);
            spread << QStringLiteral("%1 %2").arg(op.kindName()).arg(killedInside[kind]);
        }
        qInfo("kills inside an operation: %s", qPrintable(spread.join(QStringLiteral(", "))));
        // Every kind of operation was cut off somewhere in the middle at least once.
        for (int kind = 0; kind < KindCount; ++kind)
            QVERIFY2(killedInside[kind] > 0, qPrintable(spread.join(QStringLiteral(", "))));
    }
};

int main(int argc, char **argv)
{
    if (const std::optional<int> code = RunDeskIfAsked(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestKilledMidWrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killed_mid_write.moc"
