/*
 * Reads, writes and edits the print configuration, a JSON object mapping each print kind to its
 * template file names, and copies, renames and reorders template files and entries. Loading
 * decodes the bytes by byte-order mark and parses them with QJsonDocument. It then re-scans the
 * raw text with KeyOrderScanner to recover the file's key order, which QJsonObject loses. Saving
 * serialises by hand through jsonString, so indentation, CRLF line ends and unescaped non-ASCII
 * text stay fixed, and writes UTF-16LE with a mark through QSaveFile. The menu helpers read the
 * file afresh on each call rather than using a loaded ReportConfig.
 */
#include "report_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace quorlin {

namespace {

// The parser, the key-order scanner and the writer all use this one key, so they agree on the
// member they look at.
const QString FilePathKey = QStringLiteral("filepath");

// Plain character pointers keep the table constexpr. The names are turned into QString with
// fromUtf8 wherever they are used.
struct DefaultKind
{
    const char *kind;
    const char *file;
};

// The kinds in the order a fresh installation lists them.
constexpr DefaultKind DefaultKinds[] = {
    {printkind::DepotSummary, "depot.fr3"},
    {printkind::ProductSummary, "product.fr3"},
    {printkind::SaleBill, "sale.fr3"},
    {printkind::SaleBillSummary, "salebill.fr3"},
    {printkind::SaleProductSummary, "saleprod.fr3"},
    {printkind::SaleBackBill, "saleback.fr3"},
    {printkind::SaleBackBillSummary, "salebillback.fr3"},
    {printkind::SaleBackProductSummary, "saleprodback.fr3"},
    {printkind::StockBill, "stock.fr3"},
    {printkind::StockBillSummary, "stockbill.fr3"},
    {printkind::StockProductSummary, "stockprod.fr3"},
    {printkind::StockBackBill, "stockback.fr3"},
    {printkind::StockBackBillSummary, "stockbillback.fr3"},
    {printkind::StockBackProductSummary, "stockprodback.fr3"},
    {printkind::ClientSummary, "client.fr3"},
    {printkind::ProvideSummary, "provide.fr3"},
};

// The file's text: UTF-16 by its byte-order mark (what we write), else UTF-8 (a hand-edited file),
// with or without a mark. Nothing when the bytes are not valid in that encoding.
std::optional<QString> decodeContent(const QByteArray &content)
{
    // The defaults cover plain UTF-8 without a mark: no prefix is skipped.
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (content.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (content.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else if (content.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (content.size() >= 2 && content.at(0) != 0 && content.at(1) == 0) {
        encoding = QStringConverter::Utf16LE; // UTF-16 without its mark: ASCII "{" then a zero byte
    }
    QStringDecoder decoder(encoding);
    // A prefix is only skipped when startsWith matched it, so the slice never starts past the end.
    QString text = decoder.decode(QByteArrayView(content).sliced(skip));
    // An invalid sequence sets the decoder's error flag. The content is then rejected rather than
    // parsed with replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The keys of JSON objects in the order they are written: QJsonObject sorts its keys, but the kinds
// are shown in the order of the file. Runs on text that QJsonDocument has accepted already, so it only
// needs to find its way, not to validate; it still never reads past the end.
class KeyOrderScanner
{
public:
    explicit KeyOrderScanner(const QString &text) : m_text(text) {}

    // The keys of the object that is the value of `key` in the top-level object, in file order.
    QStringList keysOfMember(const QString &key)
    {
        // Resetting the position lets one scanner answer several keys.
        m_pos = 0;
        skipSpace();
        QStringList found;
        // A text whose top level is not an object gives an empty list, and fromFileContent then
        // falls back to the parsed object's order.
        if (peek() != u'{')
            return found;
        forEachMember([&](const QString &name) {
            // A member named `key` whose value is not an object is skipped like any other.
            if (name == key && peek() == u'{') {
                found.clear(); // a repeated key: the last one counts, as in QJsonObject
                forEachMember([&](const QString &inner) {
                    found.append(inner);
                    skipValue();
                });
            } else {
                skipValue();
            }
        });
        return found;
    }

private:
    // Past the end this returns a null QChar, which matches none of the characters tested, so
    // every loop stops there.
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // At "{": calls `member` with each key, positioned at its value; the callback consumes the value.
    template <typename F> void forEachMember(F &&member)
    {
        ++m_pos; // {
        skipSpace();
        while (m_pos < m_text.size() && peek() != u'}') {
            const QString name = readString();
            skipSpace();
            if (peek() == u':')
                ++m_pos;
            skipSpace();
            // If the callback consumed nothing, the value is skipped here, so a callback that
            // ignores its value cannot stall the loop.
            const qsizetype before = m_pos;
            member(name);
            if (m_pos == before)
                skipValue();
            skipSpace();
            if (peek() == u',')
                ++m_pos;
            else if (peek() != u'}')
                return; // not JSON after all: stop quietly
            skipSpace();
        }
        // At the end of the text this moves one past the size; peek and the loops test against the
        // size, so that reads as the end.
        ++m_pos; // }
    }

    QString readString()
    {
        QString out;
        // At a non-quote the scanner still advances one character and returns an empty name, so a
        // malformed key cannot loop forever.
        if (peek() != u'"') {
            ++m_pos;
            return out;
        }
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                break;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // The character after a backslash picks the replacement; '"', '\\' and '/' fall to the
            // default and are kept as they are.
            const QChar e = peek();
            ++m_pos;
            switch (e.unicode()) {
            case 'b':
                out.append(u'\b');
                break;
            case 'f':
                out.append(u'\f');
                break;
            case 'n':
                out.append(u'\n');
                break;
            case 'r':
                out.append(u'\r');
                break;
            case 't':
                out.append(u'\t');
                break;
            case 'u': {
                bool ok = false;
                const ushort code = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                m_pos += 4;
                if (ok)
                    out.append(QChar(code));
                break;
            }
            default:
                out.append(e);
                break;
            }
        }
        return out;
    }

    // Strings, objects and arrays are followed structurally. Anything else (number, true, false,
    // null) runs to whitespace, a comma or a closing bracket.
    void skipValue()
    {
        skipSpace();
        const QChar c = peek();
        if (c == u'"') {
            readString();
        } else if (c == u'{') {
            forEachMember([this](const QString &) { skipValue(); });
        } else if (c == u'[') {
            ++m_pos;
            skipSpace();
            while (m_pos < m_text.size() && peek() != u']') {
                const qsizetype before = m_pos;
                skipValue();
                skipSpace();
                if (peek() == u',')
                    ++m_pos;
                else if (peek() != u']' || m_pos == before)
                    return;
                skipSpace();
            }
            ++m_pos;
        } else {
            while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace() && peek() != u',' && peek() != u'}' &&
                   peek() != u']')
                ++m_pos;
        }
    }

    // A reference, not a copy: the text must outlive the scanner, which fromFileContent ensures by
    // using it within one expression on file->text.
    const QString &m_text;
    qsizetype m_pos = 0;
};

// The "filepath" object of the file, and the file's text.
struct ParsedFile
{
    // Kept so KeyOrderScanner can recover the order of the kinds.
    QString text;
    QJsonObject filePaths;
};

std::optional<ParsedFile> parseFile(const QByteArray &content)
{
    const std::optional<QString> text = decodeContent(content);
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    // fromJson takes bytes, so the decoded text is re-encoded as UTF-8 whatever the file's own
    // encoding was.
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue paths = doc.object().value(FilePathKey);
    if (!paths.isObject())
        return std::nullopt;
    return ParsedFile{*text, paths.toObject()};
}

// All or nothing: one non-string element rejects the whole array, while an empty array gives an
// empty list.
std::optional<QStringList> textArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        out.append(v.toString());
    }
    return out;
}

// Quotes and escapes one string for the writer, e.g. a"b becomes "a\"b".
QString jsonString(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out.append(u'"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A surrogate without its partner (a "\udc00" in a hand-edited file) has no UTF-16 form: written
        // as it is, it would make the whole file unreadable, so it is written as its escape. So is a
        // byte-order mark inside a text, which a reader may take for the file's own and drop.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            // A valid pair is copied as it is, so characters beyond the basic plane stay unescaped
            // like the rest of the non-ASCII text.
            out.append(c).append(s.at(++i));
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFEFF) {
            out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            continue;
        }
        switch (c.unicode()) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\b':
            out.append(QLatin1String("\\b"));
            break;
        case '\f':
            out.append(QLatin1String("\\f"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
    return out;
}

bool hasFolderSeparator(const QString &name)
{
    return name.contains(u'/') || name.contains(u'\\');
}

} // namespace

ReportConfig ReportConfig::defaults()
{
    ReportConfig config;
    // Each kind gets a one-element template list.
    for (const DefaultKind &k : DefaultKinds)
        config.kinds.append({QString::fromUtf8(k.kind), {QString::fromUtf8(k.file)}});
    return config;
}

QString ReportConfig::defaultTemplate(const QString &kind)
{
    for (const DefaultKind &k : DefaultKinds)
        if (kind == QString::fromUtf8(k.kind))
            return QString::fromUtf8(k.file);
    return {};
}

std::optional<ReportConfig> ReportConfig::fromFileContent(const QByteArray &content)
{
    const std::optional<ParsedFile> file = parseFile(content);
    if (!file)
        return std::nullopt;
    // The scanner gives the file's order, since the QJsonObject iteration order is sorted.
    QStringList order = KeyOrderScanner(file->text).keysOfMember(FilePathKey);
    // Whatever the scanner may have missed still comes, in the reader's order.
    for (auto it = file->filePaths.begin(); it != file->filePaths.end(); ++it)
        if (!order.contains(it.key()))
            order.append(it.key());
    ReportConfig config;
    QSet<QString> seen;
    for (const QString &kind : std::as_const(order)) {
        // Skips a name that appears twice in the order and any name the parsed object does not
        // hold, so each kind is added once.
        if (seen.contains(kind) || !file->filePaths.contains(kind))
            continue;
        seen.insert(kind);
        const std::optional<QStringList> templates = textArray(file->filePaths.value(kind));
        // One kind with a bad value rejects the whole file, whereas ReadTemplateEntries validates
        // only the kind it is asked for.
        if (!templates)
            return std::nullopt;
        config.kinds.append({kind, *templates});
    }
    return config;
}

QString ReportConfig::toJsonText() const
{
    // Lines end in CRLF, and each nesting level indents four more spaces.
    const QString nl = QStringLiteral("\r\n");
    const QString in1(4, u' ');
    const QString in2(8, u' ');
    const QString in3(12, u' ');
    QString out = QStringLiteral("{") + nl + in1 + jsonString(FilePathKey) + QStringLiteral(": {");
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const PrintKind &kind = kinds.at(k);
        out +=
            (k ? QStringLiteral(",") : QString()) + nl + in2 + jsonString(kind.name) + QStringLiteral(": [");
        for (qsizetype i = 0; i < kind.templates.size(); ++i)
            out += (i ? QStringLiteral(",") : QString()) + nl + in3 + jsonString(kind.templates.at(i));
        out += kind.templates.isEmpty() ? QStringLiteral("]") : nl + in2 + QStringLiteral("]");
    }
    // One kind "a" with ["x.fr3"] gives {\r\n    "filepath": {\r\n        "a": [\r\n
    // "x.fr3"\r\n        ]\r\n    }\r\n}\r\n. With no kinds the object closes on the same line as
    // "filepath": {.
    out += (kinds.isEmpty() ? QStringLiteral("}") : nl + in1 + QStringLiteral("}")) + nl +
           QStringLiteral("}") + nl;
    return out;
}

QByteArray ReportConfig::toFileContent() const
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The FF FE mark is what decodeContent looks for to choose UTF-16LE.
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(encoder.encode(toJsonText()));
    return bytes;
}

