/*
 * Reads the first sheet of an .xls, .xlsx or CSV file into a SheetData made of a header row and
 * data rows of QVariant cells. ReadSpreadsheet picks the reader from the file's leading bytes, or
 * from its suffix for text files. It then refuses a sheet that has no values or no text in its
 * header. .xls goes through freexl, in a child process when reached from ReadSpreadsheet, and
 * .xlsx through QuaZip. For .xlsx the workbook, relations, shared strings and styles are read
 * before the sheet is streamed; CSV goes through a quote-aware parser once the text's encoding is
 * found. All three readers end in sheetFrom, which drops trailing empty rows and splits off the
 * header.
 */
#include "spreadsheet.h"
#include "sheet_reader_process.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>

#include <cmath>

namespace quorlin {

namespace {

// The size of a sheet in Excel 2007 and later.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

QString fileMessage(const char *text, const QString &path)
{
    return QString::fromUtf8(text).arg(QFileInfo(path).fileName());
}

// Damage reports carry a detail, such as a part name or an error code, after the file name.
[[noreturn]] void damaged(const QString &path, const QString &detail)
{
    throw SpreadsheetError(QString::fromUtf8(sheettexts::Damaged).arg(QFileInfo(path).fileName(), detail));
}

bool isEmptyCell(const QVariant &cell)
{
    // Null cells, invalid cells and blank or whitespace-only text all count as empty; a 0 or a
    // false does not.
    if (!cell.isValid() || cell.isNull())
        return true;
    return cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty();
}

bool isEmptyRow(const QVariantList &row)
{
    return std::all_of(row.begin(), row.end(), isEmptyCell);
}

// Splits the rows read into header and data rows; trailing empty rows are no data.
SheetData sheetFrom(QList<QVariantList> rows, const QString &name)
{
    // Trailing empty rows are dropped before the width is measured, but empty rows in between stay
    // so that row positions hold.
    while (!rows.isEmpty() && isEmptyRow(rows.last()))
        rows.removeLast();
    SheetData sheet;
    sheet.sheetName = name;
    // The column count is the width of the widest row, header included: rows 2, 5 and 3 cells wide
    // give 5.
    for (const QVariantList &row : rows)
        sheet.columnCount = std::max(sheet.columnCount, int(row.size()));
    // An all-empty input gives an empty header and no rows; ReadSpreadsheet refuses that.
    if (!rows.isEmpty())
        sheet.header = rows.takeFirst();
    sheet.rows = std::move(rows);
    return sheet;
}

// ---- Dates kept as serial numbers -------------------------------------------------------------

// A day number and fraction of the workbook's date system as a date, a time or both.
QVariant dateFromSerial(double serial, bool date1904, bool hasDate, bool hasTime)
{
    // Negative, non-finite or out-of-range serials stay as the plain number.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return serial;
    // In the 1900 system serial 1 is 1899-12-31 and serial 2 is 1900-01-01; in the 1904 system
    // serial 0 is 1904-01-01.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    // The fraction becomes milliseconds of the day: 0.5 gives 43200000, which is noon. A fraction
    // that rounds up to a whole day is held at 23:59:59.999 below.
    const qint64 ms = std::llround((serial - days) * 86400000.0);
    const QDate date = base.addDays(qint64(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999)));
    // Time-only formats drop the day. A date-only format whose value has a time part still gives a
    // QDateTime, so the time is not lost.
    if (!hasDate)
        return time;
    if (!hasTime && ms == 0)
        return date;
    return QDateTime(date, time);
}

// Excel's built-in number formats that show dates or times.
bool isBuiltInDateFormat(int id)
{
    // Only these IDs count as built-in dates; builtInDateParts then sorts each one into date, time
    // or both.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

struct DateParts
{
    bool date = false;
    bool time = false;
};

// What a format code shows, ignoring quoted text, escaped characters, colours and conditions.
DateParts datePartsOf(const QString &code)
{
    DateParts parts;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Double quotes toggle literal text, whose letters show nothing.
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // A backslash escapes the next character, and _ and * take the next character as padding
        // or fill, so that character is skipped too.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        // Brackets hold colours, conditions or elapsed-time codes and are skipped whole; an
        // unclosed bracket ends the scan.
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = end < 0 ? QString() : code.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours, minutes and seconds are times; colours and conditions are not.
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
                inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                parts.time = true;
            i = end < 0 ? code.size() : end;
            continue;
        }
        if (c == u';')
            break; // the first section decides
        const QChar l = c.toLower();
        if (l == u'y' || l == u'd' || l == u'm')
            parts.date = true; // "m" beside hours means minutes: sorted out below
        else if (l == u'h' || l == u's')
            parts.time = true;
    }
    // For "yyyy-mm-dd hh:mm" both parts stay set; for "[h]:mm" the bracket sets time, the "m" sets
    // date, and no y or d is present, so only time remains.
    if (parts.time && parts.date && !code.contains(u'y', Qt::CaseInsensitive) &&
        !code.contains(u'd', Qt::CaseInsensitive))
        parts.date = false; // "h:mm" and "mm:ss" show minutes, not months
    return parts;
}

