#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

// The in-memory form of a report template (".fr3", an XML format of banded reports; see
// docs/report-engine.md for the subset we read, print and write). The model is plain data so the
// designer can copy it for undo and edit it directly. Everything outside the supported subset is kept
// verbatim (unknown attributes in `extraAttributes`, unknown elements as `XmlElement`s) and written back
// unchanged, so a template made elsewhere survives being opened and saved here.
//
// Units: positions and sizes in pixels at 96 dpi; paper size and margins in millimetres.

struct XmlAttribute
{
    QString name;
    QString value;
    bool operator==(const XmlAttribute &) const = default;
};
using XmlAttributes = QList<XmlAttribute>;

// An element kept as read: name, attributes in file order, child elements and character data.
struct XmlElement
{
    QString name;
    XmlAttributes attributes;
    QList<XmlElement> children;
    QString text;
    qint64 line = 0; // where it was read, for messages; not part of the content

    QString attribute(const QString &attributeName, const QString &fallback = {}) const;
    bool hasAttribute(const QString &attributeName) const;
    bool operator==(const XmlElement &other) const;
};

// Value of `name` in a list of attributes, or `fallback`.
QString FindAttribute(const XmlAttributes &attributes, const QString &name, const QString &fallback = {});
// Sets (replacing in place) or appends an attribute.
void SetAttribute(XmlAttributes &attributes, const QString &name, const QString &value);

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    GroupHeader,
    GroupFooter,
    Child,
    // Read, edited and written, but not printed (reported as ignored):
    DetailData,
    SubdetailData,
    ColumnHeader,
    ColumnFooter,
    Overlay,
    Other, // any other element under a page, kept in `raw`
};

enum class ObjectKind { Memo, Line, Shape, Picture, Other };
enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Center, Bottom };
enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
enum class ShiftMode { Always, WhenOverlapped, DontShift };
enum class FormatKind { Text, Numeric, DateTime, Boolean };
enum class FrameStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
enum class PageOrientation { Portrait, Landscape };

// Frame sides, as bits of Frame.Typ.
namespace FrameSide {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Top = 4;
inline constexpr int Bottom = 8;
inline constexpr int All = 15;
} // namespace FrameSide

// Font.Style bits.
namespace FontStyle {
inline constexpr int Bold = 1;
inline constexpr int Italic = 2;
inline constexpr int Underline = 4;
inline constexpr int StrikeOut = 8;
} // namespace FontStyle

// Colours are kept as the file writes them: $00BBGGRR as a decimal integer; negative values are system
// colours; ColorNone is "no colour" (a transparent fill).
inline constexpr qint64 ColorBlack = 0;
inline constexpr qint64 ColorWhite = 16777215;
inline constexpr qint64 ColorNone = 536870911;

// Millimetres and 96-dpi pixels.
inline constexpr double PixelsPerMm = 96.0 / 25.4;

struct ReportFont
{
    QString name = QStringLiteral("Arial");
    int height = -13; // negative: minus the character height in pixels at 96 dpi (-13 is about 10 pt)
    int style = 0;    // FontStyle bits
    qint64 color = ColorBlack;
    int charset = 1; // 1 = default, 134 = GB2312

    int pixelSize() const { return height < 0 ? -height : height; }
    bool operator==(const ReportFont &) const = default;
};

struct ReportFrame
{
    int sides = 0; // FrameSide bits
    qint64 color = ColorBlack;
    double width = 1;
    FrameStyle style = FrameStyle::Solid;
    bool operator==(const ReportFrame &) const = default;
};

struct ReportDisplayFormat
{
    FormatKind kind = FormatKind::Text;
    QString formatStr; // "%2.2n", "#,##0.00", "yyyy-mm-dd", "否,是"
    bool operator==(const ReportDisplayFormat &) const = default;
};

