// Reading the first sheet of .xlsx (written here by libxlsxwriter, and crafted by hand for the rarer
// parts of the format), .xls (a committed BIFF8 fixture) and .csv (UTF-8 with and without BOM, GBK),
// and clear refusals of files that are no spreadsheet, damaged, empty or without a header row.
#include "basic/spreadsheet.h"
#include "gridviews/xlsx_library.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

using namespace quorlin;

namespace {

// Joins the import fixtures folder, taken from the QUORLIN_TEST_FIXTURES_DIR macro by string
// literal concatenation, with the given file name.
QString fixture(const QString &name)
{
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/import/") + name;
}

// Creates or truncates the file and writes the bytes. The QFile closes when it leaves scope, so
// the file is complete on return. A failed open marks the running test failed through QVERIFY.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// CRC-32 as zip stores it. Start with all bits set, xor each byte into the low bits and shift
// eight times, xoring the reflected polynomial 0xEDB88320 whenever the bit shifted out is 1, then
// invert the result.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip archive of stored (uncompressed) entries: enough to hand-craft workbook parts.
QByteArray storedZip(const QList<QPair<QString, QByteArray>> &entries)
{
    // out receives each local header with its data. central collects the matching central
    // directory records, which are appended after all entries, with the end record last.
    QByteArray out;
    QByteArray central;
    // Zip numbers are little-endian: u16(b, 0x1234) appends 0x34 then 0x12, and u32 writes its low
    // half first.
    auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xFFFF));
        u16(b, quint16(v >> 16));
    };
    for (const auto &[name, data] : entries) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32Of(data);
        // Offset of this entry's local header, repeated in its central record so a reader can find
        // the entry from the directory.
        const quint32 offset = quint32(out.size());
        // Local header fields in order: signature, version needed, flags, method 0 (stored),
        // modification time and date, CRC, compressed size, uncompressed size, name length and
        // extra length. Both sizes are equal because nothing is compressed.
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        u32(out, quint32(data.size()));
        u32(out, quint32(data.size()));
        u16(out, quint16(n.size()));
        u16(out, 0);
        out += n + data;
        // The central record repeats the local fields and adds the version made by, comment
        // length, disk number, internal and external attributes, and the local header's offset.
        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, quint32(data.size()));
        u32(central, quint32(data.size()));
        u16(central, quint16(n.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += n;
    }
    // The end of central directory record gives the entry count twice (on this disk and in total),
    // then the directory's size and start offset, then a zero comment length.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

// The parts of a small workbook whose first sheet is not sheet1.xml, with the features that
// libxlsxwriter does not write: rich and phonetic shared strings, a custom date format, the 1904 date
// system, cells without references, error and formula-string cells.
QList<QPair<QString, QByteArray>> craftedWorkbook(const QByteArray &sheetXml)
{
    // The package relationships name xl/workbook.xml as the main document, where reading starts.
    const QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // date1904 makes serial day numbers count from 1904-01-01. The first listed sheet is 商品, with
    // sheetId 2 and rId7, so the first sheet must be found by its order in sheets, not by sheetId
    // or file name.
    const QByteArray workbook =
        "<?xml version=\"1.0\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<workbookPr date1904=\"1\"/><sheets><sheet name=\"商品\" sheetId=\"2\" r:id=\"rId7\"/>"
        "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId8\"/></sheets></workbook>";
    // rId7 has an absolute target and rId8 a relative one, so both path forms must resolve. The
    // shared strings part is called strings.xml and can only be found through its relationship
    // type.
    const QByteArray workbookRels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId8\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"/xl/worksheets/goods.xml\"/>"
        "<Relationship Id=\"rId9\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"strings.xml\"/></Relationships>";
    // The four shared strings are plain text; a rich string in runs ("单" + "价 ", with the trailing
    // space kept by xml:space); text followed by a phonetic run that must not be joined to it; and
    // text with escaped entities.
    const QByteArray strings =
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>商品名称</t></si>"
        "<si><r><rPr><b/></rPr><t>单</t></r><r><t xml:space=\"preserve\">价 </t></r></si>"
        "<si><t>日期</t><rPh sb=\"0\" eb=\"1\"><t>リ</t></rPh></si>"
        "<si><t>衬衫 &amp; &lt;领带&gt;</t></si></sst>";
    // A cell's s attribute indexes cellXfs: 1 is custom format 164 (a date), 2 is currency format
    // 165, and 3 is built-in id 20, which the test reads as a time. cellStyleXfs is a separate
    // list that s does not index.
    const QByteArray styles =
        "<?xml version=\"1.0\"?><styleSheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
        "<numFmt numFmtId=\"165\" "
        "formatCode=\"&quot;￥&quot;#,##0.00;[Red]\\-&quot;￥&quot;#,##0.00\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf "
        "numFmtId=\"20\"/>"
        "</cellXfs></styleSheet>";
    // The other sheet sits at the conventional sheet1.xml name and holds "wrong sheet", so picking
    // a sheet by file name would show in the results.
    const QByteArray other = "<?xml version=\"1.0\"?><worksheet "
                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong "
                             "sheet</t></is></c></row></sheetData>"
                             "</worksheet>";
    // [Content_Types].xml is an empty Types element, so a successful read shows the reader does
    // not need declared content types.
    return {{QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>"},
            {QStringLiteral("_rels/.rels"), rels},
            {QStringLiteral("xl/workbook.xml"), workbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
            {QStringLiteral("xl/strings.xml"), strings},
            {QStringLiteral("xl/styles.xml"), styles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), other},
            {QStringLiteral("xl/worksheets/goods.xml"), sheetXml}};
}

// Row 1 has two cells without r that fall to A1 and B1, then D1, leaving C1 empty. Row 2 holds a
// shared string, a currency number, an error, the 1904 serial 0 and a day fraction. Row 3 is
// absent. Row 4 holds a formula with cached text, a boolean and a styled cell without a value.
const QByteArray CraftedSheet =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>"
    "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" s=\"2\"><v>1234.5</v></c>"
    "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D2\" s=\"1\"><v>0</v></c><c r=\"E2\" "
    "s=\"3\"><v>0.75</v></c></row>"
    "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>A2</f><v>公式</v></c><c r=\"B4\" t=\"b\"><v>1</v></c>"
    "<c r=\"C4\" s=\"1\"/></row>"
    "</sheetData></worksheet>";

} // namespace

// QtTest runs each slot once per row that the slot of the same name with a _data suffix adds.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlsx_data();
    void xlsx();
    void craftedXlsx();
    void xlsFixture();
    void csvEncodings_data();
    void csvEncodings();
    void csvQuotingAndSeparators_data();
    void csvQuotingAndSeparators();
    void refused_data();
    void refused();
    void cellText_data();
    void cellText();

private:
    // Holds every file the tests write; the directory and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

void TestSpreadsheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSpreadsheet::xlsx_data()
{
    // constant_memory makes libxlsxwriter write strings inline in each cell instead of into the
    // shared strings table, so both string paths of the reader are exercised.
    QTest::addColumn<bool>("constantMemory"); // inline strings instead of shared ones
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void TestSpreadsheet::xlsx()
{
    QFETCH(bool, constantMemory);
    const QString path =
        m_dir.filePath(constantMemory ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
    // encodeName gives the path in the local 8-bit encoding, which the C library's file open
    // expects.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray longText = QByteArray(5000, 'x');
    {
        // libxlsxwriter is reached through the loader the grid export uses: linked directly, its zip
        // functions would clash with QuaZip's.
        const XlsxLibrary &x = LoadXlsxLibrary();
        QVERIFY2(x.ok(), qPrintable(x.error));
        // Zero-initialising keeps every other option at its libxlsxwriter default.
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *wb = x.workbookNewOpt(name.constData(), &options);
        QVERIFY(wb);
        lxw_worksheet *ws = x.workbookAddWorksheet(wb, "商品");
        // A second sheet written after the first checks that the reader takes the first sheet, not
        // the last.
        lxw_worksheet *second = x.workbookAddWorksheet(wb, "Other");
        lxw_format *date = x.workbookAddFormat(wb);
        x.formatSetNumFormat(date, "yyyy-mm-dd");
        lxw_format *stamp = x.workbookAddFormat(wb);
        x.formatSetNumFormat(stamp, "yyyy-mm-dd hh:mm:ss");
        lxw_format *money = x.workbookAddFormat(wb);
        x.formatSetNumFormat(money, "#,##0.00");
        // Column 5 has an empty header and is not written, leaving a hole that must read back as
        // an invalid value while column 6 still counts.
        const char *headers[] = {"商品名称", "单价", "到货日期", "时间", "标记", "", "备注"};
        for (int c = 0; c < 7; ++c)
            if (*headers[c])
                x.worksheetWriteString(ws, 0, lxw_col_t(c), headers[c], nullptr);
        x.worksheetWriteString(ws, 1, 0, "O'Neil \"100%\" a_b", nullptr);
        x.worksheetWriteNumber(ws, 1, 1, 1234.5, money);
        // Fields are year, month, day, hour, minute and second. 29 February is a leap day, which
        // an off-by-one serial conversion would move.
        lxw_datetime day{2024, 2, 29, 0, 0, 0};
        x.worksheetWriteDatetime(ws, 1, 2, &day, date);
        lxw_datetime moment{2024, 3, 1, 13, 45, 30};
        x.worksheetWriteDatetime(ws, 1, 3, &moment, stamp);
        x.worksheetWriteString(ws, 1, 4, "是", nullptr);
        x.worksheetWriteString(ws, 1, 6, longText.constData(), nullptr);
        // Row 3 left empty, row 4 holds a number only.
        x.worksheetWriteNumber(ws, 3, 1, 13800138000.0, nullptr);
        x.worksheetWriteString(second, 0, 0, "wrong sheet", nullptr);
        // Closing writes the file to disk, so it must succeed before the read below.
        QCOMPARE(x.workbookClose(wb), LXW_NO_ERROR);
    }

    const SheetData sheet = ReadSpreadsheet(path);
    QCOMPARE(sheet.sheetName, QStringLiteral("商品"));
    QCOMPARE(sheet.header.size(), 7);
    QCOMPARE(sheet.header.at(0).toString(), QStringLiteral("商品名称"));
    QVERIFY(!sheet.header.at(5).isValid());
    // Three rows: sheet row 2 with data, empty row 3 kept as an empty list so that indexes keep
    // their place, and row 4.
    QCOMPARE(sheet.rows.size(), 3);
    const QVariantList &row = sheet.rows.at(0);
    QCOMPARE(row.at(0).toString(), QStringLiteral("O'Neil \"100%\" a_b"));
    QCOMPARE(row.at(1).toDouble(), 1234.5);
    QCOMPARE(row.at(2).typeId(), QMetaType::QDate);
    QCOMPARE(row.at(2).toDate(), QDate(2024, 2, 29));
    QCOMPARE(row.at(3).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30)));
    QCOMPARE(row.at(4).toString(), QStringLiteral("是"));
    QCOMPARE(row.at(6).toString(), QString::fromLatin1(longText));
    QVERIFY(sheet.rows.at(1).isEmpty());
    // The phone-like number is stored as a double; CellText must print every digit with no
    // exponent and no fraction.
    QCOMPARE(CellText(sheet.rows.at(2).at(1)), QStringLiteral("13800138000"));
    // Data row index 0 is sheet row 2, under the header, so index 2 maps to sheet row 4.
    QCOMPARE(SheetData::sheetRowOf(2), 4);
}

void TestSpreadsheet::craftedXlsx()
{
    const QString path = m_dir.filePath(QStringLiteral("crafted.xlsx"));
    writeFile(path, storedZip(craftedWorkbook(CraftedSheet)));
    const SheetData sheet = ReadSpreadsheet(path);
    // The name comes from the workbook's first sheet entry, whose part is goods.xml, which shows
    // that the relationship was followed.
    QCOMPARE(sheet.sheetName, QStringLiteral("商品"));
    // Cells without a reference follow the one before; phonetic guides are no text.
    QCOMPARE(sheet.header, (QVariantList{QStringLiteral("商品名称"), QStringLiteral("单价 "), QVariant(),
                                         QStringLiteral("日期")}));
    // Sheet rows 2, 3 (absent from the XML, kept empty) and 4.
    QCOMPARE(sheet.rows.size(), 3);
    const QVariantList &row = sheet.rows.at(0);
    // Shared string 3, with its entities decoded.
    QCOMPARE(row.at(0).toString(), QStringLiteral("衬衫 & <领带>"));
    QCOMPARE(row.at(1).toDouble(), 1234.5); // a currency format is no date
    // An error cell comes back as its text.
    QCOMPARE(row.at(2).toString(), QStringLiteral("#DIV/0!"));
    // Serial 0 falls on 1904-01-01 only when date1904 is honoured.
    QCOMPARE(row.at(3).toDate(), QDate(1904, 1, 1)); // the 1904 date system
    // Format 20 turns 0.75 of a day into 0.75 × 24 = 18 hours, so 18:00.
    QCOMPARE(row.at(4).toTime(), QTime(18, 0));
    QVERIFY(sheet.rows.at(1).isEmpty());
    // For a formula string cell the cached value is read, not the formula A2.
    QCOMPARE(sheet.rows.at(2).at(0).toString(), QStringLiteral("公式"));
    QCOMPARE(sheet.rows.at(2).at(1).toBool(), true);
    // Empty cells at the end of a row are trimmed, so the empty C4 leaves this row at two cells.
    QCOMPARE(sheet.rows.at(2).size(), 2); // a styled empty cell is empty
}

void TestSpreadsheet::xlsFixture()
{
    const SheetData sheet = ReadSpreadsheet(fixture(QStringLiteral("products.xls")));
    QCOMPARE(sheet.header.size(), 8);
    QCOMPARE(sheet.header.at(1).toString(), QStringLiteral("商品名称"));
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0).at(0).toString(), QStringLiteral("X001"));
    QCOMPARE(sheet.rows.at(0).at(3).toDouble(), 12.5);
    // A whole quantity prints as 20, with no decimal part.
    QCOMPARE(CellText(sheet.rows.at(0).at(4)), QStringLiteral("20"));
    QCOMPARE(sheet.rows.at(0).at(6).toString(), QStringLiteral("含,逗号"));
    QCOMPARE(sheet.rows.at(0).at(7).toDate(), QDate(2024, 1, 15));
    // A line break inside a cell survives the read.
    QCOMPARE(sheet.rows.at(1).at(6).toString(), QStringLiteral("两行\n备注"));
    QVERIFY(!sheet.rows.at(1).at(5).isValid());
    QCOMPARE(sheet.rows.at(2).at(1).toString(), QStringLiteral("O'Neil \"100%\" a_b"));
}