// Called only for IDs that isBuiltInDateFormat accepts, so any of them not listed as time-only or
// as 22 is a date only.
DateParts builtInDateParts(int id)
{
    if (id >= 18 && id <= 21)
        return {false, true};
    if (id == 45 || id == 46 || id == 47)
        return {false, true};
    if (id == 22)
        return {true, true};
    return {true, false};
}

// ---- .xls through freexl ----------------------------------------------------------------------

QVariant xlsCell(const FreeXL_CellValue &cell)
{
    // freexl gives dates and times as text, which is parsed back with fixed formats; text that
    // does not parse gives an invalid date or time value, not an error.
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return qlonglong(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    // Empty and unknown cell types give a null QVariant, which is an empty cell.
    default:
        return {};
    }
}

// Closes the freexl handle on every path out of ReadXlsFile, including the throws.
class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

// ---- .xlsx through QuaZip and QXmlStreamReader ------------------------------------------------

class XlsxReader
{
public:
    explicit XlsxReader(const QString &path) : m_path(path), m_zip(path) {}

    // The order matters. The workbook gives the date system and the first sheet's relation. Shared
    // strings and styles must be loaded before the sheet, because cellValue resolves them while
    // the sheet streams.
    SheetData read()
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            damaged(m_path, QStringLiteral("压缩包无法打开"));
        // The package's root relations name the workbook part; a package without them falls back
        // to the usual path.
        QString workbookPath = relationTarget(QString(), QStringLiteral("_rels/.rels"), "/officeDocument");
        if (workbookPath.isEmpty())
            workbookPath = QStringLiteral("xl/workbook.xml");
        QByteArray workbook;
        if (!entry(workbookPath, &workbook))
            throw SpreadsheetError(fileMessage(sheettexts::NotSpreadsheet, m_path));
        // Relations are resolved against the workbook's folder: "xl/workbook.xml" gives the folder
        // "xl/" and the relations "xl/_rels/workbook.xml.rels".
        const QString folder =
            workbookPath.contains(u'/') ? workbookPath.left(workbookPath.lastIndexOf(u'/') + 1) : QString();
        const QString rels =
            folder + QStringLiteral("_rels/") + workbookPath.mid(folder.size()) + QStringLiteral(".rels");

        QString sheetName;
        QString sheetRelation;
        readWorkbook(workbook, &sheetName, &sheetRelation);
        // Without a relation, or without a target for it, the sheet is taken to be sheet1.xml in
        // the worksheets folder.
        QString sheetPath =
            sheetRelation.isEmpty() ? QString() : relationTargetById(folder, rels, sheetRelation);
        if (sheetPath.isEmpty())
            sheetPath = folder + QStringLiteral("worksheets/sheet1.xml");

        QString stringsPath = relationTarget(folder, rels, "/sharedStrings");
        if (stringsPath.isEmpty())
            stringsPath = folder + QStringLiteral("sharedStrings.xml");
        // Shared strings and styles are optional. Without them, any s-type cell is reported as
        // damage and numbers stay numbers.
        QByteArray data;
        if (entry(stringsPath, &data))
            readSharedStrings(data);
        QString stylesPath = relationTarget(folder, rels, "/styles");
        if (stylesPath.isEmpty())
            stylesPath = folder + QStringLiteral("styles.xml");
        if (entry(stylesPath, &data))
            readStyles(data);

