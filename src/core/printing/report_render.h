#pragma once

#include "prepared_report.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace quorlin {

// Drawing prepared pages with QPainter. One painting routine serves every output: the preview (on a
// widget or image), the printer (QPrinter is a QPagedPaintDevice), PDF files (QPdfWriter) and images.

// Paints one page in 96-dpi pixel units from the paper's top-left corner; the painter's transform
// maps them to the device (scale by device dpi / 96, times the zoom in a preview). Paints no paper.
void PaintReportPage(QPainter &painter, const PreparedPage &page);

// The paper of a page for QPageLayout: its size in millimetres, orientation, no margins (the pages
// carry their margins already).
QPageLayout PageLayoutOf(const PreparedPage &page);

// A page as an image at `dpi` on white paper.
QImage RenderPageImage(const PreparedPage &page, double dpi = 96);

// Paints pages fromPage..toPage (0-based, inclusive; -1 for the last) on a paged device, each on paper
// of its own size and orientation. The device must paint from the paper's corner (QPdfWriter does;
// a QPrinter needs setFullPage(true)). Throws ReportError when the device cannot be painted on.
void RenderReport(QPagedPaintDevice &device, const PreparedReport &report, int fromPage = 0, int toPage = -1);

// Writes the report as a PDF file (fonts embedded, texts searchable). Throws ReportError.
void WriteReportPdf(const PreparedReport &report, const QString &path, const QString &title = {});

} // namespace quorlin
