/*
 * Turns the bytes of a .fr3 template into a ReportTemplate in two stages. First the text is
 * decoded and parsed into a generic XmlElement tree. Then the tree is walked report, page, band
 * and object deep into typed model fields. A Converter carries the source name for messages and
 * turns attribute text into numbers, colours and bit sets, throwing ReportError on bad values.
 * Attributes no reader claims, and elements or classes it does not know, are kept verbatim in the
 * model.
 */
#include "fr3_format.h"
#include "fr3_names.h"
#include "report_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>

namespace quorlin {

namespace {

// Deeper nesting than this is no template; the limit keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

// An empty source name gives a bare word, so messages still read well when no file name was
// passed.
QString quotedSource(const QString &sourceName)
{
    return sourceName.isEmpty() ? QStringLiteral("模板") : QStringLiteral("模板“%1”").arg(sourceName);
}

// ---- Decoding and the generic element tree ----

QString decodeContent(const QByteArray &content)
{
    // UTF-8 is tried first on the whole content; only a decoding error moves on to the fallbacks.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(content);
    if (!utf8.hasError())
        return text;

    // Not UTF-8: the declared encoding when it is one we know, else the Chinese ANSI code page.
    static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Only the first 200 bytes are searched, read as Latin-1 so that any byte maps to a character.
    // A declared utf-8 is skipped, since UTF-8 has already failed.
    const QString head = QString::fromLatin1(content.left(200));
    const QRegularExpressionMatch m = declared.match(head);
    if (m.hasMatch() && m.captured(1).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0) {
        // An encoding name the converter does not know gives an invalid decoder, and decoding
        // falls through to GB18030.
        QStringDecoder named(m.captured(1).toLatin1().constData());
        if (named.isValid()) {
            text = named(content);
            if (!named.hasError())
                return text;
        }
    }
    QStringDecoder gb(QByteArrayLiteral("GB18030").constData());
    if (gb.isValid()) {
        text = gb(content);
        if (!gb.hasError())
            return text;
    }
    // Latin-1 maps every byte, so this last step always yields text, and any real fault is left
    // for the XML parser to report.
    QStringDecoder latin(QStringConverter::Latin1);
    return latin(content);
}

QString xmlErrorText(QXmlStreamReader::Error error)
{
    // Only these error kinds get a specific phrase; the rest share a generic one. The caller
    // appends the parser's own error text after it.
    switch (error) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("文件不完整，内容在结尾前中断");
    case QXmlStreamReader::NotWellFormedError:
        return QStringLiteral("XML 格式不正确");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("出现了不应有的元素");
    case QXmlStreamReader::CustomError:
    case QXmlStreamReader::NoError:
        break;
    }
    return QStringLiteral("无法解析");
}

XmlElement parseTree(const QString &text, const QString &sourceName)
{
    // The tree is built with a stack of pointers: the root, then the last child appended at each
    // open level.
    QXmlStreamReader xml(text);
    XmlElement root;
    bool haveRoot = false;
    QList<XmlElement *> stack;

    // Builds the error without throwing it, so each caller writes throw, and the line and column
    // come from the reader at that moment.
    const auto fail = [&](const QString &reason) -> ReportError {
        return ReportError(QStringLiteral("%1无法读取：%2（第%3行，第%4列）。")
                               .arg(quotedSource(sourceName), reason)
                               .arg(xml.lineNumber())
                               .arg(xml.columnNumber()));
    };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The depth check comes before the element is added, so with 64 levels already open
            // the next start tag is refused.
            if (stack.size() >= kMaxDepth)
                throw fail(QStringLiteral("元素嵌套层次过深"));
            XmlElement element;
            element.name = xml.name().toString();
            element.line = xml.lineNumber();
            const QXmlStreamAttributes attributes = xml.attributes();
            element.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &a : attributes)
                element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (stack.isEmpty()) {
                // A second top-level element is refused here rather than being added.
                if (haveRoot)
                    throw fail(QStringLiteral("文件中有多个根元素"));
                root = std::move(element);
                haveRoot = true;
                stack.append(&root);
            } else {
                XmlElement *parent = stack.last();
                // Appending may move the parent's earlier children in memory, but those have all
                // been closed and popped already. No pointer on the stack is left dangling, and
                // only the new last child is pushed.
                parent->children.append(std::move(element));
                stack.append(&parent->children.last());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The guard keeps a stray end tag from popping an empty stack.
            if (!stack.isEmpty())
                stack.removeLast();
        } else if (token == QXmlStreamReader::Characters && !stack.isEmpty() && !xml.isWhitespace()) {
            stack.last()->text += xml.text();
        }
    }
    // Errors are checked once, after the loop; the position in the message is where the reader
    // stopped.
    if (xml.hasError())
        throw fail(QStringLiteral("%1（%2）").arg(xmlErrorText(xml.error()), xml.errorString()));
    // Reached by content that has no element at all, such as only a declaration or a comment.
    if (!haveRoot)
        throw ReportError(QStringLiteral("%1无法读取：文件中没有任何元素。").arg(quotedSource(sourceName)));
    return root;
}

