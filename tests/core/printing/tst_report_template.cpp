/*
 * Tests reading and writing fr3 XML templates through ReadTemplate, WriteTemplate,
 * LoadTemplateFile and SaveTemplateFile. Fixtures are parsed into the ReportTemplate model of
 * pages, bands and objects and checked field by field. Written output is read back and compared
 * both with the model and with the source text, so that no element or attribute is lost. Small
 * templates built with wrap or through the model pin down escaping, default omission, older
 * attribute spellings, unknown enum values, GB18030 input, and Chinese error messages that must
 * name the file.
 */
#include "printing/fr3_format.h"
#include "printing/report_error.h"
#include "printing/report_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;

namespace {

// Uses the same fixture folder as the PDF tests: the build-time fixtures directory plus fr3.
QString fixture(const QString &name)
{
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/fr3/") + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, which roundTripKeepsEverything rejects
    // before parsing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Returns the first object with that name, searching page by page and band by band; only objects
// held directly by a band are searched. The pointer points into t, so it is valid only while t
// lives, and it is null when nothing matches.
const ReportObject *findObject(const ReportTemplate &t, const QString &name)
{
    for (const ReportPage &page : t.pages) {
        for (const ReportBand &band : page.bands) {
            for (const ReportObject &object : band.objects) {
                if (object.name == name)
                    return &object;
            }
        }
    }
    return nullptr;
}

// Puts the band markup, unchanged, inside a one-page report with a utf-8 declaration, a Version 6
// root and a page 210 wide and 297 high.
QByteArray wrap(const QByteArray &pageContent)
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<TfrxReport Version=\"6\">"
               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">") +
           pageContent + QByteArrayLiteral("</TfrxReportPage></TfrxReport>");
}

} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void readsSimpleListFixture();
    void readsMultiPageFixture();
    void roundTripKeepsEverything_data();
    void roundTripKeepsEverything();
    void writesEscapesAsDecimalReferences();
    void writesDefaultsOnlyWhenChanged();
    void keepsOlderSpellings();
    void readsSetsAndNamedColours();
    void unknownEnumValueIsKeptVerbatim();
    void decodesGbkTemplates();
    void saveAndLoadFile();
    void newTemplateHasDesignerDefaults();
    void malformedTemplatesGiveChineseErrors_data();
    void malformedTemplatesGiveChineseErrors();
    void missingFileIsAnError();
};

void TestReportTemplate::readsSimpleListFixture()
{
    const ReportTemplate t =
        LoadTemplateFile(fixture(QStringLiteral("antoniojmsjr_FastReportExport_rptCliente.stripped.fr3")));
    // Version is a root attribute and is kept as a string.
    QCOMPARE(t.rootAttribute(QStringLiteral("Version")), QStringLiteral("6.9.15"));
    QCOMPARE(t.dataSets.size(), 1);
    QCOMPARE(t.dataSets.first().dataSetName, QStringLiteral("DataSetCliente"));
    QCOMPARE(t.pages.size(), 1);
    const ReportPage &page = t.pages.first();
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperSize, 9);
    QCOMPARE(page.leftMargin, 10.0);
    QCOMPARE(page.bands.size(), 4);

    const ReportBand &master = page.bands.at(0);
    QCOMPARE(master.kind, BandKind::MasterData);
    QCOMPARE(master.height, 22.67718); // decimal comma in the file
    QCOMPARE(master.dataSetName, QStringLiteral("DataSetCliente"));
    QCOMPARE(master.objects.size(), 3);
    QCOMPARE(master.objects.at(0).dataField, QStringLiteral("ID"));
    // The memo keeps both its DataField and the bracketed expression in Text.
    QCOMPARE(master.objects.at(0).text, QStringLiteral("[DataSetCliente.\"ID\"]"));

    const ReportObject *title = findObject(t, QStringLiteral("Memo4"));
    QVERIFY(title);
    QCOMPARE(title->hAlign, HAlign::Center);
    QVERIFY(!title->parentFont);
    QCOMPARE(title->font.name, QStringLiteral("Arial"));
    QCOMPARE(title->font.height, -13);
    QCOMPARE(title->font.style, FontStyle::Bold);
    // Align has no model field, so it survives among extraAttributes under its XML name.
    QCOMPARE(FindAttribute(title->extraAttributes, QStringLiteral("Align")), QStringLiteral("baWidth"));

    const ReportObject *line = findObject(t, QStringLiteral("Line1"));
    QVERIFY(line);
    QCOMPARE(line->kind, ObjectKind::Line);
    // The line's frame reads as the top side only.
    QCOMPARE(line->frame.sides, FrameSide::Top);

    const ReportObject *picture = findObject(t, QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->kind, ObjectKind::Picture);
    QVERIFY(picture->center);

    // Elements the model does not handle, such as the data page, are kept whole in otherElements.
    QCOMPARE(t.otherElements.size(), 1);
    QCOMPARE(t.otherElements.first().element.name, QStringLiteral("TfrxDataPage"));
}