// One object of a band: a memo (text), a line, a shape or a picture. One structure for all kinds keeps
// the designer simple; members that do not apply to a kind keep their defaults and are not written.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString className = QStringLiteral("TfrxMemoView");
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    // Memo. Text holds literal text with [expressions]; DataField (with DataSetName) prints one field
    // instead of the text.
    QString text;
    QString dataSet;
    QString dataSetName;
    QString dataField;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    StretchMode stretchMode = StretchMode::DontStretch;
    ShiftMode shiftMode = ShiftMode::Always;
    bool canShrink = false;
    ReportDisplayFormat displayFormat;
    bool parentFont = true; // true: the band's font is used and `font` is not written
    ReportFont font;

    // Memo, shape, line (the line's colour, width and style are the frame's).
    ReportFrame frame;
    qint64 fillColor = ColorNone;

    bool diagonal = false; // line
    ShapeKind shape = ShapeKind::Rectangle;
    bool stretchPicture = true; // picture
    bool keepAspectRatio = true;
    bool center = false;

    XmlAttributes extraAttributes;   // attributes outside the subset, kept in file order
    QList<XmlElement> extraChildren; // child elements, kept
    XmlElement raw;                  // ObjectKind::Other: the whole element

    // How the file spelled two properties, so saving writes the same names back.
    bool textAsMemoText = false; // "Memo.Text" (older files) instead of "Text"
    bool fillAsColor = false;    // "Color" (older files) instead of "Fill.BackColor"

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString className = QStringLiteral("TfrxMasterData");
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    bool stretched = false; // grows to its lowest object
    bool startNewPage = false;
    bool printOnFirstPage = true;  // page header and footer
    bool printOnLastPage = true;   // page footer
    bool reprintOnNewPage = false; // header, group header
    bool printAtBottom = false;    // summary
    bool keepTogether = false;
    bool allowSplit = false;
    QString dataSet;     // data bands: the component name
    QString dataSetName; // data bands: the user name ("dbs", "dbt")
    int rowCount = 0;    // data band without a data set prints this many times
    QString filter;
    QString condition; // group header
    QString child;     // name of a child band printed right after this one

    ReportFrame frame;
    qint64 fillColor = ColorNone;
    bool fillAsColor = false;
    bool parentFont = true;
    ReportFont font;

    QList<ReportObject> objects;
    XmlAttributes extraAttributes;
    XmlElement raw; // BandKind::Other

    bool isDataBand() const
    {
        return kind == BandKind::MasterData || kind == BandKind::DetailData ||
               kind == BandKind::SubdetailData;
    }
    bool operator==(const ReportBand &) const = default;
};

struct ReportPage
{
    QString name;
    double paperWidth = 210; // millimetres, already oriented
    double paperHeight = 297;
    int paperSize = 9; // Windows paper code, 9 = A4
    PageOrientation orientation = PageOrientation::Portrait;
    double leftMargin = 10;
    double rightMargin = 10;
    double topMargin = 10;
    double bottomMargin = 10;
    int columns = 0;
    bool titleBeforeHeader = true;
    ReportFont font;

    QList<ReportBand> bands; // in file order; printing orders them by kind and Top
    XmlAttributes extraAttributes;

    // The printable width in 96-dpi pixels (paper width less the side margins).
    double printableWidth() const { return (paperWidth - leftMargin - rightMargin) * PixelsPerMm; }
    const ReportBand *findBand(const QString &bandName) const;
    bool operator==(const ReportPage &) const = default;
};

struct ReportDataSetRef
{
    QString dataSet;     // component name
    QString dataSetName; // user name, the one expressions use
    XmlAttributes extraAttributes;
    bool operator==(const ReportDataSetRef &) const = default;
};

// An element at the top level of the report other than the data set list and the pages (variables,
// the data page, styles, ...), with its place: it is written before page number `beforePage`.
struct PlacedElement
{
    int beforePage = 0;
    XmlElement element;
    bool operator==(const PlacedElement &) const = default;
};

// A whole template.
struct ReportTemplate
{
    XmlAttributes rootAttributes; // all attributes of the root element, verbatim
    bool hasDataSetList = false;  // the file had a Datasets element (an empty one is written back)
    QList<ReportDataSetRef> dataSets;
    QList<ReportPage> pages;
    QList<PlacedElement> otherElements;

    // A new, empty template as the designer starts it: one A4 portrait page with 10 mm margins and
    // the default font Arial, script language PascalScript.
    static ReportTemplate createDefault();

    QString rootAttribute(const QString &name, const QString &fallback = {}) const;
    void setRootAttribute(const QString &name, const QString &value);

    // Report variables (name, value expression) from the Variables element; category lines (names
    // starting with a blank) are left out.
    QList<std::pair<QString, QString>> variables() const;

    // Lists `userName` in the data set list (as "DataSet" and "DataSetName") unless it is there.
    void addDataSetRef(const QString &userName);

    bool operator==(const ReportTemplate &) const = default;
};

// Makes a band or object of a kind with the class name and defaults the designer uses for new ones.
ReportBand MakeBand(BandKind kind, const QString &name);
ReportObject MakeObject(ObjectKind kind, const QString &name);

// The element name of a band or object kind ("TfrxMasterData", "TfrxMemoView"); empty for Other.
QString BandClassName(BandKind kind);
QString ObjectClassName(ObjectKind kind);

} // namespace quorlin