void TestSpreadsheet::csvEncodings_data()
{
    QTest::addColumn<QByteArray>("data");
    // The row with curly quotes checks that they stay part of the cell text. GB18030 is a superset
    // of GBK, so for this text its bytes are what a GBK file holds.
    const QString text = QStringLiteral("商品名称,单价\r\n衬衫,12.5\r\n“领带”,8\r\n");
    QStringEncoder gbk("GB18030");
    // The BOM must be dropped, or the first header would begin with U+FEFF.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-8") << text.toUtf8();
    // With no BOM, the reader has to tell GBK apart from UTF-8 by the bytes alone.
    QTest::newRow("GBK") << QByteArray(gbk(text));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // WriteBom puts a UTF-16LE byte order mark in front of the text.
    QTest::newRow("UTF-16 with BOM") << QByteArray(utf16(text));
}

void TestSpreadsheet::csvEncodings()
{
    QFETCH(QByteArray, data);
    const QString path = m_dir.filePath(QStringLiteral("encoded.csv"));
    writeFile(path, data);
    const SheetData sheet = ReadSpreadsheet(path);
    // CSV cells stay text: 12.5 comes back as the string "12.5", not as a number.
    QCOMPARE(sheet.header, (QVariantList{QStringLiteral("商品名称"), QStringLiteral("单价")}));
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows.at(0), (QVariantList{QStringLiteral("衬衫"), QStringLiteral("12.5")}));
    QCOMPARE(sheet.rows.at(1).at(0).toString(), QStringLiteral("“领带”"));
}