void TestReportTemplate::readsMultiPageFixture()
{
    const ReportTemplate t = LoadTemplateFile(
        fixture(QStringLiteral("antoniojmsjr_FastReportExport_rptLocalidadesIBGE.stripped.fr3")));
    QCOMPARE(t.pages.size(), 3);
    QCOMPARE(t.dataSets.size(), 5);
    const QList<std::pair<QString, QString>> variables = t.variables();
    QCOMPARE(variables.size(), 1); // the category line " App" is no variable
    QCOMPARE(variables.first().first, QStringLiteral("DATA_HORA_IMPRESSAO"));

    int charts = 0;
    for (const ReportPage &page : t.pages) {
        for (const ReportBand &band : page.bands) {
            for (const ReportObject &object : band.objects) {
                // Charts have no model kind; they are kept as Other with their class name and raw
                // attributes, PropData included.
                if (object.kind == ObjectKind::Other) {
                    QCOMPARE(object.className, QStringLiteral("TfrxChartView"));
                    QVERIFY(object.raw.hasAttribute(QStringLiteral("PropData")));
                    ++charts;
                }
            }
        }
    }
    QCOMPARE(charts, 3);
    const ReportObject *title = findObject(t, QStringLiteral("Memo3"));
    QVERIFY(title);
    // A CR LF inside the text stays as two characters and is not reduced to LF.
    QVERIFY(title->text.contains(QStringLiteral("IBGE\r\nhttps://")));
}

void TestReportTemplate::roundTripKeepsEverything_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("list") << QStringLiteral("antoniojmsjr_FastReportExport_rptCliente.stripped.fr3");
    QTest::newRow("three pages, charts")
        << QStringLiteral("antoniojmsjr_FastReportExport_rptLocalidadesIBGE.stripped.fr3");
    QTest::newRow("Chinese stock list") << QStringLiteral("quorlin_stock_list.fr3");
}

void TestReportTemplate::roundTripKeepsEverything()
{
    QFETCH(QString, file);
    const QByteArray original = readFile(fixture(file));
    QVERIFY(!original.isEmpty());
    // The file name given here is used only to label error messages.
    const ReportTemplate first = ReadTemplate(original, file);
    const QByteArray written = WriteTemplate(first);
    const ReportTemplate second = ReadTemplate(written, file);
    // The model must be equal after one write and read, and a second write must produce identical
    // bytes.
    QVERIFY(first == second);
    QCOMPARE(WriteTemplate(second), written); // writing is stable

    // Every element and every attribute of the original is still there, with the same value (numbers
    // compared as numbers, since "22,67718" is written "22.67718").
    const QString text = QString::fromUtf8(written);
    // Matches name="value" pairs that follow white space; dotted names such as Font.Name are
    // included.
    const QRegularExpression attribute(QStringLiteral("\\s([A-Za-z][A-Za-z0-9._]*)=\"([^\"]*)\""));
    const QRegularExpression element(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)"));
    const QString source = QString::fromUtf8(original);
    // For each element name, the source's count of opening tags followed by a space or > must not
    // exceed the count in the output.
    for (auto it = element.globalMatch(source); it.hasNext();) {
        const QString name = it.next().captured(1);
        QVERIFY2(source.count(QLatin1Char('<') + name + QLatin1Char(' ')) +
                         source.count(QLatin1Char('<') + name + QLatin1Char('>')) <=
                     text.count(QLatin1Char('<') + name + QLatin1Char(' ')) +
                         text.count(QLatin1Char('<') + name + QLatin1Char('>')),
                 qPrintable(name));
    }
    QStringList lostAttributes;
    for (auto it = attribute.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        QString value = m.captured(2);
        // An attribute passes as soon as the exact name="value" pair appears in the output.
        if (text.contains(QStringLiteral(" %1=\"%2\"").arg(name, value)))
            continue;
        bool isNumber = false;
        // Decimal commas become dots before parsing, and the number is compared in its shortest
        // form: "22,67718" becomes 22.67718, written "22.67718".
        const double number = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        if (isNumber &&
            text.contains(QStringLiteral(" %1=\"%2\"")
                              .arg(name, QString::number(number, 'f', QLocale::FloatingPointShortest))))
            continue;
        // Defaults are left out when written; reading them back gives the same model (checked above).
        static const QStringList defaults{
            QStringLiteral("Frame.Typ=\"0\""),     QStringLiteral("RowCount=\"0\""),
            QStringLiteral("ParentFont=\"True\""), QStringLiteral("WordWrap=\"True\""),
            QStringLiteral("Text=\"\""),           QStringLiteral("Font.Style=\"0\""),
            QStringLiteral("HAlign=\"haLeft\""),   QStringLiteral("Center=\"False\"")};
        // Only these exact default pairs may be missing from the output.
        if (defaults.contains(QStringLiteral("%1=\"%2\"").arg(name, value)))
            continue;
        // These attributes belong to the XML declaration, which the attribute pattern also
        // matches.
        if (name == QLatin1String("version") || name == QLatin1String("encoding") ||
            name == QLatin1String("standalone"))
            continue;
        // Values are cut to 20 characters in the failure list.
        lostAttributes.append(QStringLiteral("%1=%2").arg(name, value.left(20)));
    }
    QVERIFY2(lostAttributes.isEmpty(), qPrintable(lostAttributes.join(QLatin1Char(' '))));
}

