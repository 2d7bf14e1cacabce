/*
 * Table-driven checks of the small text, path, date and value helpers, each as a _data function
 * that adds named rows and a test that fetches one row and compares the helper's result with it.
 * The caption rows show how single-byte and full-width characters are padded. The path rows show
 * when a file is shortened to its bare name. The surrogate rows show which UTF-16 units are
 * replaced. BindableValue is checked to give strings the same cleaning as WithoutLoneSurrogates
 * and to hand other values back equal.
 */
#include "data/text_helpers.h"

#include <QRegularExpression>
#include <QTest>

using namespace quorlin;

namespace {
// U+3000 is the full-width ideographic space, which the justified captions of two wide characters
// put between them.
const QString kWideSpace(QChar(0x3000));
}

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void justifyCaption_data();
    void justifyCaption();
    void captionForField_data();
    void captionForField();
    void relativeBookPath_data();
    void relativeBookPath();
    void fileBaseName_data();
    void fileBaseName();
    void firstDayOfMonth_data();
    void firstDayOfMonth();
    void fixedDecimalFormat_data();
    void fixedDecimalFormat();
    void newGuidText();
    void withoutLoneSurrogates_data();
    void withoutLoneSurrogates();
};

// From the rows, a single-byte caption shorter than seven characters is padded with ASCII spaces
// to seven, and so is a lone wide character. Two wide characters get two ideographic spaces
// between them, and three get one ASCII space between each. Four wide characters, seven or more
// single-byte ones, and any mix of the two are returned unchanged.
void TestTextHelpers::justifyCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("justified");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one letter") << QStringLiteral("A") << QStringLiteral("A      ");
    QTest::newRow("QQ") << QStringLiteral("QQ") << QStringLiteral("QQ     ");
    QTest::newRow("six letters") << QStringLiteral("E-mail") << QStringLiteral("E-mail ");
    QTest::newRow("seven letters unchanged") << QStringLiteral("Address") << QStringLiteral("Address");
    QTest::newRow("long single-byte unchanged")
        << QStringLiteral("Postal code") << QStringLiteral("Postal code");
    QTest::newRow("one Chinese") << QStringLiteral("名") << QStringLiteral("名      ");
    QTest::newRow("two Chinese") << QStringLiteral("名称")
                                 << QStringLiteral("名") + kWideSpace + kWideSpace + QStringLiteral("称");
    QTest::newRow("three Chinese") << QStringLiteral("联系人") << QStringLiteral("联 系 人");
    QTest::newRow("four Chinese unchanged") << QStringLiteral("联系电话") << QStringLiteral("联系电话");
    // Full-width brackets are handled like Chinese characters, so the pair is spread with two
    // ideographic spaces.
    QTest::newRow("full-width punctuation counts double")
        << QStringLiteral("（）") << QStringLiteral("（") + kWideSpace + kWideSpace + QStringLiteral("）");
    QTest::newRow("mixed unchanged") << QStringLiteral("QQ号") << QStringLiteral("QQ号");
    QTest::newRow("mixed two characters unchanged") << QStringLiteral("A名") << QStringLiteral("A名");
}

void TestTextHelpers::justifyCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, justified);
    QCOMPARE(JustifyCaption(caption), justified);
}

// The field is looked up in fields without regard to letter case. The caption at the same position
// is returned, justified as JustifyCaption does it. The result is empty when the field is absent
// or the captions list has no entry at that position.
void TestTextHelpers::captionForField_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");

    const QStringList fields{QStringLiteral("Name"), QStringLiteral("Tel"), QStringLiteral("QQ")};
    const QStringList captions{QStringLiteral("名称"), QStringLiteral("联系电话"), QStringLiteral("QQ")};
    QTest::newRow("exact name, justified")
        << fields << captions << QStringLiteral("Name")
        << QStringLiteral("名") + kWideSpace + kWideSpace + QStringLiteral("称");
    QTest::newRow("letter case ignored")
        << fields << captions << QStringLiteral("tEL") << QStringLiteral("联系电话");
    // QQ is two single-byte characters, so it comes back padded with five spaces to seven.
    QTest::newRow("last position") << fields << captions << QStringLiteral("qq") << QStringLiteral("QQ     ");
    QTest::newRow("absent") << fields << captions << QStringLiteral("Fax") << QString();
    // QQ sits at position two, but captions has only one entry, so there is nothing to return.
    QTest::newRow("no caption at that position")
        << fields << QStringList{QStringLiteral("名称")} << QStringLiteral("QQ") << QString();
    QTest::newRow("empty lists") << QStringList() << QStringList() << QStringLiteral("Name") << QString();
}

void TestTextHelpers::captionForField()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, captions);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QCOMPARE(CaptionForField(fields, captions, field), caption);
}

// A path is cut down to its file name only when the file lies directly in the data folder. The
// comparison keeps letter case, and a trailing slash on the folder is optional. Sub-folders,
// parent folders, other folders and bare names all come back unchanged.
void TestTextHelpers::relativeBookPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("result");

    const QString dat = QStringLiteral("/opt/quorlin/dat/");
    QTest::newRow("in the data folder")
        << QStringLiteral("/opt/quorlin/dat/Vexadb1.vds") << dat << QStringLiteral("Vexadb1.vds");
    QTest::newRow("data folder without trailing slash")
        << QStringLiteral("/opt/quorlin/dat/Vexadb1.vds") << QStringLiteral("/opt/quorlin/dat")
        << QStringLiteral("Vexadb1.vds");
    QTest::newRow("sub-folder keeps the full path")
        << QStringLiteral("/opt/quorlin/dat/old/Vexadb1.vds") << dat
        << QStringLiteral("/opt/quorlin/dat/old/Vexadb1.vds");
    QTest::newRow("other letter case keeps the full path")
        << QStringLiteral("/opt/Quorlin/dat/Vexadb1.vds") << dat
        << QStringLiteral("/opt/Quorlin/dat/Vexadb1.vds");
    QTest::newRow("other folder") << QStringLiteral("/home/li/books/2024.vds") << dat
                                  << QStringLiteral("/home/li/books/2024.vds");
    QTest::newRow("parent folder") << QStringLiteral("/opt/quorlin/Vexadb1.vds") << dat
                                   << QStringLiteral("/opt/quorlin/Vexadb1.vds");
    QTest::newRow("bare name stays") << QStringLiteral("Vexadb1.vds") << dat << QStringLiteral("Vexadb1.vds");
}