// ---- Attribute values ----

class Converter
{
public:
    explicit Converter(QString sourceName) : m_source(std::move(sourceName)) {}

    // Surrounding spaces are trimmed and a comma is read as the decimal point, so "12,5" gives
    // 12.5. Infinities and NaN are refused.
    double number(const XmlElement &e, const XmlAttribute &a) const
    {
        QString v = a.value.trimmed();
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw bad(e, a, QStringLiteral("不是有效的数字"));
        return d;
    }

    // Rounds to the nearest integer, so 3.6 gives 4. A value whose magnitude is above 2147483647
    // is refused before the cast.
    int integer(const XmlElement &e, const XmlAttribute &a) const
    {
        const double d = number(e, a);
        if (std::fabs(d) > 2147483647.0)
            throw bad(e, a, QStringLiteral("超出了允许的范围"));
        return static_cast<int>(std::lround(d));
    }

    // Named colours are tried first, then a decimal integer, then hexadecimal after a dollar sign,
    // so "$FF" gives 255. The accepted range spans both signed and unsigned 32-bit readings;
    // anything outside it is refused.
    qint64 color(const XmlElement &e, const XmlAttribute &a) const
    {
        const QString v = a.value.trimmed();
        if (const auto named = fr3::namedColor(v))
            return *named;
        bool ok = false;
        qint64 c = v.toLongLong(&ok);
        if (!ok && v.startsWith(QLatin1Char('$')))
            c = v.mid(1).toLongLong(&ok, 16);
        if (!ok || c < -2147483648LL || c > 4294967295LL)
            throw bad(e, a, QStringLiteral("不是有效的颜色"));
        return c;
    }