void TestReportTemplate::writesEscapesAsDecimalReferences()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportBand band = MakeBand(BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    ReportObject memo = MakeObject(ObjectKind::Memo, QStringLiteral("Memo1"));
    // The text holds every markup character and quote, plus CR LF, a tab and Chinese text.
    memo.text = QStringLiteral("a<b>&\"c\"\r\n第二行\t制表");
    band.objects.append(memo);
    t.pages[0].bands.append(band);
    const QString xml = QString::fromUtf8(WriteTemplate(t));
    // The writer's declaration is fixed: utf-8, standalone no, on its own line before the root.
    QVERIFY(xml.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<TfrxReport ")));
    // Markup characters, quotes and control characters become decimal references such as &#60; and
    // &#13;&#10;, while Chinese text is written as raw UTF-8.
    QVERIFY2(xml.contains(QStringLiteral("Text=\"a&#60;b&#62;&#38;&#34;c&#34;&#13;&#10;第二行&#9;制表\"")),
             qPrintable(xml));
    // Reading the output back restores the exact text, CR LF and tab included.
    QCOMPARE(findObject(ReadTemplate(xml.toUtf8()), QStringLiteral("Memo1"))->text, memo.text);

    // Named entities are read too.
    const ReportTemplate named =
        ReadTemplate(wrap("<TfrxReportTitle Name=\"T\"><TfrxMemoView Name=\"M\" Text=\"&quot;x&quot; &amp; "
                          "&lt;y&gt;\"/></TfrxReportTitle>"));
    QCOMPARE(findObject(named, QStringLiteral("M"))->text, QStringLiteral("\"x\" & <y>"));
}

void TestReportTemplate::writesDefaultsOnlyWhenChanged()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportBand band = MakeBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    ReportObject plain = MakeObject(ObjectKind::Memo, QStringLiteral("Plain"));
    ReportObject styled = MakeObject(ObjectKind::Memo, QStringLiteral("Styled"));
    styled.hAlign = HAlign::Right;
    styled.wordWrap = false;
    styled.parentFont = false;
    styled.font.name = QStringLiteral("宋体");
    styled.displayFormat = {FormatKind::Numeric, QStringLiteral("%2.2n")};
    styled.left = 1.5;
    band.objects = {plain, styled};
    t.pages[0].bands.append(band);
    const QString xml = QString::fromUtf8(WriteTemplate(t));
    // Each object is written on its own line, so the text from Name="Plain" to the next newline
    // holds all of that memo's attributes.
    const qsizetype plainAt = xml.indexOf(QStringLiteral("Name=\"Plain\""));
    const QString plainLine = xml.mid(plainAt, xml.indexOf(QLatin1Char('\n'), plainAt) - plainAt);
    // A memo left at its defaults writes neither HAlign nor any font attribute.
    QVERIFY2(!plainLine.contains(QStringLiteral("HAlign")) && !plainLine.contains(QStringLiteral("Font.")),
             qPrintable(plainLine));
    QVERIFY(xml.contains(QStringLiteral("HAlign=\"haRight\"")));
    QVERIFY(xml.contains(QStringLiteral("WordWrap=\"False\"")));
    QVERIFY(xml.contains(QStringLiteral("Font.Name=\"宋体\"")));
    QVERIFY(xml.contains(QStringLiteral("ParentFont=\"False\"")));
    // Both display format attributes are written next to each other, kind first.
    QVERIFY(
        xml.contains(QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\"")));
    // A fractional position is written with a dot and no trailing zeros.
    QVERIFY(xml.contains(QStringLiteral("Left=\"1.5\"")));
}

