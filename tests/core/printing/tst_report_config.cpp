// The print-kind list sys/report.json and the rules around it: the default kinds, reading (encodings,
// key order, broken files) and writing (UTF-16LE with a mark, indented, Chinese unescaped), what a
// template menu offers, and the list edits of the configuration window (copy and rename names and
// files, moving entries).
#include "printing/report_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;

// Lets addColumn and QFETCH carry an optional config, so the "none" rows can say that reading
// fails.
Q_DECLARE_METATYPE(std::optional<ReportConfig>)

namespace {

QByteArray utf16le(const QString &text, bool bom = true)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The optional FF FE mark is put in front of the UTF-16LE code units. Leaving it out tests
    // detection without a mark.
    return (bom ? QByteArray("\xFF\xFE", 2) : QByteArray()) + QByteArray(encoder.encode(text));
}

QByteArray utf16be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    // The big-endian form always carries its mark.
    return QByteArray("\xFE\xFF", 2) + QByteArray(encoder.encode(text));
}

ReportConfig configOf(const QList<PrintKind> &kinds)
{
    ReportConfig c;
    c.kinds = kinds;
    return c;
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folder first. A failing QVERIFY here returns only from this helper; it
    // marks the test failed, but the caller goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString readFileText(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty string, so content comparisons fail instead of crashing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The sales kind is listed first although its key sorts after the depot kind's. A reader that
// sorted keys, as QJsonObject does, would fail the file-order rows.
const QString TwoKinds = QStringLiteral(
    "{\"filepath\":{\"销售单据汇总\":[\"salebill.fr3\",\"月报.fr3\"],\"仓库汇总\":[\"depot.fr3\"]}}");

} // namespace

