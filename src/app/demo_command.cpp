/*
 * Adds the --demo, --products, --bills and --seed options and runs the demo command.
 * RunDemoCommand validates the counts and the seed, then checks that the program folder is
 * complete. It opens the login database, loads settings and times MakeDemoBook while
 * CommandLineProgress prints stages and turns Ctrl+C into cancellation. A summary report is
 * printed to stdout. Errors go to stderr with exit code 2 for bad options, 1 for failures and 130
 * for a cancel.
 */
#include "demo_command.h"

#include "app/demo_book.h"
#include "app/login_service.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "data/db_error.h"
#include "data/progress.h"
#include "data/refusal.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "data/session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace quorlin {

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kProducts = QStringLiteral("products");
const QString kBills = QStringLiteral("bills");
const QString kSeed = QStringLiteral("seed");

// Writes UTF-8 and flushes at once, so stage lines and errors appear in the order they were
// printed.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// A program folder without sys/ gets the template book of the installed program and an empty list of books.
QString reportText(Session &session, const DemoReport &r, const QString &file, double seconds)
{
    // The depot name is looked up only when the report names a counted depot; with id 0 it stays
    // empty.
    QString depotName;
    if (r.countDepotId != 0)
        depotName = session.book()
                        .scalar(QStringLiteral("SELECT Name FROM DEPOT WHERE ID = ?"), {r.countDepotId})
                        .toString();
    QStringList lines;
    lines << QStringLiteral("演示账套已生成：%1").arg(QDir::toNativeSeparators(file));
    lines << QStringLiteral("  仓库 %1，供应商 %2，客户 %3，员工 %4")
                 .arg(r.depots)
                 .arg(r.suppliers)
                 .arg(r.clients)
                 .arg(r.employees);
    lines << QStringLiteral("  商品分类 %1，商品 %2，规格颜色 %3")
                 .arg(r.categories)
                 .arg(r.products)
                 .arg(r.variants);
    lines << QStringLiteral(
                 "  采购单 %1，采购退货单 %2，销售单 %3，顾客退货单 %4，调拨单 %5（共 %6 张，%7 行）")
                 .arg(r.purchases)
                 .arg(r.purchaseReturns)
                 .arg(r.sales)
                 .arg(r.customerReturns)
                 .arg(r.transfers)
                 .arg(r.documents())
                 .arg(r.lines);
    lines
        << QStringLiteral("  修改 %1 张，删除 %2 张，审核 %3 张").arg(r.edited).arg(r.deleted).arg(r.audited);
    // The stock-count line appears only when some count lines were made.
    if (r.countLines > 0)
        lines << QStringLiteral("  盘点 %1：%2 行，其中 %3 行有差异")
                     .arg(depotName)
                     .arg(r.countLines)
                     .arg(r.countDifferences);
    lines << QStringLiteral("  业务日期 %1 至 %2")
                 .arg(r.firstDay.toString(QStringLiteral("yyyy-MM-dd")),
                      r.lastDay.toString(QStringLiteral("yyyy-MM-dd")));
    // Seconds are shown with one decimal place; 12.345 prints as 12.3.
    lines << QStringLiteral("  操作员 %1（空密码），用时 %2 秒").arg(r.operatorName).arg(seconds, 0, 'f', 1);
    return lines.join(u'\n');
}

// Ctrl+C is the command line's 取消: the book made so far is discarded rather than left half-filled.
std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int)
{
    // Only sets a lock-free atomic flag, which is what a signal handler can do safely. Nothing
    // here ever clears it.
    interrupted = true;
}

// Prints the stages as they begin and hears Ctrl+C (SIGINT) as a cancel.
class CommandLineProgress : public Progress
{
public:
    // The previous SIGINT handler is saved and put back on destruction. Copying is deleted so that
    // restoration happens once.
    CommandLineProgress() { m_previous = std::signal(SIGINT, onInterrupt); }
    ~CommandLineProgress() override { std::signal(SIGINT, m_previous); }
    CommandLineProgress(const CommandLineProgress &) = delete;
    CommandLineProgress &operator=(const CommandLineProgress &) = delete;