    // Sets may be written as integer bit masks or as lists of names ("[fsBold,fsItalic]").
    int bits(const XmlElement &e, const XmlAttribute &a, const QStringList &names) const
    {
        // A value that starts with a bracket or a letter is a list of names. Each name sets the
        // bit at its index in names, so "[fsBold,fsUnderline]" gives 1|4 = 5 and "fsItalic" alone
        // gives 2. An unknown name throws; it is not kept.
        QString v = a.value.trimmed();
        if (v.startsWith(QLatin1Char('[')) || (!v.isEmpty() && v.at(0).isLetter())) {
            v.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            int mask = 0;
            for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const qsizetype i = names.indexOf(part.trimmed());
                if (i < 0)
                    throw bad(e, a, QStringLiteral("含有未知的取值“%1”").arg(part.trimmed()));
                mask |= 1 << i;
            }
            return mask;
        }
        // Otherwise the value is an integer mask, which must lie between 0 and 0xFFFF.
        const int n = integer(e, a);
        if (n < 0 || n > 0xFFFF)
            throw bad(e, a, QStringLiteral("超出了允许的范围"));
        return n;
    }

    // Case is ignored. Any other text gives nullopt, so the caller keeps the attribute instead of
    // failing.
    static std::optional<bool> boolean(const XmlAttribute &a)
    {
        if (a.value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (a.value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    }

    ReportError bad(const XmlElement &e, const XmlAttribute &a, const QString &what) const
    {
        // The object is named by its Name attribute when it has one, else by its element name. The
        // value shown in the message is cut to 40 characters.
        const QString owner = e.attribute(QStringLiteral("Name"));
        const QString object = owner.isEmpty() ? e.name : QStringLiteral("%1（%2）").arg(owner, e.name);
        return ReportError(QStringLiteral("%1第%2行有错误：%3的属性 %4 的值“%5”%6。")
                               .arg(quotedSource(m_source))
                               .arg(e.line)
                               .arg(object, a.name, a.value.left(40), what));
    }

    const QString &source() const { return m_source; }

private:
    QString m_source;
};

// Position fixes each name's bit: index 0 is bit 1, index 1 is bit 2, and so on.
const QStringList kFrameSideNames{QStringLiteral("ftLeft"), QStringLiteral("ftRight"),
                                  QStringLiteral("ftTop"), QStringLiteral("ftBottom")};
const QStringList kFontStyleNames{QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                  QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")};

// Assigns an optional value; false (attribute kept verbatim) when the value is not one we know.
template <typename T> bool assign(T &target, const std::optional<T> &value)
{
    if (!value)
        return false;
    target = *value;
    return true;
}

// Font.*: true when the attribute was one of them.
bool readFont(const Converter &c, const XmlElement &e, const XmlAttribute &a, ReportFont &font)
{
    const QString &n = a.name;
    if (n == QLatin1String("Font.Name")) {
        font.name = a.value;
    } else if (n == QLatin1String("Font.Height")) {
        // Font.Height is clamped to ±2000 rather than refused.
        font.height = qBound(-2000, c.integer(e, a), 2000);
    } else if (n == QLatin1String("Font.Size")) {
        // Font.Size is taken as points and becomes a negative height at 96 per 72, so 9 gives -12.
        // The size is clamped to ±1500 first.
        font.height = -static_cast<int>(std::lround(qBound(-1500.0, c.number(e, a), 1500.0) * 96.0 / 72.0));
    } else if (n == QLatin1String("Font.Style")) {
        font.style = c.bits(e, a, kFontStyleNames);
    } else if (n == QLatin1String("Font.Color")) {
        font.color = c.color(e, a);
    } else if (n == QLatin1String("Font.Charset")) {
        font.charset = c.integer(e, a);
    } else {
        return false;
    }
    return true;
}

bool readFrame(const Converter &c, const XmlElement &e, const XmlAttribute &a, ReportFrame &frame)
{
    const QString &n = a.name;
    // Sides outside FrameSide::All are masked off. An unknown Frame.Style name returns false and
    // is kept as an extra attribute.
    if (n == QLatin1String("Frame.Typ"))
        frame.sides = c.bits(e, a, kFrameSideNames) & FrameSide::All;
    else if (n == QLatin1String("Frame.Color"))
        frame.color = c.color(e, a);
    else if (n == QLatin1String("Frame.Width"))
        frame.width = c.number(e, a);
    else if (n == QLatin1String("Frame.Style"))
        return assign(frame.style, fr3::frameStyleFromName(a.value));
    else
        return false;
    return true;
}

bool readGeometry(const Converter &c, const XmlElement &e, const XmlAttribute &a, double &left, double &top,
                  double &width, double &height)
{
    const QString &n = a.name;
    if (n == QLatin1String("Left"))
        left = c.number(e, a);
    else if (n == QLatin1String("Top"))
        top = c.number(e, a);
    else if (n == QLatin1String("Width"))
        width = c.number(e, a);
    else if (n == QLatin1String("Height"))
        height = c.number(e, a);
    else
        return false;
    return true;
}

// One object attribute; false keeps it verbatim among the extras.
bool readObjectAttribute(const Converter &c, const XmlElement &e, const XmlAttribute &a, ReportObject &o)
{
    // Checks run in a fixed order: name, geometry, visibility and modes, frame, fill, then the
    // attributes of the object's kind. The first match consumes the attribute.
    const QString &n = a.name;
    if (n == QLatin1String("Name")) {
        o.name = a.value;
        return true;
    }
    if (readGeometry(c, e, a, o.left, o.top, o.width, o.height))
        return true;
    if (n == QLatin1String("Visible"))
        return assign(o.visible, Converter::boolean(a));
    if (n == QLatin1String("ShiftMode"))
        return assign(o.shiftMode, fr3::shiftModeFromName(a.value));
    if (n == QLatin1String("StretchMode"))
        return assign(o.stretchMode, fr3::stretchModeFromName(a.value));
    if (readFrame(c, e, a, o.frame))
        return true;
    if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Shape) {
        // The fill colour applies to memos and shapes only. fillAsColor records which of the two
        // attribute names was read.
        if (n == QLatin1String("Fill.BackColor")) {
            o.fillColor = c.color(e, a);
            o.fillAsColor = false;
            return true;
        }
        if (n == QLatin1String("Color")) {
            o.fillColor = c.color(e, a);
            o.fillAsColor = true;
            return true;
        }
    }
    switch (o.kind) {
    case ObjectKind::Memo:
        // Text and Memo.Text fill the same field. textAsMemoText records which name the file used,
        // and when both appear the last one read wins.
        if (n == QLatin1String("Text") || n == QLatin1String("Memo.Text")) {
            o.text = a.value;
            o.textAsMemoText = n != QLatin1String("Text");
            return true;
        }
        // A memo attribute not matched here is tried as a font attribute, and only after that kept
        // as an extra.
        if (n == QLatin1String("DataSet"))
            o.dataSet = a.value;
        else if (n == QLatin1String("DataSetName"))
            o.dataSetName = a.value;
        else if (n == QLatin1String("DataField"))
            o.dataField = a.value;
        else if (n == QLatin1String("HAlign"))
            return assign(o.hAlign, fr3::hAlignFromName(a.value));
        else if (n == QLatin1String("VAlign"))
            return assign(o.vAlign, fr3::vAlignFromName(a.value));
        else if (n == QLatin1String("WordWrap"))
            return assign(o.wordWrap, Converter::boolean(a));
        else if (n == QLatin1String("Clipped"))
            return assign(o.clipped, Converter::boolean(a));
        else if (n == QLatin1String("CanShrink"))
            return assign(o.canShrink, Converter::boolean(a));
        else if (n == QLatin1String("GapX"))
            o.gapX = c.number(e, a);
        else if (n == QLatin1String("GapY"))
            o.gapY = c.number(e, a);
        else if (n == QLatin1String("LineSpacing"))
            o.lineSpacing = c.number(e, a);
        else if (n == QLatin1String("DisplayFormat.Kind"))
            return assign(o.displayFormat.kind, fr3::formatKindFromName(a.value));
        else if (n == QLatin1String("DisplayFormat.FormatStr"))
            o.displayFormat.formatStr = a.value;
        else if (n == QLatin1String("ParentFont"))
            return assign(o.parentFont, Converter::boolean(a));
        else
            return readFont(c, e, a, o.font);
        return true;
    // Lines and shapes take no font attributes, so those stay among the extras.
    case ObjectKind::Line:
        if (n == QLatin1String("Diagonal"))
            return assign(o.diagonal, Converter::boolean(a));
        return false;
    case ObjectKind::Shape:
        if (n == QLatin1String("Shape"))
            return assign(o.shape, fr3::shapeKindFromName(a.value));
        return false;
    case ObjectKind::Picture:
        if (n == QLatin1String("DataSet"))
            o.dataSet = a.value;
        else if (n == QLatin1String("DataSetName"))
            o.dataSetName = a.value;
        else if (n == QLatin1String("DataField"))
            o.dataField = a.value;
        else if (n == QLatin1String("Stretched"))
            return assign(o.stretchPicture, Converter::boolean(a));
        else if (n == QLatin1String("KeepAspectRatio"))
            return assign(o.keepAspectRatio, Converter::boolean(a));
        else if (n == QLatin1String("Center"))
            return assign(o.center, Converter::boolean(a));
        else
            return false;
        return true;
    // Other objects are kept whole by readObject and never reach here; the switch still returns
    // false for them.
    case ObjectKind::Other:
        break;
    }
    return false;
}

ReportObject readObject(const Converter &c, const XmlElement &e)
{
    ReportObject o;
    o.className = e.name;
    const std::optional<ObjectKind> kind = fr3::objectKindFromClass(e.name);
    // An unknown class is kept as its whole element with the source line cleared. Only its Name is
    // read, so the object can still be named.
    if (!kind) {
        o.kind = ObjectKind::Other;
        o.raw = e;
        o.raw.line = 0;
        o.name = e.attribute(QStringLiteral("Name"));
        return o;
    }
    o.kind = *kind;
    // A line starts with no frame sides, so a line without Frame.Typ draws none. Other kinds keep
    // the sides ReportFrame starts with.
    if (o.kind == ObjectKind::Line)
        o.frame.sides = 0;
    for (const XmlAttribute &a : e.attributes) {
        if (!readObjectAttribute(c, e, a, o))
            o.extraAttributes.append(a);
    }
    // Child elements of a known object are not interpreted; they are copied as they are.
    o.extraChildren = e.children;
    return o;
}

bool readBandAttribute(const Converter &c, const XmlElement &e, const XmlAttribute &a, ReportBand &b)
{
    const QString &n = a.name;
    if (n == QLatin1String("Name")) {
        b.name = a.value;
        return true;
    }
    // Geometry and frame are matched before the band's own attributes.
    if (readGeometry(c, e, a, b.left, b.top, b.width, b.height) || readFrame(c, e, a, b.frame))
        return true;
    if (n == QLatin1String("Visible"))
        return assign(b.visible, Converter::boolean(a));
    if (n == QLatin1String("Stretched"))
        return assign(b.stretched, Converter::boolean(a));
    if (n == QLatin1String("StartNewPage"))
        return assign(b.startNewPage, Converter::boolean(a));
    if (n == QLatin1String("PrintOnFirstPage"))
        return assign(b.printOnFirstPage, Converter::boolean(a));
    if (n == QLatin1String("PrintOnLastPage"))
        return assign(b.printOnLastPage, Converter::boolean(a));
    if (n == QLatin1String("ReprintOnNewPage"))
        return assign(b.reprintOnNewPage, Converter::boolean(a));
    if (n == QLatin1String("PrintAtBottom"))
        return assign(b.printAtBottom, Converter::boolean(a));
    if (n == QLatin1String("KeepTogether"))
        return assign(b.keepTogether, Converter::boolean(a));
    if (n == QLatin1String("AllowSplit"))
        return assign(b.allowSplit, Converter::boolean(a));
    if (n == QLatin1String("ParentFont"))
        return assign(b.parentFont, Converter::boolean(a));
    if (n == QLatin1String("DataSet")) {
        b.dataSet = a.value;
    } else if (n == QLatin1String("DataSetName")) {
        b.dataSetName = a.value;
    } else if (n == QLatin1String("RowCount")) {
        // A negative RowCount is raised to 0.
        b.rowCount = qMax(0, c.integer(e, a));
    } else if (n == QLatin1String("Filter")) {
        b.filter = a.value;
    } else if (n == QLatin1String("Condition")) {
        b.condition = a.value;
    } else if (n == QLatin1String("Child")) {
        b.child = a.value;
    } else if (n == QLatin1String("Fill.BackColor") || n == QLatin1String("Color")) {
        b.fillColor = c.color(e, a);
        b.fillAsColor = n == QLatin1String("Color");
    } else {
        // Anything else is tried as a font attribute, and kept as an extra when that fails.
        return readFont(c, e, a, b.font);
    }
    return true;
}

ReportBand readBand(const Converter &c, const XmlElement &e)
{
    ReportBand b;
    b.className = e.name;
    const std::optional<BandKind> kind = fr3::bandKindFromClass(e.name);
    // Unknown band classes are kept whole, the same way unknown objects are.
    if (!kind) {
        b.kind = BandKind::Other;
        b.raw = e;
        b.raw.line = 0;
        b.name = e.attribute(QStringLiteral("Name"));
        return b;
    }
    b.kind = *kind;
    for (const XmlAttribute &a : e.attributes) {
        if (!readBandAttribute(c, e, a, b))
            b.extraAttributes.append(a);
    }
    // Every child element is read as an object, whatever its class; an unknown class becomes an
    // Other object.
    for (const XmlElement &child : e.children)
        b.objects.append(readObject(c, child));
    return b;
}

ReportPage readPage(const Converter &c, const XmlElement &e)
{
    ReportPage p;
    for (const XmlAttribute &a : e.attributes) {
        const QString &n = a.name;
        // known starts true, so plain assignments count as read. Only a failed enumeration,
        // boolean or font match sends the attribute to the extras.
        bool known = true;
        if (n == QLatin1String("Name"))
            p.name = a.value;
        else if (n == QLatin1String("PaperWidth"))
            p.paperWidth = c.number(e, a);
        else if (n == QLatin1String("PaperHeight"))
            p.paperHeight = c.number(e, a);
        else if (n == QLatin1String("PaperSize"))
            p.paperSize = c.integer(e, a);
        else if (n == QLatin1String("Orientation"))
            known = assign(p.orientation, fr3::orientationFromName(a.value));
        else if (n == QLatin1String("LeftMargin"))
            p.leftMargin = c.number(e, a);
        else if (n == QLatin1String("RightMargin"))
            p.rightMargin = c.number(e, a);
        else if (n == QLatin1String("TopMargin"))
            p.topMargin = c.number(e, a);
        else if (n == QLatin1String("BottomMargin"))
            p.bottomMargin = c.number(e, a);
        else if (n == QLatin1String("Columns"))
            p.columns = c.integer(e, a);
        else if (n == QLatin1String("TitleBeforeHeader"))
            known = assign(p.titleBeforeHeader, Converter::boolean(a));
        else
            known = readFont(c, e, a, p.font);
        if (!known)
            p.extraAttributes.append(a);
    }
    // Every child element becomes a band; an unknown class is kept whole.
    for (const XmlElement &child : e.children)
        p.bands.append(readBand(c, child));
    return p;
}

ReportTemplate readReport(const Converter &c, const XmlElement &root)
{
    // The root name must match exactly. The name shown in the message is cut to 40 characters.
    if (root.name != QLatin1String("TfrxReport")) {
        throw ReportError(QStringLiteral("%1不是报表模板：根元素应为 TfrxReport，文件中是“%2”。")
                              .arg(quotedSource(c.source()), root.name.left(40)));
    }
    ReportTemplate report;
    report.rootAttributes = root.attributes;
    for (const XmlElement &child : root.children) {
        if (child.name == QLatin1String("TfrxReportPage")) {
            report.pages.append(readPage(c, child));
        } else if (child.name == QLatin1String("Datasets") && !report.hasDataSetList) {
            report.hasDataSetList = true;
            for (const XmlElement &item : child.children) {
                ReportDataSetRef ref;
                // Each item's DataSet and DataSetName are read and any other attribute is kept.
                // The item's own element name is not kept.
                for (const XmlAttribute &a : item.attributes) {
                    if (a.name == QLatin1String("DataSet"))
                        ref.dataSet = a.value;
                    else if (a.name == QLatin1String("DataSetName"))
                        ref.dataSetName = a.value;
                    else
                        ref.extraAttributes.append(a);
                }
                report.dataSets.append(ref);
            }
        } else {
            // Each other element records how many pages were read before it, so an element after
            // the first page carries 1 and its place among the pages is known.
            PlacedElement placed{static_cast<int>(report.pages.size()), child};
            placed.element.line = 0;
            report.otherElements.append(placed);
        }
    }
    return report;
}

} // namespace

ReportTemplate ReadTemplate(const QByteArray &content, const QString &sourceName)
{
    const Converter converter(sourceName);
    const QString text = decodeContent(content);
    // Whitespace-only content gets its own message before any parsing.
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("%1无法读取：文件是空的。").arg(quotedSource(sourceName)));
    const XmlElement root = parseTree(text, sourceName);
    return readReport(converter, root);
}

ReportTemplate LoadTemplateFile(const QString &path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    // These messages name the full path. ReadTemplate receives only the file name, which its parse
    // and value messages use.
    if (!file.exists())
        throw ReportError(QStringLiteral("模板文件“%1”不存在。").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法打开模板文件“%1”：%2。").arg(path, file.errorString()));
    // Templates are small; anything far larger is no template and would only waste memory.
    if (file.size() > 64LL * 1024 * 1024)
        throw ReportError(QStringLiteral("模板文件“%1”过大，不是有效的模板。").arg(path));
    return ReadTemplate(file.readAll(), name);
}

} // namespace quorlin
