/*
 * Writes a grid's rows to an .xlsx, .html or .txt file, pulling one row at a time from an
 * ExportRowReader so a large grid is never held in memory whole. ExportRows wraps the reader to
 * report progress and picks the writer. The text and HTML writers stream through QSaveFile. The
 * Excel writer fills a temporary workbook through XlsxWriter and renames it over the target. The
 * helpers shared by all three decide whether a value is empty, a number, a date or a flag, and how
 * it is shown.
 */
#include "grid_export.h"

#include "data/money.h"
#include "data/money_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringBuilder>
#include <QTemporaryFile>
#include <QTextStream>
#include <filesystem>

#include "xlsx_library.h"

namespace quorlin {

namespace {

// Excel's sheet holds this many rows; the header takes one of them.
constexpr lxw_row_t kSheetRows = 1048576;

// Only the six arithmetic metatypes count, so Bool and number-like text such as "12" are not
// numbers here.
bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A string of spaces is not empty; only invalid, null or zero-length string values are.
bool isEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

std::optional<double> numberOf(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The three patterns are tried from the most to the least detailed. A date-only match gets
// midnight. Text holding only a time, or in any other layout, gives nullopt.
std::optional<QDateTime> dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

// Strings are matched after trimming and lower-casing against "1", "true" and "是", so the string
// "2" is false. Other types are true when toInt is non-zero.
bool flagOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QStringLiteral("是");
    }
    return value.toInt() != 0;
}

QString fixed(double number, int decimals)
{
    // The decimals are clamped to 0..8: a request for 12 gives 8 places and -1 gives none.
    return QString::number(number, 'f', qBound(0, decimals, 8));
}

// Money is shown and written as the grid rounds it: to HNum decimals from the four-decimal amount.
double moneyOf(double number, int decimals)
{
    return writtenMoney(Money::fromDouble(number), decimals);
}

QString failure(const QString &fileName, const QString &why)
{
    // With an empty reason the parenthesis is left out, giving just the failure text, a colon and
    // the native path.
    return QString::fromUtf8(ExportFailedText) + QStringLiteral(": ") + QDir::toNativeSeparators(fileName) +
           (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
}

// Text for .txt: plain values a spreadsheet or another program reads back. Money is written as a plain
// number there (no currency sign or separators); everything else as the grid shows it.
QString plainText(const QVariant &value, const ExportColumn &column)
{
    // Money that does not parse as a number falls back to the grid's display text. For example,
    // 1234.5 with 2 decimals is written as 1234.50.
    const auto money =
        column.kind == ExportKind::Money && !isEmptyValue(value) ? numberOf(value) : std::nullopt;
    QString text =
        money ? fixed(moneyOf(*money, column.decimals), column.decimals) : ExportDisplayText(value, column);
    // A tab or line break inside a value would split the row.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CRLF is replaced before the single characters so that it becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

bool alignRight(const ExportColumn &column)
{
    return column.kind == ExportKind::Money || column.kind == ExportKind::Number;
}

// The target is replaced only when commit succeeds, so a failed write leaves any earlier file
// untouched. Rows shorter than the column list are padded with empty values, and extra values are
// ignored.
bool writeText(const QString &fileName, const QList<ExportColumn> &columns, const ExportRowReader &next,
               QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failure(fileName, file.errorString());
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList line;
    for (const ExportColumn &c : columns)
        line << c.caption;
    out << line.join(QLatin1Char('\t')) << '\n';
    QVariantList row;
    while (next(row)) {
        line.clear();
        for (qsizetype i = 0; i < columns.size(); ++i)
            line << plainText(i < row.size() ? row.at(i) : QVariant(), columns.at(i));
        out << line.join(QLatin1Char('\t')) << '\n';
        // Each call gets an empty list, so a reader that appends to the list does not pile up
        // earlier rows.
        row.clear();
    }
    out.flush();
    if (!file.commit()) {
        if (error)
            *error = failure(fileName, file.errorString());
        return false;
    }
    return true;
}

// Cells use the same display text as the grid, HTML-escaped. Money and number cells get the
// right-aligned class "n".
bool writeHtml(const QString &fileName, const QList<ExportColumn> &columns, const ExportRowReader &next,
               QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failure(fileName, file.errorString());
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    const QString title = QFileInfo(fileName).completeBaseName().toHtmlEscaped();
    out << "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
        << "</title>\n<style>\n"
           "table{border-collapse:collapse;font:13px sans-serif}\n"
           "th,td{border:1px solid #c8ccd4;padding:2px 6px;white-space:nowrap}\n"
           "th{background:#eef0f4;text-align:center}\n"
           "td.n{text-align:right}\n"
           "tr:nth-child(even) td{background:#f7f8fa}\n"
           "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>";
    for (const ExportColumn &c : columns)
        out << "<th>" << c.caption.toHtmlEscaped() << "</th>";
    out << "</tr>\n</thead>\n<tbody>\n";
    QVariantList row;
    while (next(row)) {
        out << "<tr>";
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ExportColumn &c = columns.at(i);
            out << (alignRight(c) ? "<td class=\"n\">" : "<td>")
                << ExportDisplayText(i < row.size() ? row.at(i) : QVariant(), c).toHtmlEscaped() << "</td>";
        }
        out << "</tr>\n";
        row.clear();
    }
    out << "</tbody>\n</table>\n</body>\n</html>\n";
    out.flush();
    if (!file.commit()) {
        if (error)
            *error = failure(fileName, file.errorString());
        return false;
    }
    return true;
}

// The Excel number format of `decimals` fixed decimals: "0.00", or "#,##0.00" with grouping.
std::string numberFormat(int decimals, bool grouped)
{
    // For example, (2, true) gives "#,##0.00" and (0, false) gives "0". Decimals of zero or less
    // add no fraction part, and more than 8 are capped at 8.
    std::string f = grouped ? "#,##0" : "0";
    if (decimals > 0) {
        f += '.';
        f.append(size_t(qBound(1, decimals, 8)), '0');
    }
    return f;
}

// Owns the workbook from construction until close() or destruction. The formats made in the
// constructor are reused for every sheet. m_row is the next row of the current sheet, and m_failed
// stays set once any cell write fails.
class XlsxWriter
{
public:
    XlsxWriter(const XlsxLibrary &lib, const QString &fileName, const QList<ExportColumn> &columns)
        : m_lib(lib), m_columns(columns)
    {
        lxw_workbook_options options{};
        // Rows go out as they are written, so the memory stays flat however many rows there are.
        options.constant_memory = LXW_TRUE;
        // The path is kept in a member because options.tmpdir points into its buffer.
        m_tmpdir = QFile::encodeName(QDir::tempPath()).toStdString();
        options.tmpdir = m_tmpdir.data();
        // Zip64 lets the archive pass the plain zip size limits when a very large grid is
        // exported.
        options.use_zip64 = LXW_TRUE;
        const QByteArray name = QFile::encodeName(fileName);
        m_book = m_lib.workbookNewOpt(name.constData(), &options);
        // When the workbook cannot be made, no formats are created and ok() reports false.
        if (!m_book)
            return;
        m_header = m_lib.workbookAddFormat(m_book);
        m_lib.formatSetBold(m_header);
        m_lib.formatSetAlign(m_header, LXW_ALIGN_CENTER);
        m_lib.formatSetBgColor(m_header, 0xEEF0F4);
        m_lib.formatSetBottom(m_header, LXW_BORDER_THIN);
        m_date = m_lib.workbookAddFormat(m_book);
        m_lib.formatSetNumFormat(m_date, "yyyy-mm-dd");
        m_lib.formatSetAlign(m_date, LXW_ALIGN_LEFT);
        m_dateTime = m_lib.workbookAddFormat(m_book);
        m_lib.formatSetNumFormat(m_dateTime, "yyyy-mm-dd hh:mm:ss");
        m_lib.formatSetAlign(m_dateTime, LXW_ALIGN_LEFT);
        m_time = m_lib.workbookAddFormat(m_book);
        m_lib.formatSetNumFormat(m_time, "hh:mm");
        // One entry is pushed per column, null for columns without a number format, so m_formats
        // is indexed like m_columns.
        for (const ExportColumn &c : m_columns) {
            lxw_format *f = nullptr;
            if (c.kind == ExportKind::Money) {
                f = m_lib.workbookAddFormat(m_book);
                // The yuan sign is a literal in the pattern, as the grid shows it.
                const std::string grouped = numberFormat(c.decimals, true);
                // With 2 decimals the pattern is "￥"#,##0.00;"￥-"#,##0.00, so a negative amount
                // shows as ￥- before its absolute value.
                const std::string pattern = "\"￥\"" + grouped + ";\"￥-\"" + grouped;
                m_lib.formatSetNumFormat(f, pattern.c_str());
            } else if (c.kind == ExportKind::Number) {
                f = m_lib.workbookAddFormat(m_book);
                m_lib.formatSetNumFormat(f, numberFormat(c.decimals, false).c_str());
            }
            m_formats.push_back(f);
        }
    }

    // Closes the book only when close() was not called, because close() clears m_book.
    ~XlsxWriter()
    {
        if (m_book)
            m_lib.workbookClose(m_book);
    }

    bool ok() const { return m_book != nullptr; }

    // The first sheet is opened before any row is read. When m_row reaches kSheetRows, a new sheet
    // with its own header begins, so each sheet holds the header and 1048575 rows. A failed cell
    // ends the export once its row is done.
    bool write(const ExportRowReader &next)
    {
        if (!newSheet())
            return false;
        QVariantList values;
        while (next(values)) {
            if (m_row >= kSheetRows && !newSheet())
                return false;
            for (qsizetype i = 0; i < m_columns.size(); ++i)
                writeCell(lxw_col_t(i), i < values.size() ? values.at(i) : QVariant(), m_columns.at(i),
                          m_formats.at(size_t(i)));
            ++m_row;
            values.clear();
            if (m_failed)
                return false;
        }
        return true;
    }

    lxw_error close()
    {
        // m_book is cleared before closing, so the destructor cannot close the same book a second
        // time.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return m_lib.workbookClose(book);
    }

private:
    // Sets the widths and frozen header of a fresh sheet and restarts the row count under its
    // header.
    bool newSheet()
    {
        m_sheet = m_lib.workbookAddWorksheet(m_book, nullptr);
        if (!m_sheet)
            return false;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const ExportColumn &c = m_columns.at(i);
            // Excel counts widths in characters of its default font, about 7 pixels each.
            const double width = c.width > 0 ? qMax(4.0, (c.width - 5) / 7.0) : 12.0;
            m_lib.worksheetSetColumn(m_sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
        }
        // Freezes the first row so the captions stay in view while scrolling.
        m_lib.worksheetFreezePanes(m_sheet, 1, 0);
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            m_lib.worksheetWriteString(m_sheet, 0, lxw_col_t(i), m_columns.at(i).caption.toUtf8().constData(),
                                       m_header);
        m_row = 1;
        return true;
    }

    void check(lxw_error result)
    {
        // The flag is sticky: a later success does not clear it.
        if (result != LXW_NO_ERROR)
            m_failed = true;
    }

    void writeString(lxw_col_t col, const QString &text)
    {
        check(m_lib.worksheetWriteString(m_sheet, m_row, col, text.toUtf8().constData(), nullptr));
    }

    void writeCell(lxw_col_t col, const QVariant &value, const ExportColumn &column, lxw_format *format)
    {
        // Empty values leave the cell blank. A value that does not fit its column's kind falls
        // through to being written as its text.
        if (isEmptyValue(value))
            return;
        switch (column.kind) {
        case ExportKind::Money:
            if (const auto n = numberOf(value))
                return check(
                    m_lib.worksheetWriteNumber(m_sheet, m_row, col, moneyOf(*n, column.decimals), format));
            break;
        case ExportKind::Number:
            if (const auto n = numberOf(value))
                return check(m_lib.worksheetWriteNumber(m_sheet, m_row, col, *n, format));
            break;
        case ExportKind::Date:
            if (const auto dt = dateTimeOf(value)) {
                lxw_datetime when{dt->date().year(), dt->date().month(),  dt->date().day(),
                                  dt->time().hour(), dt->time().minute(), double(dt->time().second())};
                // A value at exactly midnight gets the date-only format, so a date-time that falls
                // on midnight shows without its time.
                const bool dayOnly = dt->time() == QTime(0, 0);
                return check(
                    m_lib.worksheetWriteDatetime(m_sheet, m_row, col, &when, dayOnly ? m_date : m_dateTime));
            }
            break;
        case ExportKind::Time: {
            // Values that are not QTime use the last eight characters of the trimmed text, so
            // date-time text ending in HH:mm:ss is read. "08:30" has no seconds, does not parse,
            // and is written as text.
            const QTime t =
                value.typeId() == QMetaType::QTime
                    ? value.toTime()
                    : QTime::fromString(value.toString().trimmed().right(8), QStringLiteral("HH:mm:ss"));
            if (t.isValid()) {
                // The date parts are left zero so only the time of day is given.
                lxw_datetime when{0, 0, 0, t.hour(), t.minute(), double(t.second())};
                return check(m_lib.worksheetWriteDatetime(m_sheet, m_row, col, &when, m_time));
            }
            break;
        }
        case ExportKind::Flag:
            // Flags are written as the words 是 or 否, as the grid shows them.
            return writeString(col, flagOf(value) ? QStringLiteral("是") : QStringLiteral("否"));
        case ExportKind::Text:
            // Numbers stay numbers (keys, counts) so a spreadsheet can compute with them.
            if (isNumberType(value))
                return check(m_lib.worksheetWriteNumber(m_sheet, m_row, col, value.toDouble(), nullptr));
            break;
        }
        writeString(col, value.toString());
    }

    // Held by reference, so the library object must outlive the writer.
    const XlsxLibrary &m_lib;
    QList<ExportColumn> m_columns;
    std::string m_tmpdir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_time = nullptr;
    std::vector<lxw_format *> m_formats;
    lxw_row_t m_row = 0;
    bool m_failed = false;
};

bool writeXlsx(const QString &fileName, const QList<ExportColumn> &columns, const ExportRowReader &next,
               QString *error)
{
    // libxlsxwriter writes the file only when the book is closed; a folder that cannot take it is told
    // apart up front, so the user hears about it before the rows are read.
    {
        QFile probe(fileName);
        const bool existed = probe.exists();
        // Opening for append does not truncate an existing file, and a file created only by the
        // probe is removed again.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (error)
                *error = failure(fileName, probe.errorString());
            return false;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    const XlsxLibrary &lib = LoadXlsxLibrary();
    if (!lib.ok()) {
        if (error)
            *error = failure(fileName, lib.error);
        return false;
    }
    // The workbook is written under a name of its own beside the file and renamed over it when complete
    // (as QSaveFile does for the other formats); the temporary file outlives the writer, whose close
    // writes it, and removes it on every way out but the rename.
    const QFileInfo target(fileName);
    // The temporary name is the target's name with a leading dot and a random suffix, in the
    // target's folder, so the final rename stays within one directory.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open()) {
        if (error)
            *error = failure(fileName, temp.errorString());
        return false;
    }
    // An existing target's permissions are carried over; a new file gets owner read/write plus
    // read for group and others.
    temp.setPermissions(target.exists() ? QFile::permissions(fileName)
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                              QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // Closed so the library can open it by name; QTemporaryFile still removes it when it goes out
    // of scope.
    temp.close();
    {
        // The scope ends the writer before the rename, so the book is fully closed first.
        XlsxWriter writer(lib, temp.fileName(), columns);
        if (!writer.ok()) {
            if (error)
                *error = failure(fileName, {});
            return false;
        }
        const bool written = writer.write(next);
        const lxw_error closed = writer.close();
        if (!written || closed != LXW_NO_ERROR) {
            if (error)
                *error = failure(fileName, closed != LXW_NO_ERROR
                                               ? QString::fromUtf8(LoadXlsxLibrary().strerror(closed))
                                               : QString());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        if (error)
            *error = failure(fileName, QString::fromLocal8Bit(ec.message()));
        return false;
    }
    // The temporary path no longer exists after the rename; turning off auto-remove stops
    // QTemporaryFile from acting on it.
    temp.setAutoRemove(false);
    return true;
}

} // namespace

ExportKind ExportKindOf(const FieldConfig &field)
{
    // Codes not listed, such as Combo, Memo, LargeText and plain text, export as text.
    switch (field.displayFormat) {
    case DisplayFormat::Currency:
        return ExportKind::Money;
    case DisplayFormat::Number:
        return ExportKind::Number;
    case DisplayFormat::Date:
        return ExportKind::Date;
    case DisplayFormat::Time:
        return ExportKind::Time;
    case DisplayFormat::CheckBox:
        return ExportKind::Flag;
    default:
        return ExportKind::Text;
    }
}

bool ExportableColumn(const FieldConfig &field)
{
    // Columns the user never sees and pictures are left out of every export.
    return field.isVisible() && !field.isPicture();
}

std::optional<ExportFormat> ExportFormatOfFile(const QString &fileName)
{
    // The suffix is compared in lower case, so "List.XLSX" is Xlsx. A name with no known suffix
    // gives nullopt.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportFormat::Html;
    if (suffix == QLatin1String("txt"))
        return ExportFormat::Text;
    return std::nullopt;
}

QString ExportFileFilter()
{
    return QStringLiteral("Excel 文件 (*.xlsx);;网页文件 (*.html *.htm);;文本文件 (*.txt)");
}

QString ExportFileName(const QString &fileName, const QString &selectedFilter)
{
    // A name that already has a known suffix is kept. Otherwise the filter adds one: "list" with
    // the HTML filter gives "list.html", "list.csv" with the text filter gives "list.csv.txt", and
    // any other filter gives ".xlsx".
    if (fileName.isEmpty() || ExportFormatOfFile(fileName))
        return fileName;
    if (selectedFilter.contains(QLatin1String("*.html")))
        return fileName + QStringLiteral(".html");
    if (selectedFilter.contains(QLatin1String("*.txt")))
        return fileName + QStringLiteral(".txt");
    return fileName + QStringLiteral(".xlsx");
}

bool ExportRows(ExportFormat format, const QString &fileName, const QList<ExportColumn> &columns,
                const ExportRowReader &next, QString *error, Progress &progress, qint64 rowCount)
{
    // A row counts as written when the writer asks for the next one, so the last report comes when
    // every row is in.
    qint64 written = 0;
    // Before each fetch the rows counted so far are reported. For 3 rows, the second, third and
    // fourth calls report 1, 2 and 3. qMax keeps the total from falling below the done count when
    // rowCount is 0 or too small.
    const ExportRowReader counted = [&](QVariantList &row) {
        if (written > 0)
            progress.advance(written, qMax(rowCount, written));
        if (!next(row))
            return false;
        ++written;
        return true;
    };
    switch (format) {
    case ExportFormat::Xlsx:
        return writeXlsx(fileName, columns, counted, error);
    case ExportFormat::Html:
        return writeHtml(fileName, columns, counted, error);
    case ExportFormat::Text:
        // Text, and any value outside the three listed, goes to the text writer.
        break;
    }
    return writeText(fileName, columns, counted, error);
}

bool ExportRows(ExportFormat format, const QString &fileName, const QList<ExportColumn> &columns,
                const QList<QVariantList> &rows, QString *error)
{
    // Feeds the list to the reader-based export one row at a time. The reader returns false once
    // every row has been handed out, so an empty list writes only the header.
    qsizetype at = 0;
    return ExportRows(
        format, fileName, columns,
        [&](QVariantList &row) {
            if (at >= rows.size())
                return false;
            row = rows.at(at++);
            return true;
        },
        error);
}

QString ExportDisplayText(const QVariant &value, const ExportColumn &column)
{
    // Money goes through FormatMoney with the column's decimals, numbers through fixed, and flags
    // become 是 or 否. Dates, times, text and values that do not parse are shown as their own
    // string.
    if (isEmptyValue(value))
        return {};
    switch (column.kind) {
    case ExportKind::Money:
        if (const auto n = numberOf(value))
            return FormatMoney(Money::fromDouble(*n), column.decimals);
        break;
    case ExportKind::Number:
        if (const auto n = numberOf(value))
            return fixed(*n, column.decimals);
        break;
    case ExportKind::Flag:
        return flagOf(value) ? QStringLiteral("是") : QStringLiteral("否");
    case ExportKind::Date:
    case ExportKind::Time:
    case ExportKind::Text:
        break;
    }
    return value.toString();
}

} // namespace quorlin