void TestTextHelpers::relativeBookPath()
{
    QFETCH(QString, file);
    QFETCH(QString, dataFolder);
    QFETCH(QString, result);
    QCOMPARE(RelativeBookPath(file, dataFolder), result);
}

// The base name is the file name without its last extension. It is empty when the file name itself
// has no dot, even if a folder in the path has one.
void TestTextHelpers::fileBaseName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("baseName");

    QTest::newRow("full path") << QStringLiteral("/opt/quorlin/dat/Vexadb1.vds") << QStringLiteral("Vexadb1");
    QTest::newRow("bare name") << QStringLiteral("账套.vds") << QStringLiteral("账套");
    QTest::newRow("only the last extension goes")
        << QStringLiteral("/b/2024.backup.vds") << QStringLiteral("2024.backup");
    QTest::newRow("no extension is empty") << QStringLiteral("/opt/quorlin/dat/Vexadb1") << QString();
    QTest::newRow("dot only in the folder") << QStringLiteral("/opt/v1.2/Vexadb1") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTextHelpers::fileBaseName()
{
    QFETCH(QString, file);
    QFETCH(QString, baseName);
    QCOMPARE(FileBaseName(file), baseName);
}

// An invalid date stays invalid instead of turning into some first day.
void TestTextHelpers::firstDayOfMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("first");

    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 1);
    QTest::newRow("already first") << QDate(2024, 1, 1) << QDate(2024, 1, 1);
    QTest::newRow("year end") << QDate(2023, 12, 31) << QDate(2023, 12, 1);
    QTest::newRow("invalid stays invalid") << QDate() << QDate();
}

void TestTextHelpers::firstDayOfMonth()
{
    QFETCH(QDate, date);
    QFETCH(QDate, first);
    QCOMPARE(FirstDayOfMonth(date), first);
}

// Each format is a printf pattern with a fixed number of decimals. For 1234.5678, zero decimals
// rounds to 1235, two rounds to 1234.57, and eight pads with zeros.
void TestTextHelpers::fixedDecimalFormat_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("written");

    QTest::newRow("none") << 0 << QStringLiteral("%.0f") << QStringLiteral("1235");
    QTest::newRow("two") << 2 << QStringLiteral("%.2f") << QStringLiteral("1234.57");
    QTest::newRow("eight") << 8 << QStringLiteral("%.8f") << QStringLiteral("1234.56780000");
}

void TestTextHelpers::fixedDecimalFormat()
{
    QFETCH(int, decimals);
    QFETCH(QString, format);
    QFETCH(QString, written);
    QCOMPARE(FixedDecimalFormat(decimals), format);
    // The format writes with a point whatever the locale.
    QCOMPARE(QString::asprintf(FixedDecimalFormat(decimals).toLatin1().constData(), 1234.5678), written);
}

// 38 characters: 32 upper-case hex digits, four hyphens and two braces, in the 8-4-4-4-12
// grouping.
void TestTextHelpers::newGuidText()
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = NewGuidText();
    const QString second = NewGuidText();
    QCOMPARE(first.size(), 38);
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(form.match(second).hasMatch(), qPrintable(second));
    // Two calls in a row must give different values.
    QVERIFY(first != second);
}

// A high surrogate followed by a low one is a pair and is kept. Any surrogate not in a pair
// becomes U+FFFD and the rest of the text stays. In "high, then a pair", the first high is
// followed by another high, so only it is replaced.
void TestTextHelpers::withoutLoneSurrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QChar bad(QChar::ReplacementCharacter);
    const QString pair = QString(high) + low; // 😀
    QTest::newRow("plain") << QStringLiteral("男士T恤") << QStringLiteral("男士T恤");
    QTest::newRow("a pair is kept") << QStringLiteral("a") + pair + QStringLiteral("b")
                                    << QStringLiteral("a") + pair + QStringLiteral("b");
    QTest::newRow("high before a letter")
        << QString(high) + QStringLiteral("字") << QString(bad) + QStringLiteral("字");
    QTest::newRow("high at the end") << QStringLiteral("孤") + high << QStringLiteral("孤") + bad;
    QTest::newRow("low alone") << QString(low) + QStringLiteral("x") << QString(bad) + QStringLiteral("x");
    QTest::newRow("high, then a pair") << QString(high) + pair << QString(bad) + pair;
    QTest::newRow("pair, then a low") << pair + low << pair + bad;
    QTest::newRow("empty") << QString() << QString();
}

void TestTextHelpers::withoutLoneSurrogates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WithoutLoneSurrogates(text), expected);
    // BindableValue cleans string values the same way, and a non-string such as 42 comes back
    // equal.
    QCOMPARE(BindableValue(text).toString(), expected);
    QCOMPARE(BindableValue(42), QVariant(42));
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
