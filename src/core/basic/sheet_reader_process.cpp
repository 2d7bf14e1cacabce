/*
 * Runs the .xls reader as a child process and brings its result back through stdout as one
 * QDataStream answer. In the child, RunSheetReaderChild calls ReadXlsFile and writes the magic, a
 * kind byte and then either the sheet's fields or a refusal's message. In the parent,
 * ReadXlsFileInChild starts the program and collects its stdout under a time limit and a size
 * limit. sheetFromOutput then checks that the bytes form exactly one such answer before it hands
 * the sheet on. Both sides must write and read the fields in the same order and with the same
 * stream version.
 */
#include "sheet_reader_process.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTime>

#include <cstdio>

namespace quorlin {

namespace {

// The child's answer on stdout: the magic, a kind, then the sheet or the refusal's message.
constexpr quint32 kMagic = 0x51534854; // "QSHT"
constexpr quint8 kSheet = 0;
constexpr quint8 kRefusal = 1;
// The child and the parent both set this version, so the QVariant and list encodings match on the
// two sides.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

QString fileMessage(const char *text, const QString &path)
{
    return QString::fromUtf8(text).arg(QFileInfo(path).fileName());
}

// Every malformed or missing answer ends here, so the user sees one message naming the file,
// whatever went wrong in the child.
[[noreturn]] void unreadable(const QString &path)
{
    throw SpreadsheetError(fileMessage(sheettexts::Unreadable, path));
}

// The cell kinds ReadXlsFile gives; anything else in the output means it is not ours.
bool isSheetCell(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return true;
    default:
        return false;
    }
}

bool isSheetRow(const QVariantList &row, int columnCount)
{
    // A row may be shorter than the column count, since trailing empty cells are trimmed, but
    // never longer.
    return row.size() <= columnCount && std::all_of(row.begin(), row.end(), isSheetCell);
}

// The sheet in the child's output; a refusal it carries is thrown. Output that is not one whole
// answer refuses the file.
SheetData sheetFromOutput(const QByteArray &output, const QString &path)
{
    QDataStream in(output);
    in.setVersion(kStreamVersion);
    // Zero-initialised so a short stream never leaves them unset; the status check below rejects
    // such a stream anyway.
    quint32 magic = 0;
    quint8 kind = 0;
    in >> magic >> kind;
    if (in.status() != QDataStream::Ok || magic != kMagic)
        unreadable(path);
    if (kind == kRefusal) {
        QString message;
        in >> message;
        // A refusal must carry a non-empty message and nothing after it; an empty message would
        // leave the user no text, so it counts as unreadable.
        if (in.status() != QDataStream::Ok || !in.atEnd() || message.isEmpty())
            unreadable(path);
        throw SpreadsheetError(message);
    }
    if (kind != kSheet)
        unreadable(path);
    SheetData sheet;
    // Read as qint32 to match the width the child writes.
    qint32 columnCount = 0;
    in >> sheet.sheetName >> columnCount >> sheet.header >> sheet.rows;
    sheet.columnCount = columnCount;
    // The stream must be consumed exactly, the count must not be negative, and the header and
    // every data row must fit the count with only known cell types; any mismatch refuses the file.
    if (in.status() != QDataStream::Ok || !in.atEnd() || columnCount < 0 ||
        !isSheetRow(sheet.header, columnCount) ||
        !std::all_of(sheet.rows.begin(), sheet.rows.end(),
                     [&](const QVariantList &row) { return isSheetRow(row, columnCount); }))
        unreadable(path);
    return sheet;
}

} // namespace

QString DefaultSheetReader()
{
    const QString name = QString::fromLatin1(SheetReaderName);
    // Without an application object there is no application folder to look in, so only the build
    // folder is tried.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QDir(QStringLiteral(QUORLIN_BUILT_PROGRAM_DIR)).filePath(name);
}

SheetData ReadXlsFileInChild(const QString &path, const SheetReaderOptions &options)
{
    const QString program = options.program.isEmpty() ? DefaultSheetReader() : options.program;
    QProcess reader;
    // The path is an argument of its own: no shell ever sees it.
    reader.setProgram(program);
    // Extra arguments come first and the path last; with no extra arguments the path is the
    // child's argv[1].
    reader.setArguments(QStringList(options.arguments) << path);
    // What the reader says on stderr (a crash report) is for whoever watches the program's own.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // ReadOnly: nothing is ever written to the child's stdin.
    reader.start(QIODevice::ReadOnly);
    // Only a program that cannot be started is reported together with its path; every other
    // failure is reported as an unreadable file.
    if (!reader.waitForStarted())
        throw SpreadsheetError(
            QString::fromUtf8(sheettexts::ReaderMissing).arg(QFileInfo(path).fileName(), program));

    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    bool tooSlow = false;
    bool tooLong = false;
    // Reads stdout while the child runs so that a full pipe never stalls it; each wait is capped
    // at one second so the deadline and the size limit are checked often. With the default 60000
    // ms, left starts at 60000 and no single wait is longer than 1000 ms.
    while (reader.state() != QProcess::NotRunning) {
        const qint64 left = options.timeoutMs - clock.elapsed();
        if (left <= 0) {
            tooSlow = true;
            break;
        }
        reader.waitForReadyRead(int(std::min<qint64>(left, 1000)));
        output += reader.readAllStandardOutput();
        if (output.size() > options.outputLimit) {
            tooLong = true;
            break;
        }
    }
    if (tooSlow || tooLong) {
        // The child is killed and reaped before the throw, so no process is left behind.
        reader.kill();
        reader.waitForFinished();
        // Seconds are rounded up: 60000 ms gives 60 and 1500 ms gives 2.
        if (tooSlow)
            throw SpreadsheetError(QString::fromUtf8(sheettexts::TooSlow)
                                       .arg(QFileInfo(path).fileName())
                                       .arg((options.timeoutMs + 999) / 1000));
        unreadable(path);
    }
    // Output still buffered when the child exits is collected here, and the size limit is checked
    // again on the whole output.
    output += reader.readAllStandardOutput();
    // A crash or a non-zero exit refuses the file even when some output has arrived.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 ||
        output.size() > options.outputLimit)
        unreadable(path);
    return sheetFromOutput(output, path);
}

int RunSheetReaderChild(int argc, char **argv)
{
    // Exit code 2 means wrong usage, 1 means stdout could not be written, and 0 means success; the
    // parent treats any non-zero code as an unreadable file.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.xls\n", argc > 0 ? argv[0] : SheetReaderName);
        return 2;
    }
    QByteArray answer;
    {
        QDataStream out(&answer, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << kMagic;
        // Only SpreadsheetError becomes a refusal. Any other exception ends the child without an
        // answer, and the parent then refuses the file as unreadable.
        try {
            const SheetData sheet = ReadXlsFile(QFile::decodeName(argv[1]));
            out << kSheet << sheet.sheetName << qint32(sheet.columnCount) << sheet.header << sheet.rows;
        } catch (const SpreadsheetError &e) {
            out << kRefusal << e.message();
        }
    }
    // stdout is wrapped in a QFile so the binary answer goes out in one write and is flushed
    // before the exit code is returned.
    QFile stdOut;
    if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(answer) != answer.size() ||
        !stdOut.flush())
        return 1;
    return 0;
}

} // namespace quorlin
