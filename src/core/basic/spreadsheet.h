#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace quorlin {

// The first sheet of a workbook as the import sees it: the first row holds the field names, every
// further row is a data row. Cells are QVariant: QString for text, double or qlonglong for numbers,
// bool, QDate / QDateTime / QTime for cells formatted as dates and times, and an invalid QVariant for
// an empty cell. CSV cells are always text.
struct SheetData
{
    QString sheetName;
    QVariantList header;
    QList<QVariantList> rows; // rows.at(i) is sheet row i + 2 (counted from 1); trailing empty rows dropped
    int columnCount = 0;

    // The sheet row number (counted from 1, the header being row 1) of data row `index`.
    static int sheetRowOf(int index) { return index + 2; }
};

// Why a file could not be read, with the message the user is shown.
class SpreadsheetError : public std::runtime_error
{
public:
    explicit SpreadsheetError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace sheettexts {
// "%1": the file.
inline constexpr auto CannotOpen = "无法打开文件“%1”。";
inline constexpr auto NotSpreadsheet =
    "文件“%1”不是有效的电子表格文件。\r\n请选择 Excel 工作簿（.xls、.xlsx）或 CSV 文件（.csv）。";
// "%1": the file, "%2": what went wrong.
inline constexpr auto Damaged = "文件“%1”已损坏或格式不正确，无法读取。\r\n%2";
inline constexpr auto Protected = "文件“%1”有密码保护，请先在 Excel 中去掉密码再导入。";
inline constexpr auto EmptySheet = "工作表中没有任何数据。";
inline constexpr auto NoHeader = "工作表的第一行必须是字段名（标题行），请在第一行填写各列的名称。";
} // namespace sheettexts

// Reads the first sheet of an .xls (Excel 97-2003), .xlsx or .csv file; the kind is told by the
// file's content (.xls and .xlsx) and by the extension .csv or .txt for text. A file that is none of
// these, a damaged or protected workbook, a sheet without any value and a sheet whose first row holds
// no field name are refused with SpreadsheetError. .xls files are read in a child process
// (ReadXlsFileInChild in sheet_reader_process.h), so a crash of freexl refuses the file only.
SheetData ReadSpreadsheet(const QString &path);

// The readers of each kind, without the header checks of ReadSpreadsheet (the header is the first row
// as read, possibly empty). Each throws SpreadsheetError. ReadXlsFile runs freexl in this process:
// the reader child and the fuzz target call it, the import does not.
SheetData ReadXlsFile(const QString &path);
SheetData ReadXlsxFile(const QString &path);
// CSV text: UTF-8 with or without BOM, UTF-16 with BOM, anything else as GBK (GB18030). Fields are
// separated by commas (by tabs or semicolons when the first line has those and no comma); quoted fields
// may hold separators, doubled quotes and line breaks.
SheetData ReadCsvData(const QByteArray &data, const QString &name = {});

// A cell as text: numbers without a needless fraction (13800138000, not 1.38e+10), dates and times as
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and "HH:mm:ss", booleans as 1 and 0, empty cells as empty text.
QString CellText(const QVariant &cell);

} // namespace quorlin
