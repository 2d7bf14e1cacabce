#pragma once

#include "report_model.h"

#include <QString>

#include <optional>

// Names of enumerations and classes as the ".fr3" format spells them; shared by the reader and the
// writer so that both always agree.
namespace quorlin::fr3 {

QString hAlignName(HAlign value);
std::optional<HAlign> hAlignFromName(const QString &name);
QString vAlignName(VAlign value);
std::optional<VAlign> vAlignFromName(const QString &name);
QString stretchModeName(StretchMode value);
std::optional<StretchMode> stretchModeFromName(const QString &name);
QString shiftModeName(ShiftMode value);
std::optional<ShiftMode> shiftModeFromName(const QString &name);
QString formatKindName(FormatKind value);
std::optional<FormatKind> formatKindFromName(const QString &name);
QString frameStyleName(FrameStyle value);
std::optional<FrameStyle> frameStyleFromName(const QString &name);
QString shapeKindName(ShapeKind value);
std::optional<ShapeKind> shapeKindFromName(const QString &name);
QString orientationName(PageOrientation value);
std::optional<PageOrientation> orientationFromName(const QString &name);

std::optional<BandKind> bandKindFromClass(const QString &className);
std::optional<ObjectKind> objectKindFromClass(const QString &className);

// Named Delphi colours ("clRed", "clNone", ...) as their integer value.
std::optional<qint64> namedColor(const QString &name);

// Numbers as written: the shortest text that reads back to the same double, with a point.
QString numberText(double value);
QString boolText(bool value);

} // namespace quorlin::fr3
