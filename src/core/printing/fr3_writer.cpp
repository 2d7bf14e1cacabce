/*
 * Turns a ReportTemplate model into FR3 XML text and saves it to disk. WriteTemplate builds an
 * XmlElement tree: the root with its stored attributes, an optional Datasets list, and then the
 * pages, with stored foreign elements placed between them. pageElement, bandElement and
 * objectElement each fill an Attributes collector, which leaves out values equal to their defaults
 * and then appends the kept extra attributes. Writer renders the finished tree as indented text,
 * which is encoded as UTF-8. SaveTemplateFile writes that text through QSaveFile and throws
 * ReportError if opening, writing or committing fails.
 */
#include "fr3_format.h"
#include "fr3_names.h"
#include "report_error.h"

#include <QSaveFile>

namespace quorlin {

namespace {

using fr3::boolText;
using fr3::numberText;

// Characters XML 1.0 cannot hold at all are dropped; the rest that would end or confuse an attribute
// become decimal references, as the format writes them.
QString escaped(const QString &value)
{
    QString out;
    // The few spare characters are only a start, since each reference grows its character: "a&b"
    // (3) becomes "a&#38;b" (7).
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = value.at(i);
        const char16_t u = ch.unicode();
        // Inside this switch, continue moves on to the next character of the for loop, while break
        // falls through to the validity checks below.
        switch (u) {
        case u'&':
            out += QLatin1String("&#38;");
            continue;
        case u'<':
            out += QLatin1String("&#60;");
            continue;
        case u'>':
            out += QLatin1String("&#62;");
            continue;
        case u'"':
            out += QLatin1String("&#34;");
            continue;
        case u'\r':
            out += QLatin1String("&#13;");
            continue;
        case u'\n':
            out += QLatin1String("&#10;");
            continue;
        case u'\t':
            out += QLatin1String("&#9;");
            continue;
        default:
            break;
        }
        // Tab, CR and LF were already turned into references above, so only the other control
        // characters and the two noncharacters reach this drop.
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            continue;
        // A surrogate pair is copied only when it is complete, and ++i consumes its low half. A
        // high surrogate with no low surrogate after it is dropped.
        if (ch.isHighSurrogate()) {
            if (i + 1 < n && value.at(i + 1).isLowSurrogate()) {
                out += ch;
                out += value.at(++i);
            }
            continue;
        }
        // Any low surrogate reaching here had no high surrogate before it, because the low half of
        // a valid pair was skipped by ++i.
        if (ch.isLowSurrogate())
            continue;
        out += ch;
    }
    return out;
}

// Appends the markup of an XmlElement tree to text, indenting each nesting level by two spaces.
class Writer
{
public:
    QString text;

    // An element with neither text nor children self-closes. Text follows '>' directly, and
    // children start on a new line with the closing tag indented to match. A text-only element
    // renders as <A x="1">abc</A> on one line.
    void element(const XmlElement &e, int depth)
    {
        open(e.name, e.attributes, depth);
        if (e.children.isEmpty() && e.text.isEmpty()) {
            text += QLatin1String("/>\n");
            return;
        }
        text += QLatin1Char('>');
        if (!e.text.isEmpty())
            text += escaped(e.text);
        if (!e.children.isEmpty()) {
            text += QLatin1Char('\n');
            for (const XmlElement &child : e.children)
                element(child, depth + 1);
            indent(depth);
        }
        close(e.name);
    }

    // The tag is left unterminated so element() can choose "/>" or ">". Only attribute values are
    // escaped, not names.
    void open(const QString &name, const XmlAttributes &attributes, int depth)
    {
        indent(depth);
        text += QLatin1Char('<') + name;
        for (const XmlAttribute &a : attributes)
            text += QLatin1Char(' ') + a.name + QLatin1String("=\"") + escaped(a.value) + QLatin1Char('"');
    }

    void close(const QString &name) { text += QLatin1String("</") + name + QLatin1String(">\n"); }

    // Depth 3 gives six spaces.
    void indent(int depth) { text += QString(depth * 2, QLatin1Char(' ')); }
};

// Collects the attributes of one element, leaving out those equal to their default.
class Attributes
{
public:
    XmlAttributes list;