// An exact, case-sensitive match; with duplicate names the first wins.
int ReportConfig::indexOf(const QString &kind) const
{
    for (qsizetype i = 0; i < kinds.size(); ++i)
        if (kinds.at(i).name == kind)
            return static_cast<int>(i);
    return -1;
}

QStringList ReportConfig::kindNames() const
{
    QStringList names;
    for (const PrintKind &k : kinds)
        names.append(k.name);
    return names;
}

std::optional<QStringList> ReportConfig::templatesOf(const QString &kind) const
{
    const int i = indexOf(kind);
    if (i < 0)
        return std::nullopt;
    return kinds.at(i).templates;
}

int ReportConfig::addMissingDefaultKinds()
{
    int added = 0;
    // defaults() is rebuilt on each call. Missing kinds are appended at the end in default order,
    // and listed kinds keep their templates.
    for (const PrintKind &k : defaults().kinds) {
        if (indexOf(k.name) < 0) {
            kinds.append(k);
            ++added;
        }
    }
    return added;
}

QString ReportConfigPath(const QString &appDir)
{
    // No separator is inserted, so appDir must already end with "/".
    return appDir + QStringLiteral("sys/report.json");
}

QString ReportTemplateDir(const QString &appDir)
{
    return appDir + QStringLiteral("report/");
}

