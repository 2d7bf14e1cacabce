/*
 * Compacts an account book in place: a compact copy is written through an exclusive hold on the
 * book's file, checked, and renamed over the book. CompactBook does the checks that need no hold
 * (file present, own connection not saving, folder writable), closes the program's connection when
 * it is on that file, runs compactAlone and then restores that connection through OpenBookState
 * whatever the result. compactAlone goes through three reported phases, copy, check and replace,
 * and writes its result into the CompactOutcome through fail(). A scope guard removes the copy and
 * its companion files unless the result is Done. CompactMessage and MegabytesText turn an outcome
 * into the user's text.
 */
#include "book_compaction.h"

#include "data/book_file.h"
#include "data/connection.h"
#include "data/progress.h"
#include "open_book_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QUuid>
#include <filesystem>

namespace quorlin {

namespace {

// Copy, check, replace.
constexpr int kPhases = 3;

// Sets only the result and the detail; sizes and reopen fields keep what they had. It returns void
// so that callers can write `return fail(...)`.
void fail(CompactOutcome &out, CompactResult result, const QString &detail)
{
    out.result = result;
    out.detail = detail;
}

// The compaction proper, while the program's own connection is closed.
void compactAlone(const QString &path, const QString &temp, const CompactOptions &options,
                  CompactOutcome &out)
{
    // Measured before the hold is taken, so sizeBefore is filled whatever the result.
    out.sizeBefore = QFileInfo(path).size();
    ExclusiveBookHold hold(path);
    // A book held by someone else gets its own result; any other state short of Held counts as a
    // failed copy with the hold's detail.
    if (hold.state() == ExclusiveBookHold::State::InUse)
        return fail(out, CompactResult::InUse, hold.detail());
    if (hold.state() != ExclusiveBookHold::State::Held)
        return fail(out, CompactResult::CopyFailed, hold.detail());
    // An existing temporary file is refused instead of overwritten; this happens before the scope
    // guard is set up, so that file is not removed either.
    if (QFileInfo::exists(temp))
        return fail(out, CompactResult::CopyFailed, QStringLiteral("临时文件“%1”已经存在。").arg(temp));

    // The phases the user sees; 取消 is heard up to the replacement, after which the book is the copy.
    Progress &progress = options.progress ? *options.progress : NoProgress();
    // Reports the phase (0, 1 or 2 of 3) and then asks about a cancel; true means the outcome is
    // already Cancelled and the caller only has to return.
    const auto cancelledAt = [&](int phase, const QString &text) {
        progress.report(phase, kPhases, text);
        if (!progress.cancelled())
            return false;
        fail(out, CompactResult::Cancelled, {});
        return true;
    };
    if (cancelledAt(0, QStringLiteral("正在复制账套……")))
        return;

    // Whatever goes wrong from here on, no half-made copy stays behind.
    auto discardCopy = qScopeGuard([&] {
        // Done is set only on the last step, so every earlier return, a cancel included, removes
        // the copy.
        if (out.result == CompactResult::Done)
            return;
        // The copy's own companions too, should anything have opened it in log mode.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(temp + QLatin1String(suffix));
    });
    try {
        // The copy is written while the hold still keeps other connections out of the book.
        hold.copyInto(temp);
    } catch (const DbError &e) {
        return fail(out, CompactResult::CopyFailed, e.detailText());
    }
    // Runs before any check, so whatever it does to the copy has to pass the checks as well.
    if (options.afterCopy)
        options.afterCopy(temp);
    if (cancelledAt(1, QStringLiteral("正在检查压缩后的文件……")))
        return;
    // A non-empty report from the integrity check is the failure detail.
    if (const QString problems = IntegrityProblems(temp); !problems.isEmpty())
        return fail(out, CompactResult::CheckFailed, problems);
    try {
        // Compares the copy with the held book, table by table, by number of rows; a DbError here
        // also counts as a failed check.
        if (!hold.sameRowsAs(temp))
            return fail(out, CompactResult::CheckFailed,
                        QStringLiteral("压缩后的文件与原账套的记录数不一致。"));
    } catch (const DbError &e) {
        return fail(out, CompactResult::CheckFailed, e.detailText());
    }

    // The last point where a cancel is heard; the replace steps after it run to the end or fail.
    if (cancelledAt(2, QStringLiteral("正在替换原账套……")))
        return;

    // The old file's log must not outlive it: folded in and gone while nobody else can open the book,
    // else it would be replayed onto the new file. A shared-memory index nobody maps any more goes too.
    try {
        hold.dropLog();
    } catch (const DbError &e) {
        // Every failure from here on calls restoreLog before returning, so the book is left with
        // its own log as it was.
        hold.restoreLog();
        return fail(out, CompactResult::ReplaceFailed, e.detailText());
    }
    // Whether the shared-memory file was removed is not checked; the log file is checked, and only
    // when it exists.
    QFile::remove(path + QStringLiteral("-shm"));
    if (QFileInfo::exists(path + QStringLiteral("-wal")) && !QFile::remove(path + QStringLiteral("-wal"))) {
        hold.restoreLog();
        return fail(out, CompactResult::ReplaceFailed, QStringLiteral("不能删除预写日志文件。"));
    }
    std::error_code ec;
    // UTF-16 paths keep non-ASCII file names intact; the error_code overload reports failure in ec
    // instead of throwing, and rename replaces the existing book file.
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        hold.restoreLog();
        return fail(out, CompactResult::ReplaceFailed, QString::fromLocal8Bit(ec.message()));
    }
    // Syncs the folder so that the rename itself reaches the disk.
    SyncToDisk(QFileInfo(path).absolutePath());
    out.sizeAfter = QFileInfo(path).size();
    out.result = CompactResult::Done;
    progress.report(kPhases, kPhases, QStringLiteral("压缩完成。"));
}

} // namespace

