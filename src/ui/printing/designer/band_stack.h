#pragma once

#include "printing/report_model.h"

#include <QList>
#include <QString>

namespace quorlin {

// How the designer stacks the bands of a page: in the order they print, each under a caption strip.
// The engine orders the header, group, data and footer bands by their Top, so the designer keeps Top
// equal to the band's place in the stack; restacking after every edit keeps both in step.

// Height of the caption strip drawn above each band, in 96-dpi pixels.
inline constexpr double BandCaptionHeight = 20;

// The Chinese caption of a band kind ("主数据", "页眉", ...).
QString BandKindCaption(BandKind kind);

// Bands and objects kept as raw elements (kinds the model does not know) carry their place only in
// their attributes; this copies Left, Top, Width and Height from there so the designer can show them.
// The writer writes such elements verbatim, so the copies never reach the file.
void AdoptRawGeometry(ReportTemplate &report);

// Indexes into page.bands in stacking (printing) order: report title and page header, column header,
// the header / group / data / footer bands by Top, column footer, summary, page footer, overlay. A
// child band follows the band that names it.
QList<int> BandStackOrder(const ReportPage &page);

// Sets every band's Top to its place in the stack: below the top margin, each band under its caption.
void RestackBands(ReportPage &page);

// Adds a band of `kind` where it belongs, relative to the band `anchor` (an index, or -1): a header
// or group header above the anchor's data band, a group footer or footer below it, a data band after
// the anchor's section, a child band right after the anchor. Returns the new band's index, or -1 when
// the kind cannot be added (a second report title, page header, page footer or summary, or a child
// band without a band to follow). `refusal` then says why.
int InsertBand(ReportPage &page, ReportBand band, int anchor, QString *refusal = nullptr);

// Moves a header, group, data or footer band one place up (delta -1) or down (+1) among its kind of
// bands. False when it cannot move.
bool MoveBand(ReportPage &page, int bandIndex, int delta);

// A name not used by any band or object of the template: prefix followed by the smallest free number.
QString UniqueComponentName(const ReportTemplate &report, const QString &prefix);
bool ComponentNameUsed(const ReportTemplate &report, const QString &name);

// The name prefix of new bands and objects ("MasterData", "Memo").
QString BandNamePrefix(BandKind kind);
QString ObjectNamePrefix(ObjectKind kind);

} // namespace quorlin