    void put(const QString &name, const QString &value) { list.append({name, value}); }
    // The default is an empty string, so an empty value is omitted unless another default is
    // given.
    void text(const QString &name, const QString &value, const QString &def = {})
    {
        if (value != def)
            put(name, value);
    }
    void number(const QString &name, double value, double def)
    {
        if (value != def)
            put(name, numberText(value));
    }
    // Writes the value even when it is zero, for attributes the output must always carry.
    void always(const QString &name, double value) { put(name, numberText(value)); }
    void integer(const QString &name, qint64 value, qint64 def)
    {
        if (value != def)
            put(name, QString::number(value));
    }
    void flag(const QString &name, bool value, bool def)
    {
        if (value != def)
            put(name, boolText(value));
    }
    // Writes all five font attributes unconditionally, so callers decide whether a font is written
    // at all.
    void font(const ReportFont &f)
    {
        put(QStringLiteral("Font.Charset"), QString::number(f.charset));
        put(QStringLiteral("Font.Color"), QString::number(f.color));
        put(QStringLiteral("Font.Height"), QString::number(f.height));
        put(QStringLiteral("Font.Name"), f.name);
        put(QStringLiteral("Font.Style"), QString::number(f.style));
    }
    void frame(const ReportFrame &f)
    {
        // Each frame field is compared with a default-constructed ReportFrame.
        const ReportFrame def;
        integer(QStringLiteral("Frame.Typ"), f.sides, def.sides);
        integer(QStringLiteral("Frame.Color"), f.color, def.color);
        number(QStringLiteral("Frame.Width"), f.width, def.width);
        if (f.style != def.style)
            put(QStringLiteral("Frame.Style"), fr3::frameStyleName(f.style));
    }
    void geometry(double left, double top, double width, double height)
    {
        always(QStringLiteral("Left"), left);
        always(QStringLiteral("Top"), top);
        always(QStringLiteral("Width"), width);
        always(QStringLiteral("Height"), height);
    }
    void extras(const XmlAttributes &extra)
    {
        // A kept attribute never doubles one written from the model (that would be invalid XML).
        for (const XmlAttribute &a : extra) {
            bool present = false;
            for (const XmlAttribute &b : list)
                present = present || b.name == a.name;
            if (!present)
                list.append(a);
        }
    }
};

XmlElement objectElement(const ReportObject &o)
{
    // Objects of an unmodelled kind are written back exactly as they were read.
    if (o.kind == ObjectKind::Other)
        return o.raw;
    // The defaults come from a default object of the same kind, so the comparisons below use that
    // kind's defaults.
    const ReportObject def = [&] {
        ReportObject d;
        d.kind = o.kind;
        return d;
    }();
    Attributes a;
    a.text(QStringLiteral("Name"), o.name);
    a.flag(QStringLiteral("Visible"), o.visible, true);
    a.geometry(o.left, o.top, o.width, o.height);
    if (o.shiftMode != def.shiftMode)
        a.put(QStringLiteral("ShiftMode"), fr3::shiftModeName(o.shiftMode));
    if (o.stretchMode != def.stretchMode)
        a.put(QStringLiteral("StretchMode"), fr3::stretchModeName(o.stretchMode));
    a.frame(o.frame);
    // Only memos and shapes carry a fill. fillAsColor picks which of the two attribute names the
    // value was read under.
    if ((o.kind == ObjectKind::Memo || o.kind == ObjectKind::Shape) && o.fillColor != ColorNone)
        a.put(o.fillAsColor ? QStringLiteral("Color") : QStringLiteral("Fill.BackColor"),
              QString::number(o.fillColor));

    switch (o.kind) {
    case ObjectKind::Memo:
        a.text(QStringLiteral("DataSet"), o.dataSet);
        a.text(QStringLiteral("DataSetName"), o.dataSetName);
        a.text(QStringLiteral("DataField"), o.dataField);
        if (o.hAlign != def.hAlign)
            a.put(QStringLiteral("HAlign"), fr3::hAlignName(o.hAlign));
        if (o.vAlign != def.vAlign)
            a.put(QStringLiteral("VAlign"), fr3::vAlignName(o.vAlign));
        a.flag(QStringLiteral("WordWrap"), o.wordWrap, def.wordWrap);
        a.flag(QStringLiteral("Clipped"), o.clipped, def.clipped);
        a.flag(QStringLiteral("CanShrink"), o.canShrink, def.canShrink);
        a.number(QStringLiteral("GapX"), o.gapX, def.gapX);
        a.number(QStringLiteral("GapY"), o.gapY, def.gapY);
        a.number(QStringLiteral("LineSpacing"), o.lineSpacing, def.lineSpacing);
        if (o.displayFormat.kind != FormatKind::Text)
            a.put(QStringLiteral("DisplayFormat.Kind"), fr3::formatKindName(o.displayFormat.kind));
        a.text(QStringLiteral("DisplayFormat.FormatStr"), o.displayFormat.formatStr);
        // A font is written with ParentFont="False"; one the file carried under ParentFont="True" is kept
        // too.
        if (!o.parentFont || !(o.font == ReportFont()))
            a.font(o.font);
        a.flag(QStringLiteral("ParentFont"), o.parentFont, true);
        // The text is always written, even when empty, under the attribute name it was read from.
        a.put(o.textAsMemoText ? QStringLiteral("Memo.Text") : QStringLiteral("Text"), o.text);
        break;
    case ObjectKind::Line:
        a.flag(QStringLiteral("Diagonal"), o.diagonal, false);
        break;
    case ObjectKind::Shape:
        if (o.shape != def.shape)
            a.put(QStringLiteral("Shape"), fr3::shapeKindName(o.shape));
        break;
    case ObjectKind::Picture:
        a.text(QStringLiteral("DataSet"), o.dataSet);
        a.text(QStringLiteral("DataSetName"), o.dataSetName);
        a.text(QStringLiteral("DataField"), o.dataField);
        a.flag(QStringLiteral("Stretched"), o.stretchPicture, true);
        a.flag(QStringLiteral("KeepAspectRatio"), o.keepAspectRatio, true);
        a.flag(QStringLiteral("Center"), o.center, false);
        break;
    case ObjectKind::Other:
        break;
    }
    // Extras come last, so an attribute written from the model is kept over a stored one with the
    // same name.
    a.extras(o.extraAttributes);
    XmlElement e;
    e.name = o.className.isEmpty() ? ObjectClassName(o.kind) : o.className;
    e.attributes = a.list;
    // An object's only children are the ones stored with it, reproduced as they were.
    e.children = o.extraChildren;
    return e;
}

// Band defaults are the literal values passed below rather than those of a default-constructed
// band. Objects follow as children in model order.
XmlElement bandElement(const ReportBand &b)
{
    if (b.kind == BandKind::Other)
        return b.raw;
    Attributes a;
    a.text(QStringLiteral("Name"), b.name);
    a.flag(QStringLiteral("Visible"), b.visible, true);
    a.geometry(b.left, b.top, b.width, b.height);
    a.flag(QStringLiteral("Stretched"), b.stretched, false);
    a.flag(QStringLiteral("StartNewPage"), b.startNewPage, false);
    a.flag(QStringLiteral("PrintOnFirstPage"), b.printOnFirstPage, true);
    a.flag(QStringLiteral("PrintOnLastPage"), b.printOnLastPage, true);
    a.flag(QStringLiteral("ReprintOnNewPage"), b.reprintOnNewPage, false);
    a.flag(QStringLiteral("PrintAtBottom"), b.printAtBottom, false);
    a.flag(QStringLiteral("KeepTogether"), b.keepTogether, false);
    a.flag(QStringLiteral("AllowSplit"), b.allowSplit, false);
    a.text(QStringLiteral("DataSet"), b.dataSet);
    a.text(QStringLiteral("DataSetName"), b.dataSetName);
    a.integer(QStringLiteral("RowCount"), b.rowCount, 0);
    a.text(QStringLiteral("Filter"), b.filter);
    a.text(QStringLiteral("Condition"), b.condition);
    a.text(QStringLiteral("Child"), b.child);
    a.frame(b.frame);
    // Unlike objects, a band writes its fill whatever its kind.
    if (b.fillColor != ColorNone)
        a.put(b.fillAsColor ? QStringLiteral("Color") : QStringLiteral("Fill.BackColor"),
              QString::number(b.fillColor));
    // Same font rule as for memos: written when not inherited, or when it differs from the default
    // font.
    if (!b.parentFont || !(b.font == ReportFont()))
        a.font(b.font);
    a.flag(QStringLiteral("ParentFont"), b.parentFont, true);
    a.extras(b.extraAttributes);

    XmlElement e;
    e.name = b.className.isEmpty() ? BandClassName(b.kind) : b.className;
    e.attributes = a.list;
    for (const ReportObject &o : b.objects)
        e.children.append(objectElement(o));
    return e;
}

XmlElement pageElement(const ReportPage &p)
{
    // Paper size and margins are always written. PaperSize is left out at -1 and Columns at 0.
    const ReportPage def;
    Attributes a;
    a.text(QStringLiteral("Name"), p.name);
    a.always(QStringLiteral("PaperWidth"), p.paperWidth);
    a.always(QStringLiteral("PaperHeight"), p.paperHeight);
    a.integer(QStringLiteral("PaperSize"), p.paperSize, -1);
    if (p.orientation != def.orientation)
        a.put(QStringLiteral("Orientation"), fr3::orientationName(p.orientation));
    a.always(QStringLiteral("LeftMargin"), p.leftMargin);
    a.always(QStringLiteral("RightMargin"), p.rightMargin);
    a.always(QStringLiteral("TopMargin"), p.topMargin);
    a.always(QStringLiteral("BottomMargin"), p.bottomMargin);
    a.integer(QStringLiteral("Columns"), p.columns, 0);
    a.flag(QStringLiteral("TitleBeforeHeader"), p.titleBeforeHeader, true);
    // A page has no ParentFont attribute, so its font is written only when it differs from the
    // default.
    if (!(p.font == ReportFont()))
        a.font(p.font);
    a.extras(p.extraAttributes);

    XmlElement e;
    e.name = QStringLiteral("TfrxReportPage");
    e.attributes = a.list;
    for (const ReportBand &b : p.bands)
        e.children.append(bandElement(b));
    return e;
}

} // namespace

