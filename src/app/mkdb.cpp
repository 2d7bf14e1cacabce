// Build tool: makes the template account book, the login database and the print-kind file of the
// program folder.
#include "data/db_error.h"
#include "data/schema.h"
#include "printing/report_config.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quorlin_mkdb --template FILE | --login-if-missing FILE | "
                             "--report-config-if-missing FILE\n");
        return 2;
    }
    try {
        if (args[1] == QLatin1String("--template")) {
            quorlin::createTemplateBook(args[2]);
        } else if (args[1] == QLatin1String("--login-if-missing")) {
            // The login database lists the user's books: a rebuild must never replace it.
            if (!QFileInfo::exists(args[2]))
                quorlin::createLoginDatabase(args[2]);
        } else if (args[1] == QLatin1String("--report-config-if-missing")) {
            QString error;
            if (!QFileInfo::exists(args[2]) &&
                !quorlin::SaveReportConfig(quorlin::ReportConfig::defaults(), args[2], &error)) {
                std::fprintf(stderr, "quorlin_mkdb: %s\n", qPrintable(error));
                return 1;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[1]));
            return 2;
        }
    } catch (const quorlin::DbError &e) {
        std::fprintf(stderr, "quorlin_mkdb: %s\n%s\n", e.what(), qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