void TestReportTemplate::keepsOlderSpellings()
{
    const ReportTemplate t =
        ReadTemplate(wrap("<TfrxMasterData Name=\"M\" Color=\"255\">"
                          "<TfrxMemoView Name=\"Old\" Memo.Text=\"[a]\" Color=\"65280\"/></TfrxMasterData>"));
    const ReportObject *old = findObject(t, QStringLiteral("Old"));
    QCOMPARE(old->text, QStringLiteral("[a]"));
    QCOMPARE(old->fillColor, 65280);
    QCOMPARE(t.pages.first().bands.first().fillColor, 255);
    const QString xml = QString::fromUtf8(WriteTemplate(t));
    // Writing keeps the spellings that were read and does not switch to Fill.BackColor.
    QVERIFY(xml.contains(QStringLiteral("Memo.Text=\"[a]\"")));
    QVERIFY(xml.contains(QStringLiteral("Color=\"65280\"")));
    QVERIFY(!xml.contains(QStringLiteral("Fill.BackColor")));
}

void TestReportTemplate::readsSetsAndNamedColours()
{
    const ReportTemplate t =
        ReadTemplate(wrap("<TfrxPageHeader Name=\"P\"><TfrxMemoView Name=\"M\" "
                          "Frame.Typ=\"[ftLeft,ftBottom]\" Font.Style=\"[fsBold,fsUnderline]\""
                          " Font.Color=\"clRed\" Fill.BackColor=\"clNone\" Font.Size=\"12\" "
                          "ParentFont=\"False\"/></TfrxPageHeader>"));
    const ReportObject *m = findObject(t, QStringLiteral("M"));
    // A bracketed set becomes the OR of its flags.
    QCOMPARE(m->frame.sides, FrameSide::Left | FrameSide::Bottom);
    QCOMPARE(m->font.style, FontStyle::Bold | FontStyle::Underline);
    // A named colour such as clRed resolves to a number, and clNone becomes ColorNone.
    QCOMPARE(m->font.color, 0x0000FF);
    QCOMPARE(m->fillColor, ColorNone);
    // 12 × 96 / 72 = 16 pixels, stored as a negative height.
    QCOMPARE(m->font.height, -16); // 12 pt at 96 dpi
}

void TestReportTemplate::unknownEnumValueIsKeptVerbatim()
{
    const ReportTemplate t = ReadTemplate(wrap(
        "<TfrxMasterData Name=\"M\"><TfrxMemoView Name=\"X\" HAlign=\"haJustifyAll\"/></TfrxMasterData>"));
    const ReportObject *x = findObject(t, QStringLiteral("X"));
    // An unknown value falls back to Left in the model, while the raw text is kept in
    // extraAttributes and written back unchanged.
    QCOMPARE(x->hAlign, HAlign::Left);
    QCOMPARE(FindAttribute(x->extraAttributes, QStringLiteral("HAlign")), QStringLiteral("haJustifyAll"));
    QVERIFY(QString::fromUtf8(WriteTemplate(t)).contains(QStringLiteral("HAlign=\"haJustifyAll\"")));
}

void TestReportTemplate::decodesGbkTemplates()
{
    // The declaration says utf-8 but the bytes are GB18030; the text still decodes correctly, so
    // the reader does not go by the declaration alone.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"P\">"
                       "<TfrxReportTitle Name=\"T\"><TfrxMemoView Name=\"M\" Text=\"销售单\" "
                       "Font.Name=\"宋体\" ParentFont=\"False\"/>"
                       "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
    QStringEncoder gbk("GB18030");
    QVERIFY(gbk.isValid());
    const QByteArray bytes = gbk(xml);
    const ReportTemplate t = ReadTemplate(bytes);
    QCOMPARE(findObject(t, QStringLiteral("M"))->text, QStringLiteral("销售单"));
    QCOMPARE(findObject(t, QStringLiteral("M"))->font.name, QStringLiteral("宋体"));
}

