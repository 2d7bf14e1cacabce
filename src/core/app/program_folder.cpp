#include "program_folder.h"

#include "data/db_error.h"
#include "data/schema.h"
#include "printing/report_config.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace quorlin {

namespace {

constexpr QFile::Permissions FilePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// Makes `file` with `make` unless it exists; a file that cannot be made is listed in `failed`.
template <typename Make> void makeIfMissing(const QString &file, QStringList &failed, Make &&make)
{
    if (QFileInfo::exists(file))
        return;
    bool made = false;
    try {
        made = make();
    } catch (const DbError &) {
        made = false;
    }
    if (made)
        QFile::setPermissions(file, FilePermissions);
    else
        failed << QDir::toNativeSeparators(file);
}

// Copies a file the program carries in its resources (read-only there) to `file`.
bool copyResource(const QString &resource, const QString &file)
{
    return QFile::copy(resource, file);
}

// The template book is built beside its final name and moved into place, so a start cut short never
// leaves a half-made template that every new book would be copied from.
bool createTemplateBookFile(const QString &file)
{
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    createTemplateBook(partial);
    if (QFile::rename(partial, file))
        return true;
    QFile::remove(partial);
    return false;
}

} // namespace

QStringList LayOutProgramFolder(const QString &appDir)
{
    const QDir root(appDir);
    QStringList failed;
    for (const char *sub : {"sys", "dat", "report", "help"}) {
        if (!root.mkpath(QLatin1String(sub)))
            failed << QDir::toNativeSeparators(root.filePath(QLatin1String(sub)));
    }
    makeIfMissing(root.filePath(QStringLiteral("sys/vexadb.sys")), failed,
                  [&]() { return createTemplateBookFile(root.filePath(QStringLiteral("sys/vexadb.sys"))); });
    makeIfMissing(root.filePath(QStringLiteral("sys/Logindb.db")), failed, [&] {
        createLoginDatabase(root.filePath(QStringLiteral("sys/Logindb.db")));
        return true;
    });
    makeIfMissing(root.filePath(QStringLiteral("sys/report.json")), failed, [&] {
        return SaveReportConfig(ReportConfig::defaults(), root.filePath(QStringLiteral("sys/report.json")));
    });
    QDirIterator templates(QStringLiteral(":/report"), {QStringLiteral("*.fr3")}, QDir::Files);
    while (templates.hasNext()) {
        const QString resource = templates.next();
        const QString file = root.filePath(QStringLiteral("report/") + QFileInfo(resource).fileName());
        makeIfMissing(file, failed, [&] { return copyResource(resource, file); });
    }
    const QString help = root.filePath(QStringLiteral("help/index.html"));
    makeIfMissing(help, failed, [&] { return copyResource(QStringLiteral(":/help/index.html"), help); });
    return failed;
}

} // namespace quorlin