LoadedReportConfig LoadReportConfig(const QString &path)
{
    LoadedReportConfig loaded;
    loaded.config = ReportConfig::defaults();
    QFile file(path);
    if (!file.exists()) {
        loaded.status = ReportConfigStatus::Missing;
        return loaded;
    }
    // Set before opening so that an open failure and a parse failure both report Unreadable, with
    // the defaults still in `config`.
    loaded.status = ReportConfigStatus::Unreadable;
    if (!file.open(QIODevice::ReadOnly))
        return loaded;
    if (const std::optional<ReportConfig> config = ReportConfig::fromFileContent(file.readAll())) {
        loaded.config = *config;
        loaded.status = ReportConfigStatus::Loaded;
    }
    return loaded;
}

bool SaveReportConfig(const ReportConfig &config, const QString &path, QString *error)
{
    // The result of mkpath is not checked; a failure surfaces when the file is opened or
    // committed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(config.toFileContent());
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("不能保存打印配置文件 %1：%2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

std::optional<QStringList> ReadTemplateEntries(const QByteArray &content, const QString &kind)
{
    const std::optional<ParsedFile> file = parseFile(content);
    if (!file)
        return std::nullopt;
    return textArray(file->filePaths.value(kind));
}

QString TemplateCaption(const QString &entry)
{
    // The later of the two separators counts; with neither, -1 gives the whole entry, and
    // "sub\\depot.fr3" gives "depot".
    const qsizetype slash = std::max(entry.lastIndexOf(u'/'), entry.lastIndexOf(u'\\'));
    const QString name = entry.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot is cut, so "a.b.fr3" gives "a.b".
    return dot < 0 ? QString() : name.left(dot);
}

QString TemplatePathForCaption(const QString &appDir, const QString &caption)
{
    // The entry's folder and extension are not kept: every caption maps to <caption>.fr3 directly
    // under report/.
    return ReportTemplateDir(appDir) + caption + QStringLiteral(".fr3");
}

TemplateMenuPlan PlanTemplateMenu(const QString &appDir, const QString &kind)
{
    TemplateMenuPlan plan;
    QFile file(ReportConfigPath(appDir));
    if (!file.exists()) {
        plan.outcome = TemplateMenuPlan::Outcome::ConfigMissing;
        return plan;
    }
    // An open or parse failure keeps the default outcome, Unreadable.
    if (!file.open(QIODevice::ReadOnly))
        return plan;
    const std::optional<QStringList> entries = ReadTemplateEntries(file.readAll(), kind);
    if (!entries)
        return plan;
    plan.outcome = TemplateMenuPlan::Outcome::Items;
    for (const QString &entry : *entries) {
        const QString caption = TemplateCaption(entry);
        // Every entry gives an item, even one whose caption is empty.
        plan.items.append({caption, TemplatePathForCaption(appDir, caption)});
    }
    return plan;
}

QString CopyTemplateName(const QString &name)
{
    // The first dot counts, so ".x" gives "_copy.x".
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return name + QStringLiteral("_copy");
    return name.left(dot) + QStringLiteral("_copy.") + name.mid(dot + 1);
}

QString TemplateNameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool TemplateFileExists(const QString &templateDir, const QString &name)
{
    // An empty name is rejected, since templateDir alone would be tested. isFile also rejects a
    // folder of that name.
    return !name.isEmpty() && QFileInfo(templateDir + name).isFile();
}

TemplateFileChange CopyTemplateFile(const QString &templateDir, const QString &name)
{
    TemplateFileChange change;
    if (!TemplateFileExists(templateDir, name)) {
        change.result = TemplateFileResult::SourceMissing;
        return change;
    }
    const QString target = CopyTemplateName(name);
    // The target is checked first so an existing file is never replaced; on either failure the
    // result stays Failed.
    if (QFileInfo::exists(templateDir + target) || !QFile::copy(templateDir + name, templateDir + target))
        return change;
    change.result = TemplateFileResult::Done;
    change.newName = target;
    return change;
}

TemplateFileChange RenameTemplateFile(const QString &templateDir, const QString &name,
                                      const QString &newBaseName)
{
    TemplateFileChange change;
    if (!TemplateFileExists(templateDir, name)) {
        change.result = TemplateFileResult::SourceMissing;
        return change;
    }
    // Empty names, folder separators, "." and ".." stay Failed, so the file cannot leave report/.
    if (newBaseName.isEmpty() || hasFolderSeparator(newBaseName) || newBaseName == QLatin1String(".") ||
        newBaseName == QLatin1String(".."))
        return change;
    const qsizetype dot = name.lastIndexOf(u'.');
    // The old extension is kept with its dot, so "depot.fr3" renamed to "stock" becomes
    // "stock.fr3". A name without a dot takes the bare new name.
    const QString target = newBaseName + (dot < 0 ? QString() : name.mid(dot));
    // Renaming to the same name succeeds without touching the disk.
    if (target == name) {
        change.result = TemplateFileResult::Done;
        change.newName = name;
        return change;
    }
    if (QFileInfo::exists(templateDir + target) || !QFile::rename(templateDir + name, templateDir + target))
        return change;
    change.result = TemplateFileResult::Done;
    change.newName = target;
    return change;
}

MovedEntries MoveTemplateEntries(const QStringList &entries, const QList<int> &selectedRows, bool up)
{
    MovedEntries out;
    out.entries = entries;
    const int count = static_cast<int>(entries.size());
    QList<int> rows;
    // Out-of-range and repeated rows are dropped, then the rest is sorted so both move loops can
    // rely on ascending order.
    for (int r : selectedRows)
        if (r >= 0 && r < count && !rows.contains(r))
            rows.append(r);
    std::sort(rows.begin(), rows.end());
    out.selected = rows;
    // A selected row at the edge blocks the whole move. The cleaned rows are still returned, with
    // `moved` false.
    if (rows.isEmpty() || (up && rows.first() == 0) || (!up && rows.last() == count - 1))
        return out;
    if (up) {
        // Ascending order moves each row over an unselected neighbour: rows {1,2} of [a,b,c] give
        // [b,a,c], then [b,c,a].
        for (int r : std::as_const(rows))
            out.entries.swapItemsAt(r, r - 1);
    } else {
        // Descending order for the same reason: rows {0,1} of [a,b,c] give [a,c,b], then [c,a,b].
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            out.entries.swapItemsAt(*it, *it + 1);
    }
    for (int &r : out.selected)
        r += up ? -1 : 1;
    out.moved = true;
    return out;
}

} // namespace quorlin