        // The sheet, the biggest part by far, is parsed as it is unzipped, never held whole.
        if (!m_zip.setCurrentFile(sheetPath, QuaZip::csInsensitive))
            damaged(m_path, QStringLiteral("找不到工作表 %1").arg(sheetPath));
        QuaZipFile sheetFile(&m_zip);
        if (!sheetFile.open(QIODevice::ReadOnly))
            damaged(m_path, QStringLiteral("无法解压 %1").arg(sheetPath));
        QList<QVariantList> rows = readSheet(&sheetFile);
        sheetFile.close();
        // Some unzip errors are reported only when the entry is closed, so the zip error is
        // checked after reading.
        if (sheetFile.getZipError() != UNZ_OK)
            damaged(m_path, QStringLiteral("无法解压 %1").arg(sheetPath));
        return sheetFrom(std::move(rows), sheetName);
    }

private:
    // Returns false only when the entry is missing; an entry that exists but cannot be unzipped is
    // damage and throws.
    bool entry(const QString &name, QByteArray *out)
    {
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
            return false;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            damaged(m_path, QStringLiteral("无法解压 %1").arg(name));
        *out = file.readAll();
        file.close();
        if (file.getZipError() != UNZ_OK)
            damaged(m_path, QStringLiteral("无法解压 %1").arg(name));
        return true;
    }

    // An XML error in any part is reported as damage naming that part.
    void check(const QXmlStreamReader &xml, const QString &part)
    {
        if (xml.hasError())
            damaged(m_path, QStringLiteral("%1: %2").arg(part, xml.errorString()));
    }

    // A leading slash means a path from the package root; any other target is relative to folder,
    // with ".." collapsed by cleanPath.
    static QString resolve(const QString &folder, const QString &target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        return QDir::cleanPath(folder + target);
    }

    // The target of the first relation whose type ends with `typeEnd`.
    QString relationTarget(const QString &folder, const QString &relsPath, const char *typeEnd)
    {
        QByteArray data;
        // A missing relations part gives empty text, and every caller then falls back to a default
        // path.
        if (!entry(relsPath, &data))
            return {};
        QXmlStreamReader xml(data);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            // Matching on the end of the type accepts any namespace in front of the relation's
            // name.
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                xml.attributes().value(QLatin1String("Type")).endsWith(QLatin1String(typeEnd)))
                return resolve(folder, xml.attributes().value(QLatin1String("Target")).toString());
        }
        check(xml, relsPath);
        return {};
    }

    QString relationTargetById(const QString &folder, const QString &relsPath, const QString &id)
    {
        QByteArray data;
        if (!entry(relsPath, &data))
            return {};
        QXmlStreamReader xml(data);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                xml.attributes().value(QLatin1String("Id")) == id)
                return resolve(folder, xml.attributes().value(QLatin1String("Target")).toString());
        }
        check(xml, relsPath);
        return {};
    }

    // Only the first sheet element counts. A workbookPr element sets the date system for every
    // serial read later.
    void readWorkbook(const QByteArray &data, QString *sheetName, QString *relation)
    {
        QXmlStreamReader xml(data);
        bool found = false;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && !found) {
                found = true;
                // Only a namespaced id attribute counts as the relation ID, so an unprefixed id is
                // never taken for it.
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("name"))
                        *sheetName = a.value().toString();
                    else if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
                        *relation = a.value().toString();
                }
            }
        }
        check(xml, QStringLiteral("workbook"));
        // A workbook that lists no sheet is damage.
        if (!found)
            damaged(m_path, QStringLiteral("工作簿中没有工作表"));
    }

    // The text of an <si> or <is> element: its <t> runs, without phonetic guides.
    static QString runText(QXmlStreamReader &xml)
    {
        // Stops at the end tag of the element it was called on, so an <si> and an <is> each end
        // their own scan.
        const QString end = xml.name().toString();
        QString text;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // Phonetic runs are skipped so that their reading text is not glued into the
                // value.
                if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr"))
                    xml.skipCurrentElement();
                else if (xml.name() == QLatin1String("t"))
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.isEndElement() && xml.name() == end) {
                break;
            }
        }
        return text;
    }

    // Strings are appended in document order, so a cell's index is its position in m_strings.
    void readSharedStrings(const QByteArray &data)
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                m_strings << runText(xml);
        }
        check(xml, QStringLiteral("sharedStrings"));
    }

    // Each xf inside cellXfs appends one entry, so a cell's s attribute indexes m_styles. A numFmt
    // code read before an xf decides that xf's parts.
    void readStyles(const QByteArray &data)
    {
        QXmlStreamReader xml(data);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt"))
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                 a.value(QLatin1String("formatCode")).toString());
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    DateParts parts;
                    // Custom codes are tested first; a built-in date ID is used only when no
                    // numFmt defines that ID.
                    if (codes.contains(id))
                        parts = datePartsOf(codes.value(id));
                    else if (isBuiltInDateFormat(id))
                        parts = builtInDateParts(id);
                    m_styles << parts;
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        check(xml, QStringLiteral("styles"));
    }

    // Turns column letters into a zero-based index: "A1" gives 0, "Z9" gives 25 and "AA3" gives
    // 1*26+1-1 = 26. No letters gives -1, so the caller counts on from the previous cell. A letter
    // outside A to Z gives MaxSheetColumns, which readSheet reports as out of range.
    static int columnOf(QStringView ref)
    {
        int column = 0;
        qsizetype i = 0;
        for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
            const char16_t letter = ref.at(i).toUpper().unicode();
            if (letter < u'A' || letter > u'Z')
                return MaxSheetColumns; // no column of a sheet
            // Stops growing past the last column, so a long name cannot overflow.
            column = std::min(column * 26 + (letter - u'A' + 1), MaxSheetColumns + 1);
        }
        return i == 0 ? -1 : column - 1;
    }

    // The number after the letters: "B12" gives 12; a reference with no digits gives -1.
    static int rowOf(QStringView ref)
    {
        qsizetype i = 0;
        while (i < ref.size() && ref.at(i).isLetter())
            ++i;
        bool ok = false;
        const int row = ref.mid(i).toInt(&ok);
        return ok ? row : -1;
    }

    QVariant cellValue(const QString &type, int style, const QString &value, const QString &inlineText,
                       bool hasValue)
    {
        // An inlineStr cell takes its text even without a <v>; for every other type, a missing <v>
        // means an empty cell.
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (!hasValue)
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                damaged(m_path, QStringLiteral("共享字符串 %1 不存在").arg(value));
            return m_strings.at(index);
        }
        // Formula strings and error values are kept as their text.
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return value;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1");
        if (type == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
            return dt.isValid() ? QVariant(dt) : QVariant(value);
        }
        // Everything else is parsed as a number in the C locale, because the XML always uses a
        // dot; text that is not a number stays text.
        bool ok = false;
        const double number = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok)
            return value;
        // A number styled as a date or time becomes one; a style index outside m_styles leaves it
        // a number.
        if (style >= 0 && style < m_styles.size()) {
            const DateParts parts = m_styles.at(style);
            if (parts.date || parts.time)
                return dateFromSerial(number, m_date1904, parts.date, parts.time);
        }
        return number;
    }

    // The rows of a sheet, row n at n - 1; rows without a value in between are empty.
    QList<QVariantList> readSheet(QIODevice *device)
    {
        // Read from a device, a stream cut short (a damaged entry) is an error that is never "at end":
        // every loop here also stops on an error, and check() reports it.
        QXmlStreamReader xml(device);
        // rows is indexed by row number minus one and grown on demand.
        QList<QVariantList> rows;
        int row = 0;
        int column = -1;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                // A row without r, or with r 0, follows the row before it; the column restarts for
                // each row.
                row = r > 0 ? r : row + 1;
                column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                const auto a = xml.attributes();
                const QString ref = a.value(QLatin1String("r")).toString();
                const int refColumn = ref.isEmpty() ? -1 : columnOf(ref);
                // A cell without a usable reference sits one column to the right of the previous
                // cell.
                column = refColumn >= 0 ? refColumn : column + 1;
                const int refRow = ref.isEmpty() ? -1 : rowOf(ref);
                // A cell's own reference decides its row; otherwise the current row is used, at
                // least 1, so a cell before any row element lands in row 1.
                const int cellRow = refRow > 0 ? refRow : std::max(row, 1);
                const QString type = a.value(QLatin1String("t")).toString();
                const int style =
                    a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                QString value;
                QString inlineText;
                bool hasValue = false;
                // Reads the cell's children up to its end tag: <v> holds the value, <is> holds
                // inline text, and anything else, such as a formula, is skipped.
                while (!xml.atEnd() && !xml.hasError()) {
                    xml.readNext();
                    if (xml.isStartElement()) {
                        if (xml.name() == QLatin1String("v")) {
                            value = xml.readElementText();
                            hasValue = true;
                        } else if (xml.name() == QLatin1String("is")) {
                            inlineText = runText(xml);
                        } else {
                            xml.skipCurrentElement();
                        }
                    } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                        break;
                    }
                }
                const QVariant cell = cellValue(type, style, value, inlineText, hasValue);
                // Empty cells are not stored, so a sheet holding only blank strings makes no rows.
                if (isEmptyCell(cell))
                    continue;
                // A sheet has at most MaxSheetRows rows and MaxSheetColumns columns: a cell beyond
                // them is a damaged file, not a reason to make room for millions of empty rows.
                if (cellRow > MaxSheetRows || column >= MaxSheetColumns)
                    damaged(m_path, QStringLiteral("单元格超出工作表范围"));
                // Rows and cells grow only up to the cell written: a cell in C5 makes five rows,
                // the fifth of them three cells wide.
                if (rows.size() < cellRow)
                    rows.resize(cellRow);
                QVariantList &cells = rows[cellRow - 1];
                if (cells.size() <= column)
                    cells.resize(column + 1);
                cells[column] = cell;
            }
        }
        check(xml, QStringLiteral("worksheet"));
        return rows;
    }

    QString m_path;
    QuaZip m_zip;
    // Filled by readSharedStrings and indexed by s-type cells.
    QStringList m_strings;
    QList<DateParts> m_styles;
    // Set from workbookPr; chooses the base date in dateFromSerial.
    bool m_date1904 = false;
};