void TestSpreadsheet::csvQuotingAndSeparators_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QVariantList>>("rows"); // data rows; empty cells as invalid variants
    // A doubled quote inside a quoted field becomes one quote, and a line break inside quotes
    // stays in the cell.
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray("a,b,c\n\"x,1\",\"say \"\"hi\"\"\",\"two\nlines\"\n")
        << QList<QVariantList>{
               {QStringLiteral("x,1"), QStringLiteral("say \"hi\""), QStringLiteral("two\nlines")}};
    // An unquoted empty field reads as an invalid QVariant and a quoted "" as an empty QString, so
    // the two stay apart. The lines end in CRLF.
    QTest::newRow("empty cells and a quoted empty text")
        << QByteArray("a,b,c\r\n,\"\",z\r\n")
        << QList<QVariantList>{{QVariant(), QString(""), QStringLiteral("z")}};
    // The separator is found to be a tab, and a last line without a newline still counts.
    QTest::newRow("tabs") << QByteArray("a\tb\n1\t2")
                          << QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("2")}};
    // The separator is found to be a semicolon, so the comma in "1,5" stays inside the cell.
    QTest::newRow("semicolons") << QByteArray("a;b\n1,5;2\n")
                                << QList<QVariantList>{{QStringLiteral("1,5"), QStringLiteral("2")}};
    // A blank line and a line of bare separators both become empty rows when data follows them.
    // Blank lines at the end are dropped.
    QTest::newRow("empty rows inside kept, trailing dropped")
        << QByteArray("a,b\n1,2\n\n,\n3,4\n\n\n")
        << QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("2")},
                               {},
                               {},
                               {QStringLiteral("3"), QStringLiteral("4")}};
}