// Each slot builds its own temporary folders, so no slot depends on another's files.
class TestReportConfig : public QObject
{
    Q_OBJECT

private slots:
    void defaultsListTheSixteenKinds()
    {
        const ReportConfig d = ReportConfig::defaults();
        // Sixteen kinds, each with exactly one file, in this order.
        QCOMPARE(d.kinds.size(), 16);
        const QStringList names = {
            "仓库汇总",         "商品汇总",         "销售单据打印",     "销售单据汇总",
            "销售商品汇总",     "销售退货单据打印", "销售退货单据汇总", "销售退货商品汇总",
            "采购单据打印",     "采购单据汇总",     "采购商品汇总",     "采购退货单据打印",
            "采购退货单据汇总", "采购退货商品汇总", "客户汇总",         "供应商汇总"};
        const QStringList files = {
            "depot.fr3",         "product.fr3",       "sale.fr3",         "salebill.fr3",
            "saleprod.fr3",      "saleback.fr3",      "salebillback.fr3", "saleprodback.fr3",
            "stock.fr3",         "stockbill.fr3",     "stockprod.fr3",    "stockback.fr3",
            "stockbillback.fr3", "stockprodback.fr3", "client.fr3",       "provide.fr3"};
        QCOMPARE(d.kindNames(), names);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(d.kinds.at(i).templates, QStringList{files.at(i)});
            // The lookup by name must agree with the list for every default.
            QCOMPARE(ReportConfig::defaultTemplate(names.at(i)), files.at(i));
        }
        // An unknown kind name has no default file.
        QCOMPARE(ReportConfig::defaultTemplate(QStringLiteral("别的")), QString());
        QCOMPARE(QString::fromUtf8(printkind::StockBackProductSummary), QStringLiteral("采购退货商品汇总"));
    }

    void writtenFileIsIndentedUtf16WithMark()
    {
        ReportConfig c = configOf(
            {{QStringLiteral("仓库汇总"), {QStringLiteral("depot.fr3"), QStringLiteral("库存\"A\".fr3")}},
             {QStringLiteral("空"), {}}});
        const QByteArray bytes = c.toFileContent();
        // The file must start with the UTF-16LE mark, and the rest must decode without error to
        // the same text toJsonText gives.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decoder(QStringConverter::Utf16LE);
        const QString text = decoder.decode(bytes.mid(2));
        QVERIFY(!decoder.hasError());
        QCOMPARE(text, c.toJsonText());
        QVERIFY(text.contains(QStringLiteral("\"仓库汇总\": [")));
        QVERIFY(!text.contains(QStringLiteral("\\u")));
        // File entries sit on their own lines with CRLF line ends and a twelve-space indent, while
        // an empty list stays inline as [].
        QVERIFY(text.contains(QStringLiteral("\r\n            \"depot.fr3\",\r\n")));
        QVERIFY(text.contains(QStringLiteral("\"空\": []")));
        // A quote inside a name is written with a backslash escape.
        QVERIFY(text.contains(QStringLiteral("\"库存\\\"A\\\".fr3\"")));
        // Any JSON reader takes it, and it reads back the same, kinds in their order.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.object().value(QStringLiteral("filepath")).isObject());
        // Reading the bytes back gives an equal config with kinds in their order. The same holds
        // for the defaults and for an empty config.
        QCOMPARE(ReportConfig::fromFileContent(bytes), std::optional<ReportConfig>(c));
        QCOMPARE(ReportConfig::fromFileContent(ReportConfig::defaults().toFileContent()),
                 std::optional<ReportConfig>(ReportConfig::defaults()));
        QCOMPARE(ReportConfig::fromFileContent(ReportConfig().toFileContent()),
                 std::optional<ReportConfig>(ReportConfig()));
    }

    void namesWithoutAUtf16FormReadBackAfterSaving_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row holds escapes that are not valid UTF-16 on their own, or characters that need
        // escaping, and all must still be accepted on reading.
        QTest::newRow("lone low surrogate") << QByteArray(R"({"filepath":{"仓库汇总":["\ude42.fr3"]}})");
        QTest::newRow("lone high surrogate at the end")
            << QByteArray(R"({"filepath":{"仓库\ud83d":["a.fr3"]}})");
        QTest::newRow("high surrogate before a letter")
            << QByteArray(R"({"filepath":{"仓库汇总":["\ud83dx.fr3"]}})");
        QTest::newRow("a pair stays one character")
            << QByteArray(R"({"filepath":{"仓库汇总":["\ud83d\ude00.fr3"]}})");
        QTest::newRow("byte-order mark inside a name")
            << QByteArray(R"({"filepath":{"仓库汇总":["\ufeffa.fr3"]}})");
        QTest::newRow("control characters")
            << QByteArray(R"({"filepath":{"仓库汇总":["a\u0000\u001f.fr3"]}})");
    }

    void namesWithoutAUtf16FormReadBackAfterSaving()
    {
        // What the configuration window saves must read back the same, or the next start falls back to the
        // default kinds and the user's menus are gone.
        QFETCH(QByteArray, content);
        const std::optional<ReportConfig> read = ReportConfig::fromFileContent(content);
        QVERIFY(read);
        // Saving and reading again must give a config equal to the first read.
        QCOMPARE(ReportConfig::fromFileContent(read->toFileContent()), read);
    }

    void readsFileContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<ReportConfig>>("expected");
        const std::optional<ReportConfig> two = configOf(
            {{QStringLiteral("销售单据汇总"), {QStringLiteral("salebill.fr3"), QStringLiteral("月报.fr3")}},
             {QStringLiteral("仓库汇总"), {QStringLiteral("depot.fr3")}}});
        const std::optional<ReportConfig> none;
        // Every encoding row must yield the same two kinds, sales first.
        QTest::newRow("utf-16le with mark, file order kept") << utf16le(TwoKinds) << two;
        QTest::newRow("utf-16le without mark") << utf16le(TwoKinds, false) << two;
        QTest::newRow("utf-16be with mark") << utf16be(TwoKinds) << two;
        QTest::newRow("utf-8") << TwoKinds.toUtf8() << two;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + TwoKinds.toUtf8() << two;
        // The "version" member holds a brace inside a string, so the reader must skip other
        // members by JSON rules and still find filepath.
        QTest::newRow("escaped names, other members, blanks")
            << QByteArray("{ \"version\" : [1, {\"a\": \"}\"}],\n \"filepath\" : {\n  "
                          "\"\\u9500\\u552e\\u5355\\u636e\\u6c47\\u603b\" :"
                          " [ \"salebill.fr3\" , \"\\u6708\\u62a5.fr3\" ] ,\n  "
                          "\"\\u4ed3\\u5e93\\u6c47\\u603b\": [\"depot.fr3\"] } }")
            << two;
        // An empty filepath object reads as an empty config, not as a failure.
        QTest::newRow("no kinds") << QByteArray("{\"filepath\":{}}")
                                  << std::optional<ReportConfig>(ReportConfig());
        QTest::newRow("empty list") << QByteArray("{\"filepath\":{\"x\":[]}}")
                                    << std::optional<ReportConfig>(configOf({{QStringLiteral("x"), {}}}));
        QTest::newRow("empty file") << QByteArray() << none;
        QTest::newRow("not json") << QByteArray("filepath=depot.fr3") << none;
        QTest::newRow("truncated") << TwoKinds.left(40).toUtf8() << none;
        QTest::newRow("root is an array") << QByteArray("[{\"filepath\":{}}]") << none;
        QTest::newRow("no filepath") << QByteArray("{\"paths\":{\"x\":[\"a.fr3\"]}}") << none;
        QTest::newRow("filepath not an object") << QByteArray("{\"filepath\":[\"a.fr3\"]}") << none;
        QTest::newRow("kind not an array") << QByteArray("{\"filepath\":{\"x\":\"a.fr3\"}}") << none;
        QTest::newRow("entry not a text") << QByteArray("{\"filepath\":{\"x\":[\"a.fr3\",3]}}") << none;
        // An invalid UTF-8 sequence in a key rejects the whole file.
        QTest::newRow("bad utf-8") << QByteArray("{\"filepath\":{\"\xC3\x28\":[]}}") << none;
    }

    void readsFileContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(std::optional<ReportConfig>, expected);
        const std::optional<ReportConfig> read = ReportConfig::fromFileContent(content);
        // Only success and the kinds are compared.
        QCOMPARE(read.has_value(), expected.has_value());
        if (read)
            QCOMPARE(read->kinds, expected->kinds);
    }

    void loadsAndSavesTheFile()
    {
        QTemporaryDir dir;
        const QString appDir = dir.path() + QLatin1Char('/');
        const QString path = ReportConfigPath(appDir);
        // The app folder path ends with a slash, and both helpers append their relative part to
        // it.
        QCOMPARE(path, appDir + QStringLiteral("sys/report.json"));
        QCOMPARE(ReportTemplateDir(appDir), appDir + QStringLiteral("report/"));

        LoadedReportConfig loaded = LoadReportConfig(path);
        QCOMPARE(loaded.status, ReportConfigStatus::Missing);
        // A missing file reports Missing and hands back the defaults.
        QCOMPARE(loaded.config, ReportConfig::defaults());

        // The folder is made when it is missing.
        ReportConfig c = configOf(
            {{QStringLiteral("客户汇总"), {QStringLiteral("client.fr3"), QStringLiteral("名片.fr3")}}});
        QString error;
        QVERIFY2(SaveReportConfig(c, path, &error), qPrintable(error));
        loaded = LoadReportConfig(path);
        QCOMPARE(loaded.status, ReportConfigStatus::Loaded);
        QCOMPARE(loaded.config, c);

        writeFile(path, "{\"filepath\":");
        loaded = LoadReportConfig(path);
        QCOMPARE(loaded.status, ReportConfigStatus::Unreadable);
        // A broken file reports Unreadable and also falls back to the defaults.
        QCOMPARE(loaded.config, ReportConfig::defaults());

        // A folder in the file's place cannot be written.
        const QString blocked = appDir + QStringLiteral("blocked/report.json");
        QDir().mkpath(blocked);
        QVERIFY(!SaveReportConfig(c, blocked, &error));
        QVERIFY(error.contains(QStringLiteral("不能保存打印配置文件")));
    }

    void addsMissingDefaultKinds()
    {
        ReportConfig c = configOf(
            {{QStringLiteral("客户汇总"), {}}, {QStringLiteral("自定义"), {QStringLiteral("x.fr3")}}});
        // All sixteen defaults except the one already present are added, 15 in all. They are
        // appended after the existing kinds, so the custom kind stays at index 1 and the present
        // kind keeps its empty list.
        QCOMPARE(c.addMissingDefaultKinds(), 15);
        QCOMPARE(c.kinds.size(), 17);
        QCOMPARE(c.kinds.at(0), (PrintKind{QStringLiteral("客户汇总"), {}}));
        QCOMPARE(c.kinds.at(1).name, QStringLiteral("自定义"));
        QCOMPARE(c.kinds.at(2), (PrintKind{QStringLiteral("仓库汇总"), {QStringLiteral("depot.fr3")}}));
        // A second call finds nothing missing.
        QCOMPARE(c.addMissingDefaultKinds(), 0);
    }

    void readsOneKindForAMenu()
    {
        const QByteArray content("{\"filepath\":{\"a\":[\"x.fr3\",\"y\"],\"b\":3,\"c\":[]}}");
        // Only the named kind is read. The other kinds are not checked, so "b" holding a number
        // does not stop reading "a".
        QCOMPARE(ReadTemplateEntries(content, QStringLiteral("a")),
                 std::optional<QStringList>(QStringList{"x.fr3", "y"}));
        // An empty list reads as an empty list, not as a failure.
        QCOMPARE(ReadTemplateEntries(content, QStringLiteral("c")),
                 std::optional<QStringList>(QStringList()));
        // A kind that is not an array, a kind that is absent and a broken file all read as
        // nothing.
        QVERIFY(!ReadTemplateEntries(content, QStringLiteral("b")));
        QVERIFY(!ReadTemplateEntries(content, QStringLiteral("d")));
        QVERIFY(!ReadTemplateEntries("{", QStringLiteral("a")));
        QCOMPARE(ReadTemplateEntries(utf16le(TwoKinds), QStringLiteral("仓库汇总")),
                 std::optional<QStringList>(QStringList{"depot.fr3"}));
    }

    void captionsOfEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        // The caption is the part after the last slash or backslash, minus its last extension. A
        // name without a point, or one that is only an extension, gives an empty caption.
        QTest::newRow("plain") << "depot.fr3"
                               << "depot";
        QTest::newRow("chinese") << "月报.fr3"
                                 << "月报";
        QTest::newRow("two points") << "a.b.fr3"
                                    << "a.b";
        QTest::newRow("other extension") << "depot.txt"
                                         << "depot";
        QTest::newRow("no extension") << "depot"
                                      << "";
        QTest::newRow("only extension") << ".fr3"
                                        << "";
        QTest::newRow("windows folder") << "C:\\报表\\sale.fr3"
                                        << "sale";
        QTest::newRow("unix folder") << "/tmp/x.y/sale.fr3"
                                     << "sale";
        QTest::newRow("folder with point, name without") << "x.y/sale"
                                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void captionsOfEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QCOMPARE(TemplateCaption(entry), caption);
    }

    void plansTemplateMenus()
    {
        QTemporaryDir dir;
        const QString appDir = dir.path() + QLatin1Char('/');
        const QString kind = QStringLiteral("仓库汇总");
        TemplateMenuPlan plan = PlanTemplateMenu(appDir, kind);
        // With no file the outcome is ConfigMissing and the menu is empty.
        QCOMPARE(plan.outcome, TemplateMenuPlan::Outcome::ConfigMissing);
        QVERIFY(plan.items.isEmpty());

        writeFile(ReportConfigPath(appDir), "not json");
        QCOMPARE(PlanTemplateMenu(appDir, kind).outcome, TemplateMenuPlan::Outcome::Unreadable);

        ReportConfig c = configOf({{kind,
                                    {QStringLiteral("depot.fr3"), QStringLiteral("库存.盘点.fr3"),
                                     QStringLiteral("无扩展名"), QStringLiteral("D:\\外面\\外部.fr3")}},
                                   {QStringLiteral("客户汇总"), {}}});
        QVERIFY(SaveReportConfig(c, ReportConfigPath(appDir)));
        plan = PlanTemplateMenu(appDir, kind);
        QCOMPARE(plan.outcome, TemplateMenuPlan::Outcome::Items);
        const QString r = appDir + QStringLiteral("report/");
        // Each path is built from the caption plus ".fr3" under report/, not from the entry. A
        // folder in the entry is dropped, and the entry without an extension gives an empty
        // caption and the path report/.fr3.
        const QList<TemplateMenuItem> expected = {
            {QStringLiteral("depot"), r + QStringLiteral("depot.fr3")},
            {QStringLiteral("库存.盘点"), r + QStringLiteral("库存.盘点.fr3")},
            {QString(), r + QStringLiteral(".fr3")},
            {QStringLiteral("外部"), r + QStringLiteral("外部.fr3")},
        };
        QCOMPARE(plan.items, expected);
        plan = PlanTemplateMenu(appDir, QStringLiteral("客户汇总"));
        QCOMPARE(plan.outcome, TemplateMenuPlan::Outcome::Items);
        // A listed kind with no files plans an empty menu, which is not an error.
        QVERIFY(plan.items.isEmpty());
        // A kind the file does not list cannot be read.
        QCOMPARE(PlanTemplateMenu(appDir, QStringLiteral("商品汇总")).outcome,
                 TemplateMenuPlan::Outcome::Unreadable);
    }

    void namesOfCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        // "_copy" goes in before the first point, or at the end when there is none. A leading
        // point gets it in front.
        QTest::newRow("plain") << "depot.fr3"
                               << "depot_copy.fr3";
        QTest::newRow("split at the first point") << "a.b.fr3"
                                                  << "a_copy.b.fr3";
        QTest::newRow("copy of a copy") << "depot_copy.fr3"
                                        << "depot_copy_copy.fr3";
        QTest::newRow("chinese") << "销售单.fr3"
                                 << "销售单_copy.fr3";
        QTest::newRow("no point") << "depot"
                                  << "depot_copy";
        QTest::newRow("leading point") << ".fr3"
                                       << "_copy.fr3";
    }

    void namesOfCopies()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        QCOMPARE(CopyTemplateName(name), copy);
    }

    void copiesTemplateFiles()
    {
        QTemporaryDir dir;
        const QString r = dir.path() + QStringLiteral("/report/");
        writeFile(r + QStringLiteral("depot.fr3"), "<TfrxReport/>");
        TemplateFileChange change = CopyTemplateFile(r, QStringLiteral("depot.fr3"));
        // The copy sits beside the source, named by CopyTemplateName, with the same bytes.
        QCOMPARE(change.result, TemplateFileResult::Done);
        QCOMPARE(change.newName, QStringLiteral("depot_copy.fr3"));
        QCOMPARE(readFileText(r + QStringLiteral("depot_copy.fr3")), QStringLiteral("<TfrxReport/>"));
        // A second copy would overwrite the first: refused, the first copy unchanged.
        writeFile(r + QStringLiteral("depot_copy.fr3"), "edited");
        change = CopyTemplateFile(r, QStringLiteral("depot.fr3"));
        QCOMPARE(change.result, TemplateFileResult::Failed);
        QCOMPARE(readFileText(r + QStringLiteral("depot_copy.fr3")), QStringLiteral("edited"));
        // A missing source and an empty name both report SourceMissing.
        QCOMPARE(CopyTemplateFile(r, QStringLiteral("gone.fr3")).result, TemplateFileResult::SourceMissing);
        QCOMPARE(CopyTemplateFile(r, QString()).result, TemplateFileResult::SourceMissing);
        QVERIFY(TemplateFileExists(r, QStringLiteral("depot.fr3")));
        QVERIFY(!TemplateFileExists(r, QString()));
    }

    void renamesTemplateFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("newBase");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("newName");
        // The new name is the new base plus the source's last extension, so "a.b.fr3" renamed to
        // "c" gives "c.fr3". An existing target, or a slash or backslash in the base, fails with
        // an empty new name.
        const int done = int(TemplateFileResult::Done);
        const int failed = int(TemplateFileResult::Failed);
        QTest::newRow("plain") << "depot.fr3"
                               << "仓库月报" << done << "仓库月报.fr3";
        QTest::newRow("keeps the last extension") << "a.b.fr3"
                                                  << "c" << done << "c.fr3";
        QTest::newRow("new name with a point") << "depot.fr3"
                                               << "v2.1" << done << "v2.1.fr3";
        QTest::newRow("same name") << "depot.fr3"
                                   << "depot" << done << "depot.fr3";
        QTest::newRow("target exists") << "depot.fr3"
                                       << "taken" << failed << "";
        QTest::newRow("folder in the name") << "depot.fr3"
                                            << "../depot" << failed << "";
        QTest::newRow("windows folder") << "depot.fr3"
                                        << "x\\y" << failed << "";
        QTest::newRow("missing source") << "gone.fr3"
                                        << "x" << int(TemplateFileResult::SourceMissing) << "";
    }

    void renamesTemplateFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, newBase);
        QFETCH(int, result);
        QFETCH(QString, newName);
        // A fresh folder per row holds the same three files, so earlier rows cannot leave renamed
        // files behind.
        QTemporaryDir dir;
        const QString r = dir.path() + QStringLiteral("/report/");
        writeFile(r + QStringLiteral("depot.fr3"), "depot");
        writeFile(r + QStringLiteral("a.b.fr3"), "ab");
        writeFile(r + QStringLiteral("taken.fr3"), "taken");
        const QString before = readFileText(r + name);
        const TemplateFileChange change = RenameTemplateFile(r, name, newBase);
        QCOMPARE(int(change.result), result);
        QCOMPARE(change.newName, newName);
        if (change.result == TemplateFileResult::Done) {
            QCOMPARE(readFileText(r + newName), before);
            // The old name is gone unless the name did not change.
            QCOMPARE(QFile::exists(r + name), newName == name);
        } else if (change.result == TemplateFileResult::Failed) {
            QCOMPARE(readFileText(r + name), before);
            // A failed rename leaves both the source and the taken target as they were.
            QCOMPARE(readFileText(r + QStringLiteral("taken.fr3")), QStringLiteral("taken"));
        }
        QCOMPARE(TemplateNameWithoutExtension(QStringLiteral("a.b.fr3")), QStringLiteral("a.b"));
        // Unlike TemplateCaption, a name without a point comes back unchanged.
        QCOMPARE(TemplateNameWithoutExtension(QStringLiteral("noext")), QStringLiteral("noext"));
    }

    void movesEntries_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<bool>("moved");
        // Each selected entry swaps with its neighbour. For example, down from {3,1} turns abcde
        // into acbed and moves the selection to {2,4}. If any selected entry is already at the
        // edge in that direction, nothing moves. Indices outside the list are dropped, so {7,4,-1}
        // up acts on 4 alone, and the selection comes back sorted.
        QTest::newRow("one up") << QList<int>{2} << true << "acbde" << QList<int>{1} << true;
        QTest::newRow("one down") << QList<int>{2} << false << "abdce" << QList<int>{3} << true;
        QTest::newRow("block up") << QList<int>{2, 3} << true << "acdbe" << QList<int>{1, 2} << true;
        QTest::newRow("scattered down, any order")
            << QList<int>{3, 1} << false << "acbed" << QList<int>{2, 4} << true;
        QTest::newRow("first selected: nothing up")
            << QList<int>{0, 3} << true << "abcde" << QList<int>{0, 3} << false;
        QTest::newRow("last selected: nothing down")
            << QList<int>{1, 4} << false << "abcde" << QList<int>{1, 4} << false;
        QTest::newRow("first can go down") << QList<int>{0} << false << "bacde" << QList<int>{1} << true;
        QTest::newRow("nothing selected") << QList<int>{} << true << "abcde" << QList<int>{} << false;
        QTest::newRow("out of range ignored")
            << QList<int>{7, 4, -1} << true << "abced" << QList<int>{3} << true;
    }

    void movesEntries()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, up);
        QFETCH(QString, order);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(bool, moved);
        const QStringList entries = {"a", "b", "c", "d", "e"};
        const MovedEntries m = MoveTemplateEntries(entries, selected, up);
        // The entries are joined into one string so the order compares as text, e.g. "acbde".
        QCOMPARE(m.entries.join(QString()), order);
        QCOMPARE(m.selected, selectedAfter);
        QCOMPARE(m.moved, moved);
    }
};

QTEST_GUILESS_MAIN(TestReportConfig)
#include "tst_report_config.moc"