QString CompactTempFile(const QString &file)
{
    const QFileInfo info(file);
    // For D:/dat/a.vds this gives D:/dat/.a.vds.<12 hex digits>.compact: the same folder, so the
    // later rename stays in one folder, and the UUID's first 12 hex digits keep runs apart.
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.compact")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

CompactOutcome CompactBook(Connection &book, const QString &file, const CompactOptions &options)
{
    CompactOutcome out;
    const QFileInfo info(file);
    // A missing path and a folder both give Missing.
    if (!info.isFile()) {
        out.result = CompactResult::Missing;
        return out;
    }
    const QString path = info.absoluteFilePath();
    OpenBookState state(book);
    // Only the program's own connection on this very file is closed and checked for a running
    // save; another program's use shows up later as InUse.
    const bool ours = state.isOn(path);
    if (ours && book.transactionDepth() > 0) {
        out.result = CompactResult::Saving;
        return out;
    }
    const QString folder = info.absolutePath();
    // The copy is written beside the book, so the folder must take a new file; the folder's native
    // path becomes the detail.
    if (!QFileInfo(folder).isWritable()) {
        fail(out, CompactResult::NotWritable, QDir::toNativeSeparators(folder));
        return out;
    }
    const QString temp = options.tempFile.isEmpty() ? CompactTempFile(path) : options.tempFile;
    // Closed so that the exclusive hold can be taken on the file.
    if (ours)
        book.close();
    compactAlone(path, temp, options, out);
    // The connection is reopened after every result; a failure to reopen goes into reopenError and
    // leaves the compaction's result alone.
    if (ours) {
        try {
            out.reopened = state.restore();
        } catch (const DbError &e) {
            out.reopenError = e.detailText();
        }
    }
    return out;
}

QString MegabytesText(qint64 bytes)
{
    // The fixed English locale gives comma thousands separators and a dot whatever the system
    // locale; 1,294,336 bytes / 1,048,576 = 1.234… gives "1.23".
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(double(bytes) / 1048576.0, 'f', 2);
}

QString CompactMessage(const CompactOutcome &outcome)
{
    QString text;
    switch (outcome.result) {
    case CompactResult::Done:
        text = QStringLiteral("压缩成功。 压缩前后的文件大小分别为 %1 Mb,%2 Mb")
                   .arg(MegabytesText(outcome.sizeBefore), MegabytesText(outcome.sizeAfter));
        break;
    case CompactResult::Missing:
        text = QStringLiteral("数据库文件不存在!");
        break;
    case CompactResult::Saving:
        text = QStringLiteral("账套正在保存数据，请稍后再压缩。");
        break;
    case CompactResult::InUse:
        text = QStringLiteral("账套正被其他程序打开使用，不能压缩。\r\n"
                              "请先关闭其他正在使用此账套的程序（包括其他电脑上的本程序），再进行压缩。");
        break;
    case CompactResult::NotWritable:
        text = QStringLiteral("账套所在的文件夹不能写入，不能压缩。账套没有改变。\r\n%1").arg(outcome.detail);
        break;
    case CompactResult::CopyFailed:
        text = QStringLiteral("压缩失败，账套没有改变。\r\n%1").arg(outcome.detail);
        break;
    case CompactResult::CheckFailed:
        text = QStringLiteral("压缩后的文件没有通过检查，账套没有改变。\r\n%1").arg(outcome.detail);
        break;
    case CompactResult::Cancelled:
        text = QStringLiteral("压缩已取消，账套没有改变。");
        break;
    case CompactResult::ReplaceFailed:
        text = QStringLiteral("不能用压缩后的文件替换原账套，账套没有改变。\r\n%1").arg(outcome.detail);
        break;
    }
    // The note about reopening is added to the text of any result, success included.
    if (!outcome.reopenError.isEmpty())
        text += QStringLiteral("\r\n\r\n账套不能重新打开：%1\r\n请注销后重新登录。").arg(outcome.reopenError);
    return text;
}

} // namespace quorlin