// ---- CSV --------------------------------------------------------------------------------------

QString decodeText(const QByteArray &data, const QString &name)
{
    // A byte order mark decides the encoding outright.
    if (const auto bom = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*bom);
        return decoder(data);
    }
    // Without a byte order mark, a zero byte means binary data, not text.
    if (data.contains('\0'))
        throw SpreadsheetError(fileMessage(sheettexts::NotSpreadsheet, name));
    // Strict UTF-8 comes first; any invalid sequence sets hasError, and the text is decoded again
    // as GB18030.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Excel on Chinese Windows saves CSV in the ANSI code page, GBK; GB18030 reads all of it.
    QStringDecoder gbk("GB18030");
    return gbk(data);
}

// Only the first line decides: a comma wins over a tab, and a tab over a semicolon. A line with
// none of them is taken as comma-separated, and "a;b,c" splits on the comma.
QChar separatorOf(const QString &text)
{
    const qsizetype end = text.indexOf(u'\n');
    const QStringView first = QStringView(text).left(end < 0 ? text.size() : end);
    if (first.contains(u','))
        return u',';
    if (first.contains(u'\t'))
        return u'\t';
    if (first.contains(u';'))
        return u';';
    return u',';
}

} // namespace

SheetData ReadXlsFile(const QString &path)
{
    // XlsHandle closes the workbook however this function exits.
    XlsHandle xls;
    const QByteArray name = QFile::encodeName(path);
    const int rc = freexl_open(name.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        // A missing file and a header that is no workbook each get their own message; any other
        // open failure is damage carrying freexl's code.
        if (rc == FREEXL_FILE_NOT_FOUND)
            throw SpreadsheetError(fileMessage(sheettexts::CannotOpen, path));
        if (rc == FREEXL_INVALID_CFBF_HEADER || rc == FREEXL_CFBF_INVALID_SIGNATURE ||
            rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND || rc == FREEXL_BIFF_INVALID_BOF)
            throw SpreadsheetError(fileMessage(sheettexts::NotSpreadsheet, path));
        damaged(path, QStringLiteral("错误代码 %1").arg(rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw SpreadsheetError(fileMessage(sheettexts::Protected, path));
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        damaged(path, QStringLiteral("工作簿中没有工作表"));
    // Only sheet 0, the first one, is read.
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        damaged(path, QStringLiteral("无法读取第一个工作表"));
    const char *sheetName = nullptr;
    QString sheetTitle;
    // A sheet without a name gives an empty title.
    if (freexl_get_worksheet_name(xls.handle, 0, &sheetName) == FREEXL_OK && sheetName)
        sheetTitle = QString::fromUtf8(sheetName);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount) != FREEXL_OK)
        damaged(path, QStringLiteral("无法读取工作表的大小"));

    QList<QVariantList> rows;
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QVariantList cells;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            const int cellRc = freexl_get_cell_value(xls.handle, r, c, &cell);
            // Any cell freexl cannot read refuses the whole file, naming its one-based row and
            // column.
            if (cellRc != FREEXL_OK)
                damaged(
                    path,
                    QStringLiteral("第%1行第%2列无法读取（错误代码 %3）").arg(r + 1).arg(c + 1).arg(cellRc));
            cells.append(xlsCell(cell));
        }
        // Trailing empty cells of each row are trimmed, so each row ends at its last value.
        while (!cells.isEmpty() && isEmptyCell(cells.last()))
            cells.removeLast();
        rows.append(cells);
    }
    return sheetFrom(std::move(rows), sheetTitle);
}