void TestSpreadsheet::csvQuotingAndSeparators()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QVariantList>, rows);
    // ReadCsvData parses bytes directly, with no file or extension involved.
    const SheetData sheet = ReadCsvData(data);
    QCOMPARE(sheet.rows, rows);
}

void TestSpreadsheet::refused_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message"); // "%1" is the file name

    const QString notSheet = QString::fromUtf8(sheettexts::NotSpreadsheet);
    const QString text = QStringLiteral("这只是一个文本文件。\nJust text.\n");
    // Refusal depends on the content, not the extension: text named .xlsx or .xls is refused all
    // the same.
    QTest::newRow("text renamed .xlsx") << "text.xlsx" << text.toUtf8() << notSheet;
    QTest::newRow("text renamed .xls") << "text.xls" << text.toUtf8() << notSheet;
    QTest::newRow("binary renamed .csv")
        << "binary.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notSheet;
    QTest::newRow("unknown extension") << "data.dat" << text.toUtf8() << notSheet;
    QTest::newRow("empty .csv") << "empty.csv" << QByteArray() << QString::fromUtf8(sheettexts::EmptySheet);
    // A line holding only a space and a separator counts as blank.
    QTest::newRow("only blank lines")
        << "blank.csv" << QByteArray("\n , \n\n") << QString::fromUtf8(sheettexts::EmptySheet);
    // An empty first line gives NoHeader rather than promoting the next line to the header.
    QTest::newRow("first row empty") << "noheader.csv" << QByteArray("\n衬衫,12\n")
                                     << QString::fromUtf8(sheettexts::NoHeader);
    // A well-formed zip without a workbook is NotSpreadsheet, not Damaged.
    QTest::newRow("zip without a workbook")
        << "other.xlsx" << storedZip({{QStringLiteral("word/document.xml"), "<w/>"}}) << notSheet;
    // Damaged takes the file name and a detail. %1 stays for refused() to fill, and the detail
    // becomes "*", so only the text before it is compared.
    QTest::newRow("broken sheet XML")
        << "broken.xlsx" << storedZip(craftedWorkbook("<worksheet><sheetData><row><c><v>1</row>"))
        << QString::fromUtf8(sheettexts::Damaged).arg(QStringLiteral("%1"), QStringLiteral("*"));
    // A cell far beyond the last row or column of a sheet (or named with a letter no column has) is a
    // damaged file: reading must not make room for millions of empty rows, nor overflow the column number.
    const auto oneCell = [](const char *attributes) {
        // A header row with A1, then a row without r whose single cell carries the given
        // attributes.
        return storedZip(craftedWorkbook(
            QByteArray("<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>"
                       "<row><c ") +
            attributes + "><v>1</v></c></row></sheetData></worksheet>"));
    };
    const QString damaged =
        QString::fromUtf8(sheettexts::Damaged).arg(QStringLiteral("%1"), QStringLiteral("*"));
    // Row 2000000000 lies far past 1048576, the last row of an xlsx sheet.
    QTest::newRow("row beyond the sheet") << "far.xlsx" << oneCell("r=\"A2000000000\"") << damaged;
    // The row number itself is one past the last row.
    QTest::newRow("row attribute beyond the sheet")
        << "farrow.xlsx"
        << storedZip(craftedWorkbook("<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1048577\">"
                                     "<c><v>1</v></c></row></sheetData></worksheet>"))
        << damaged;
    // XFE is one column past XFD, the 16384th and last.
    QTest::newRow("column beyond the sheet") << "wide.xlsx" << oneCell("r=\"XFE2\"") << damaged;
    // 24 letters read in base 26 would overflow the column number.
    QTest::newRow("overlong column name")
        << "long.xlsx" << oneCell("r=\"ZZZZZZZZZZZZZZZZZZZZZZZZ2\"") << damaged;
    // é is outside A–Z, so no column has this name.
    QTest::newRow("column named by a non-Latin letter") << "letter.xlsx" << oneCell("r=\"é2\"") << damaged;
    // The first 300 bytes cut the archive before its central directory and end record.
    QTest::newRow("truncated archive")
        << "truncated.xlsx" << storedZip(craftedWorkbook(CraftedSheet)).left(300)
        << QString::fromUtf8(sheettexts::Damaged).arg(QStringLiteral("%1"), QStringLiteral("*"));
    QTest::newRow("truncated .xls")
        << "truncated.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0')
        << QString::fromUtf8(sheettexts::Damaged).arg(QStringLiteral("%1"), QStringLiteral("*"));
    // An empty file name means no file is written.
    QTest::newRow("missing file") << "" << QByteArray() << QString::fromUtf8(sheettexts::CannotOpen);
}