void TestReportTemplate::saveAndLoadFile()
{
    QTemporaryDir dir;
    // A Chinese file name checks that non-ASCII paths work for both saving and loading.
    const QString path = dir.filePath(QStringLiteral("销售单.fr3"));
    ReportTemplate t = LoadTemplateFile(fixture(QStringLiteral("quorlin_stock_list.fr3")));
    // Changing the first object of the first band gives the save and load an edit to carry.
    t.pages[0].bands[0].objects[0].text = QStringLiteral("仓库汇总");
    SaveTemplateFile(t, path);
    const ReportTemplate back = LoadTemplateFile(path);
    QVERIFY(back == t);
    QCOMPARE(back.pages[0].bands[0].objects[0].text, QStringLiteral("仓库汇总"));

    try {
        // The missing nested folders are not created, and saving throws a ReportError.
        SaveTemplateFile(t, dir.filePath(QStringLiteral("no/such/dir/x.fr3")));
        QFAIL("saving into a missing folder must fail");
    } catch (const ReportError &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("无法保存模板文件")));
    }
}

void TestReportTemplate::newTemplateHasDesignerDefaults()
{
    const ReportTemplate t = ReportTemplate::createDefault();
    QCOMPARE(t.rootAttribute(QStringLiteral("ScriptLanguage")), QStringLiteral("PascalScript"));
    QCOMPARE(t.pages.size(), 1);
    const ReportPage &p = t.pages.first();
    QCOMPARE(p.paperSize, 9);
    QCOMPARE(p.paperWidth, 210.0);
    QCOMPARE(p.paperHeight, 297.0);
    QCOMPARE(p.orientation, PageOrientation::Portrait);
    // Only the sum of the four margins is fixed here.
    QCOMPARE(p.leftMargin + p.rightMargin + p.topMargin + p.bottomMargin, 40.0);
    QCOMPARE(p.font.name, QStringLiteral("Arial"));
    // A new template must survive a write and a read unchanged.
    QVERIFY(ReadTemplate(WriteTemplate(t)) == t);
}

void TestReportTemplate::malformedTemplatesGiveChineseErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的");
    // Content that is only white space counts as empty, not as malformed XML.
    QTest::newRow("blank") << QByteArray(" \n ") << QStringLiteral("文件是空的");
    // A declaration with no root element is reported as incomplete, just like a file cut off
    // inside an open page.
    QTest::newRow("declaration only")
        << QByteArray("<?xml version=\"1.0\"?>") << QStringLiteral("文件不完整");
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 binary") << QStringLiteral("XML 格式不正确");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\">")
                               << QStringLiteral("文件不完整");
    // The message names the root element actually found.
    QTest::newRow("wrong root") << QByteArray("<html><body/></html>")
                                << QStringLiteral("根元素应为 TfrxReport，文件中是“html”");
    // Attribute errors name the object, its class, the attribute and the bad value.
    QTest::newRow("bad number") << wrap("<TfrxMasterData Name=\"MasterData1\" Height=\"abc\"/>")
                                << QStringLiteral(
                                       "MasterData1（TfrxMasterData）的属性 Height 的值“abc”不是有效的数字");
    QTest::newRow("bad colour")
        << wrap("<TfrxPageHeader Name=\"P\"><TfrxMemoView Name=\"M\" Font.Color=\"red\"/></TfrxPageHeader>")
        << QStringLiteral("不是有效的颜色");
    QTest::newRow("bad frame set")
        << wrap(
               "<TfrxPageHeader Name=\"P\"><TfrxMemoView Name=\"M\" Frame.Typ=\"[ftAll]\"/></TfrxPageHeader>")
        << QStringLiteral("未知的取值“ftAll”");
    // Mismatched end tags count as a syntax error, not as truncation.
    QTest::newRow("mismatched tags") << QByteArray("<TfrxReport><TfrxReportPage></TfrxReport>")
                                     << QStringLiteral("XML 格式不正确");
    // Two hundred nested elements inside the root, never closed, must be reported as nested too
    // deeply rather than as an incomplete file.
    QByteArray deep("<TfrxReport>");
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    QTest::newRow("deep nesting") << deep << QStringLiteral("嵌套层次过深");
}

void TestReportTemplate::malformedTemplatesGiveChineseErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    try {
        // The file name passed here must appear in every error message.
        ReadTemplate(content, QStringLiteral("坏模板.fr3"));
        QFAIL("a malformed template must not be read");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("坏模板.fr3")), qPrintable(e.message()));
    }
}

void TestReportTemplate::missingFileIsAnError()
{
    QTemporaryDir dir;
    try {
        // Loading a file that does not exist throws instead of returning an empty template.
        LoadTemplateFile(dir.filePath(QStringLiteral("none.fr3")));
        QFAIL("a missing file must be reported");
    } catch (const ReportError &e) {
        QVERIFY(e.message().contains(QStringLiteral("不存在")));
    }
}

// The moc include after QTEST_MAIN is needed because the Q_OBJECT test class is declared in this
// .cpp file.
QTEST_MAIN(TestReportTemplate)
#include "tst_report_template.moc"