SheetData ReadXlsxFile(const QString &path)
{
    // A missing path or a folder is reported as cannot-open before QuaZip tries it.
    if (!QFileInfo(path).isFile())
        throw SpreadsheetError(fileMessage(sheettexts::CannotOpen, path));
    return XlsxReader(path).read();
}

// Parses the text one character at a time. quoted marks the inside of quotes, and wasQuoted
// remembers that the current field was quoted, so that "" gives an empty string rather than a null
// cell.
SheetData ReadCsvData(const QByteArray &data, const QString &name)
{
    const QString text = decodeText(data, name);
    const QChar separator = separatorOf(text);
    QList<QVariantList> rows;
    QVariantList row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&] {
        // An unquoted empty field is null, an empty cell; a quoted empty field keeps its empty
        // text.
        row.append(field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        while (!row.isEmpty() && isEmptyCell(row.last()))
            row.removeLast();
        rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // The last line is kept even without a final line end, and a text that ends in a line end adds
    // no extra empty row.
    if (!field.isEmpty() || wasQuoted || !row.isEmpty())
        endRow();
    // The sheet is named after the file's complete base name: "goods.csv" gives "goods".
    return sheetFrom(std::move(rows), name.isEmpty() ? QString() : QFileInfo(name).completeBaseName());
}

SheetData ReadSpreadsheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(fileMessage(sheettexts::CannotOpen, path));
    // The reader is chosen from the first eight bytes whatever the suffix; only text files depend
    // on the suffix.
    const QByteArray magic = file.peek(8);
    const QString suffix = QFileInfo(path).suffix().toLower();

    SheetData sheet;
    // The first signature goes to the .xls reader and the second to the .xlsx one.
    if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // The file is closed before the chosen reader opens it again by path.
        file.close();
        // freexl crashes on some damaged files: it reads them in a process of its own.
        sheet = ReadXlsFileInChild(path);
    } else if (magic.startsWith("PK\x03\x04")) {
        file.close();
        sheet = ReadXlsxFile(path);
    } else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        sheet = ReadCsvData(file.readAll(), path);
    } else {
        throw SpreadsheetError(fileMessage(sheettexts::NotSpreadsheet, path));
    }

    // A sheet with no values at all is refused as empty.
    if (isEmptyRow(sheet.header) && sheet.rows.isEmpty())
        throw SpreadsheetError(QString::fromUtf8(sheettexts::EmptySheet));
    // The header must hold at least one non-blank text cell; a header of only numbers or dates
    // counts as no header.
    const bool named = std::any_of(sheet.header.begin(), sheet.header.end(), [](const QVariant &cell) {
        return cell.typeId() == QMetaType::QString && !cell.toString().trimmed().isEmpty();
    });
    if (!named)
        throw SpreadsheetError(QString::fromUtf8(sheettexts::NoHeader));
    return sheet;
}

// Gives a cell as text. Whole doubles below 1e15 print without decimals, so 3.0 gives "3"; others
// print with up to 15 significant digits, so 0.1 gives "0.1". Booleans print as 1 and 0, and dates
// and times use fixed ISO-style formats.
QString CellText(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = cell.toDouble();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return QString::number(qint64(v));
        return QString::number(v, 'g', 15);
    }
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return cell.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return cell.toString();
    }
}

} // namespace quorlin