void TestSpreadsheet::refused()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QString path = m_dir.filePath(fileName);
    // filePath("") would be the directory itself, so a name that is never written is used instead.
    if (fileName.isEmpty())
        path = m_dir.filePath(QStringLiteral("nowhere.xlsx"));
    else
        writeFile(path, data);
    try {
        ReadSpreadsheet(path);
        QFAIL("read without complaint");
    } catch (const SpreadsheetError &e) {
        // arg is applied only when %1 is present, because QString::arg on text without a
        // placeholder warns.
        const QString expected =
            message.contains(QLatin1String("%1")) ? message.arg(QFileInfo(path).fileName()) : message;
        // A trailing "*" means only the prefix before it has to match.
        if (expected.endsWith(u'*'))
            QVERIFY2(e.message().startsWith(expected.chopped(1)), qPrintable(e.message()));
        else
            QCOMPARE(e.message(), expected);
    }
}

void TestSpreadsheet::cellText_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("text");
    // An empty cell gives a null string.
    QTest::newRow("empty") << QVariant() << QString();
    QTest::newRow("text") << QVariant(QStringLiteral(" a ")) << QStringLiteral(" a ");
    // A whole-valued double prints without fraction or exponent.
    QTest::newRow("whole number") << QVariant(13800138000.0) << QStringLiteral("13800138000");
    QTest::newRow("fraction") << QVariant(12.5) << QStringLiteral("12.5");
    QTest::newRow("negative") << QVariant(-0.25) << QStringLiteral("-0.25");
    QTest::newRow("integer") << QVariant(qlonglong(42)) << QStringLiteral("42");
    // true prints as "1".
    QTest::newRow("true") << QVariant(true) << QStringLiteral("1");
    // Dates print as ISO yyyy-MM-dd, a date-time joins date and time with a space, and times print
    // zero-padded as hh:mm:ss.
    QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << QStringLiteral("2024-01-02");
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
                                   << QStringLiteral("2024-01-02 03:04:05");
    QTest::newRow("time") << QVariant(QTime(6, 7, 8)) << QStringLiteral("06:07:08");
}

void TestSpreadsheet::cellText()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, text);
    QCOMPARE(CellText(cell), text);
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