QByteArray WriteTemplate(const ReportTemplate &report)
{
    XmlElement root;
    root.name = QStringLiteral("TfrxReport");
    // Root attributes are copied as stored, without default filtering.
    root.attributes = report.rootAttributes;
    // A Datasets element the file had is kept even when empty, and it is created whenever
    // references exist.
    if (report.hasDataSetList || !report.dataSets.isEmpty()) {
        XmlElement list;
        list.name = QStringLiteral("Datasets");
        for (const ReportDataSetRef &ref : report.dataSets) {
            XmlElement item;
            item.name = QStringLiteral("item");
            // Both dataset attributes are always written. Stored extras are appended after them
            // without a duplicate check.
            item.attributes = {{QStringLiteral("DataSet"), ref.dataSet},
                               {QStringLiteral("DataSetName"), ref.dataSetName}};
            item.attributes += ref.extraAttributes;
            list.children.append(item);
        }
        root.children.append(list);
    }
    // Runs pages.size()+1 times, putting foreign elements whose beforePage equals i in front of
    // page i. On the last pass it places those that point at or past the end, or are negative.
    // With two pages, beforePage 1 lands between the pages, and beforePage 5 or -1 lands after the
    // second page. Elements in the same slot keep their list order.
    for (qsizetype i = 0; i <= report.pages.size(); ++i) {
        for (const PlacedElement &placed : report.otherElements) {
            const bool here = placed.beforePage == i ||
                              (i == report.pages.size() && (placed.beforePage > i || placed.beforePage < 0));
            if (here)
                root.children.append(placed.element);
        }
        if (i < report.pages.size())
            root.children.append(pageElement(report.pages.at(i)));
    }

    Writer w;
    // The declaration names UTF-8, which matches the toUtf8 encoding of the result.
    w.text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n");
    w.element(root, 0);
    return w.text.toUtf8();
}

// QSaveFile replaces the target only on commit. If a throw happens earlier, the old file stays
// untouched.
void SaveTemplateFile(const ReportTemplate &report, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("无法保存模板文件“%1”：%2。").arg(path, file.errorString()));
    // Serializing after open means a path that cannot be opened fails before any work is done.
    const QByteArray content = WriteTemplate(report);
    // A short write and a failed commit raise the same message as a failed open, with the path and
    // QSaveFile's error text.
    if (file.write(content) != content.size() || !file.commit())
        throw ReportError(QStringLiteral("无法保存模板文件“%1”：%2。").arg(path, file.errorString()));
}

} // namespace quorlin
