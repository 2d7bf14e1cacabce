/*
 * Maps the model's enumerations to and from the names the .fr3 format uses, through constant
 * tables of value and name pairs that are searched in order. Writing looks a value up with nameOf;
 * reading looks a name up with valueOf, which ignores case. Band and object class names, by
 * contrast, must match exactly. Named colours convert only from name to value. numberText and
 * boolText give the written form of numbers and booleans.
 */
#include "fr3_names.h"

#include <QLocale>

#include <array>
#include <utility>

namespace quorlin::fr3 {

namespace {

// Returns the first name paired with the value, so when a value is named twice the first spelling
// wins. A value missing from the table gets the table's first name; an unlisted HAlign, for
// example, would be written as haLeft.
template <typename E, size_t N>
QString nameOf(const std::array<std::pair<E, const char *>, N> &table, E value)
{
    for (const auto &[e, name] : table) {
        if (e == value)
            return QLatin1String(name);
    }
    return QLatin1String(table.front().second);
}

// Names compare without regard to case, so "HALEFT" reads as HAlign::Left. An unknown name gives
// nullopt, and the reader then keeps that attribute verbatim.
template <typename E, size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char *>, N> &table, const QString &name)
{
    for (const auto &[e, n] : table) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

// Each array's declared size must equal its number of pairs, because nameOf falls back to front()
// and both lookups walk every entry.
constexpr std::array<std::pair<HAlign, const char *>, 4> kHAlign{{{HAlign::Left, "haLeft"},
                                                                  {HAlign::Right, "haRight"},
                                                                  {HAlign::Center, "haCenter"},
                                                                  {HAlign::Block, "haBlock"}}};
constexpr std::array<std::pair<VAlign, const char *>, 3> kVAlign{
    {{VAlign::Top, "vaTop"}, {VAlign::Center, "vaCenter"}, {VAlign::Bottom, "vaBottom"}}};
constexpr std::array<std::pair<StretchMode, const char *>, 3> kStretch{
    {{StretchMode::DontStretch, "smDontStretch"},
     {StretchMode::ActualHeight, "smActualHeight"},
     {StretchMode::MaxHeight, "smMaxHeight"}}};
constexpr std::array<std::pair<ShiftMode, const char *>, 3> kShift{
    {{ShiftMode::Always, "smAlways"},
     {ShiftMode::WhenOverlapped, "smWhenOverlapped"},
     {ShiftMode::DontShift, "smDontShift"}}};
constexpr std::array<std::pair<FormatKind, const char *>, 4> kFormat{{{FormatKind::Text, "fkText"},
                                                                      {FormatKind::Numeric, "fkNumeric"},
                                                                      {FormatKind::DateTime, "fkDateTime"},
                                                                      {FormatKind::Boolean, "fkBoolean"}}};
constexpr std::array<std::pair<FrameStyle, const char *>, 6> kFrameStyle{
    {{FrameStyle::Solid, "fsSolid"},
     {FrameStyle::Dash, "fsDash"},
     {FrameStyle::Dot, "fsDot"},
     {FrameStyle::DashDot, "fsDashDot"},
     {FrameStyle::DashDotDot, "fsDashDotDot"},
     {FrameStyle::Double, "fsDouble"}}};
constexpr std::array<std::pair<ShapeKind, const char *>, 7> kShape{
    {{ShapeKind::Rectangle, "skRectangle"},
     {ShapeKind::RoundRectangle, "skRoundRectangle"},
     {ShapeKind::Ellipse, "skEllipse"},
     {ShapeKind::Triangle, "skTriangle"},
     {ShapeKind::Diamond, "skDiamond"},
     {ShapeKind::Diagonal1, "skDiagonal1"},
     {ShapeKind::Diagonal2, "skDiagonal2"}}};
constexpr std::array<std::pair<PageOrientation, const char *>, 2> kOrientation{
    {{PageOrientation::Portrait, "poPortrait"}, {PageOrientation::Landscape, "poLandscape"}}};

// Any class name outside these fifteen has no band kind.
constexpr std::array<std::pair<BandKind, const char *>, 15> kBands{
    {{BandKind::ReportTitle, "TfrxReportTitle"},
     {BandKind::ReportSummary, "TfrxReportSummary"},
     {BandKind::PageHeader, "TfrxPageHeader"},
     {BandKind::PageFooter, "TfrxPageFooter"},
     {BandKind::Header, "TfrxHeader"},
     {BandKind::Footer, "TfrxFooter"},
     {BandKind::MasterData, "TfrxMasterData"},
     {BandKind::GroupHeader, "TfrxGroupHeader"},
     {BandKind::GroupFooter, "TfrxGroupFooter"},
     {BandKind::Child, "TfrxChild"},
     {BandKind::DetailData, "TfrxDetailData"},
     {BandKind::SubdetailData, "TfrxSubdetailData"},
     {BandKind::ColumnHeader, "TfrxColumnHeader"},
     {BandKind::ColumnFooter, "TfrxColumnFooter"},
     {BandKind::Overlay, "TfrxOverlay"}}};
// Two class names map to Memo, so the kind alone does not tell which one was read. The reader
// keeps the element name in className for that.
constexpr std::array<std::pair<ObjectKind, const char *>, 5> kObjects{
    {{ObjectKind::Memo, "TfrxMemoView"},
     {ObjectKind::Memo, "TfrxSysMemoView"},
     {ObjectKind::Line, "TfrxLineView"},
     {ObjectKind::Shape, "TfrxShapeView"},
     {ObjectKind::Picture, "TfrxPictureView"}}};

// This table is only read through valueOf. Either spelling of a colour listed twice reads to the
// same value, and case is ignored.
constexpr std::array<std::pair<qint64, const char *>, 22> kColors{
    {{0x000000, "clBlack"},   {0x000080, "clMaroon"},      {0x008000, "clGreen"},
     {0x008080, "clOlive"},   {0x800000, "clNavy"},        {0x800080, "clPurple"},
     {0x808000, "clTeal"},    {0x808080, "clGray"},        {0xC0C0C0, "clSilver"},
     {0x0000FF, "clRed"},     {0x00FF00, "clLime"},        {0x00FFFF, "clYellow"},
     {0xFF0000, "clBlue"},    {0xFF00FF, "clFuchsia"},     {0xFFFF00, "clAqua"},
     {0xFFFFFF, "clWhite"},   {ColorNone, "clNone"},       {0x1FFFFFFE, "clDefault"},
     {-16777211, "clWindow"}, {-16777208, "clWindowText"}, {-16777201, "clBtnFace"},
     {0x808080, "clGrey"}}};

} // namespace

// Each wrapper below pairs one table with nameOf or valueOf. A new enumerator needs its pair added
// to the table; without it, the enumerator is written with the table's first name and is never
// read back.
QString hAlignName(HAlign value)
{
    return nameOf(kHAlign, value);
}
std::optional<HAlign> hAlignFromName(const QString &name)
{
    return valueOf(kHAlign, name);
}
QString vAlignName(VAlign value)
{
    return nameOf(kVAlign, value);
}
std::optional<VAlign> vAlignFromName(const QString &name)
{
    return valueOf(kVAlign, name);
}
QString stretchModeName(StretchMode value)
{
    return nameOf(kStretch, value);
}
std::optional<StretchMode> stretchModeFromName(const QString &name)
{
    return valueOf(kStretch, name);
}
QString shiftModeName(ShiftMode value)
{
    return nameOf(kShift, value);
}
std::optional<ShiftMode> shiftModeFromName(const QString &name)
{
    return valueOf(kShift, name);
}
QString formatKindName(FormatKind value)
{
    return nameOf(kFormat, value);
}
std::optional<FormatKind> formatKindFromName(const QString &name)
{
    return valueOf(kFormat, name);
}
QString frameStyleName(FrameStyle value)
{
    return nameOf(kFrameStyle, value);
}
std::optional<FrameStyle> frameStyleFromName(const QString &name)
{
    return valueOf(kFrameStyle, name);
}
QString shapeKindName(ShapeKind value)
{
    return nameOf(kShape, value);
}
std::optional<ShapeKind> shapeKindFromName(const QString &name)
{
    return valueOf(kShape, name);
}
QString orientationName(PageOrientation value)
{
    return nameOf(kOrientation, value);
}
std::optional<PageOrientation> orientationFromName(const QString &name)
{
    return valueOf(kOrientation, name);
}

std::optional<BandKind> bandKindFromClass(const QString &className)
{
    // Class names are case-sensitive in the format; a near miss is an unknown element.
    for (const auto &[kind, name] : kBands) {
        if (className == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

// Object class names are matched exactly as well.
std::optional<ObjectKind> objectKindFromClass(const QString &className)
{
    for (const auto &[kind, name] : kObjects) {
        if (className == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

// Only the names in kColors are recognised here; Converter::color parses numeric colours itself.
std::optional<qint64> namedColor(const QString &name)
{
    return valueOf(kColors, name);
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // The 'f' format with the shortest precision writes the fewest digits that read back to the
    // same double and never uses an exponent. For example, 0.1 gives "0.1" and 1e20 gives all
    // twenty-one digits.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString boolText(bool value)
{
    // Capitalised as the format spells them; the reader accepts any case.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace quorlin::fr3