    // The two counts are ignored; only non-empty stage text is printed, indented by two spaces.
    void report(qint64, qint64, const QString &text) override
    {
        if (!text.isEmpty())
            print(stdout, QStringLiteral("  ") + text);
    }
    bool cancelled() const override { return interrupted; }

private:
    void (*m_previous)(int) = SIG_DFL;
};

// An absent option gives the default and succeeds. A present option must parse as an integer of at
// least `minimum`; for example, "--bills -3" prints the message and returns false.
bool readCount(const QCommandLineParser &parser, const QString &name, int minimum, int def, int &value)
{
    if (!parser.isSet(name)) {
        value = def;
        return true;
    }
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum) {
        print(stderr, QStringLiteral("--%1 需要不小于 %2 的整数").arg(name).arg(minimum));
        return false;
    }
    return true;
}

} // namespace

void AddDemoOptions(QCommandLineParser &parser)
{
    parser.addOption(
        QCommandLineOption(kDemo, QStringLiteral("在程序文件夹中生成并填充演示账套“演示账套”，然后退出。")));
    parser.addOption(
        QCommandLineOption(kProducts, QStringLiteral("演示账套的商品数（默认 200）。"), QStringLiteral("N")));
    parser.addOption(
        QCommandLineOption(kBills, QStringLiteral("演示账套的单据数（默认 500）。"), QStringLiteral("M")));
    parser.addOption(QCommandLineOption(kSeed, QStringLiteral("随机种子，相同种子生成相同账套（默认 1）。"),
                                        QStringLiteral("S")));
}

bool IsDemoRequested(const QCommandLineParser &parser)
{
    return parser.isSet(kDemo);
}

int RunDemoCommand(const QCommandLineParser &parser, const QString &appDir)
{
    DemoOptions options;
    // Products must be at least 1 and bills at least 0. The current defaults are passed in as the
    // fallback.
    if (!readCount(parser, kProducts, 1, options.products, options.products) ||
        !readCount(parser, kBills, 0, options.bills, options.bills))
        return 2;
    if (parser.isSet(kSeed)) {
        bool ok = false;
        // Any text that is not an unsigned integer, a negative number included, is rejected with
        // exit code 2.
        options.seed = parser.value(kSeed).toUInt(&ok);
        if (!ok) {
            print(stderr, QStringLiteral("--seed 需要一个非负整数"));
            return 2;
        }
    }

    Session session(appDir);
    const QString bookName = QStringLiteral("演示账套");
    const QString creator = QStringLiteral("Admin");
    QString file;
    try {
        const QStringList missing = LayOutProgramFolder(appDir);
        // Generation stops before any login when the laid-out folder still lacks files, and the
        // missing names are listed in the message.
        if (!missing.isEmpty())
            throw NewBookError(
                QStringLiteral("程序文件夹不完整，无法生成：%1").arg(missing.join(QStringLiteral("，"))));
        session.login().open(session.loginDatabasePath());
        LoadSettings(session);
        // The timer covers only the making of the book, not login or settings.
        QElapsedTimer timer;
        timer.start();
        DemoReport report;
        CommandLineProgress progress;
        file = MakeDemoBook(session, bookName, creator, options, progress, report);
        const double seconds = timer.elapsed() / 1000.0;
        print(stdout, reportText(session, report, file, seconds));
    } catch (const NewBookError &e) {
        print(stderr, e.message());
        return 1;
    } catch (const Cancelled &) {
        print(stderr, QStringLiteral("演示账套生成已取消，没有留下账套文件。"));
        // 130 follows the shell convention of 128 plus SIGINT's number 2.
        return 130;
    } catch (const std::exception &e) {
        // DbError and Refusal: the half-filled book went with its list entry.
        QString message = QString::fromUtf8(e.what());
        // For a database error, the driver text and the failing statement are appended under the
        // message.
        if (const auto *db = dynamic_cast<const DbError *>(&e))
            message += u'\n' + db->driverText() + u'\n' + db->statement();
        print(stderr, QStringLiteral("演示账套生成失败：") + message);
        return 1;
    }
    // The book and the login database are closed only on success. Every error path returns before
    // reaching here.
    session.book().close();
    session.login().close();
    return 0;
}

} // namespace quorlin
