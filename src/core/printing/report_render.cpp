/*
 * Draws prepared report pages with QPainter and sends them to images, paged devices and PDF files.
 * PaintReportPage hands each PreparedItem to a PagePainter, which paints fills, text lines,
 * shapes, pictures and frames, resolving each font once per painted page. RenderReport sets each
 * page's own paper layout before that page starts and scales 96-dpi units to the device's logical
 * dpi; RenderPageImage does the same on a white image. WriteReportPdf renders through QPdfWriter
 * into a memory buffer, then passes the PDF through NameUnifiedIdeographs with the text and CJK
 * fonts the report draws, and only then writes it to the file.
 */
#include "report_render.h"

#include "pdf_text_layer.h"
#include "report_error.h"
#include "report_text.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>

#include <cmath>

namespace quorlin {

namespace {

// Double has no Qt pen style of its own: it is drawn as a solid line, and drawSide adds the second
// line.
Qt::PenStyle penStyle(FrameStyle style)
{
    switch (style) {
    case FrameStyle::Dash:
        return Qt::DashLine;
    case FrameStyle::Dot:
        return Qt::DotLine;
    case FrameStyle::DashDot:
        return Qt::DashDotLine;
    case FrameStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case FrameStyle::Solid:
    case FrameStyle::Double:
        break;
    }
    return Qt::SolidLine;
}

// A colour with no valid QColor (ColorNone) falls back to black. The width is at least 0.1 px so
// that a zero width never becomes Qt's cosmetic pen.
QPen framePen(const ReportFrame &frame)
{
    QColor color = ReportColor(frame.color);
    if (!color.isValid())
        color = Qt::black;
    QPen pen(color, qMax(0.1, frame.width), penStyle(frame.style), Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

// `inward` is a unit vector pointing into the rectangle. A Double side gets a second line shifted
// by twice the width; for example, width 1 on the top side draws lines at top and at top + 2.
void drawSide(QPainter &painter, const QLineF &line, const ReportFrame &frame, const QPointF &inward)
{
    if (frame.style == FrameStyle::Double) {
        const double w = qMax(0.1, frame.width);
        painter.drawLine(line);
        painter.drawLine(line.translated(inward * (w * 2)));
        return;
    }
    painter.drawLine(line);
}

void drawFrame(QPainter &painter, const QRectF &r, const ReportFrame &frame)
{
    // With no side bits set nothing is drawn, and the painter's pen and brush are left as they
    // were.
    if (frame.sides == 0)
        return;
    painter.setPen(framePen(frame));
    painter.setBrush(Qt::NoBrush);
    // Sides are drawn full length so corners meet.
    if (frame.sides & FrameSide::Top)
        drawSide(painter, QLineF(r.topLeft(), r.topRight()), frame, QPointF(0, 1));
    if (frame.sides & FrameSide::Bottom)
        drawSide(painter, QLineF(r.bottomLeft(), r.bottomRight()), frame, QPointF(0, -1));
    if (frame.sides & FrameSide::Left)
        drawSide(painter, QLineF(r.topLeft(), r.bottomLeft()), frame, QPointF(1, 0));
    if (frame.sides & FrameSide::Right)
        drawSide(painter, QLineF(r.topRight(), r.bottomRight()), frame, QPointF(-1, 0));
}

// ColorNone gives an invalid colour, so the area stays transparent. System colours (negative
// values) fill white.
void fill(QPainter &painter, const QRectF &r, qint64 color)
{
    const QColor c = ReportColor(color, Qt::white);
    if (c.isValid())
        painter.fillRect(r, c);
}

class PagePainter
{
public:
    explicit PagePainter(QPainter &painter) : m_painter(painter) {}

    // The fill comes first, then the content, then the frame. This order keeps text and pictures
    // from covering the border. Lines use the frame's pen; shapes draw their own outline in
    // shape().
    void paint(const PreparedItem &item)
    {
        switch (item.kind) {
        case PreparedItem::Kind::Box:
            fill(m_painter, item.rect, item.fillColor);
            drawFrame(m_painter, item.rect, item.frame);
            break;
        case PreparedItem::Kind::Text:
            fill(m_painter, item.rect, item.fillColor);
            text(item);
            drawFrame(m_painter, item.rect, item.frame);
            break;
        case PreparedItem::Kind::Line:
            m_painter.setPen(framePen(item.frame));
            m_painter.drawLine(item.line);
            break;
        case PreparedItem::Kind::Shape:
            shape(item);
            break;
        case PreparedItem::Kind::Picture:
            picture(item);
            drawFrame(m_painter, item.rect, item.frame);
            break;
        }
    }

private:
    // The key holds only the fields ResolveReportFont reads (name, height, style). Items that
    // differ only in colour therefore share one entry; colour is applied in text().
    const ResolvedFont &font(const ReportFont &f)
    {
        const QString key = QStringLiteral("%1|%2|%3").arg(f.name).arg(f.height).arg(f.style);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.insert(key, ResolveReportFont(f));
        return *it;
    }

    void text(const PreparedItem &item)
    {
        if (item.lines.isEmpty())
            return;
        const ResolvedFont &resolved = font(item.font);
        const QFont &f = resolved.font;
        const LineBox &box = resolved.box;
        QColor color = ReportColor(item.font.color);
        if (!color.isValid())
            color = Qt::black;

        // save/restore keeps the clip, font and pen of this item from reaching the next one.
        m_painter.save();
        if (item.clipped)
            m_painter.setClipRect(item.rect, Qt::IntersectClip);
        m_painter.setFont(f);
        m_painter.setPen(color);
        const QRectF inner = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
        // Lines are `step` apart, and the spacing after the last line is not counted. For example,
        // box height 13, spacing 2 and 3 lines give step 15 and total 43; centred in an inner
        // height of 60, the first line starts 8.5 below the inner top.
        const double step = box.height + item.lineSpacing;
        const double total = item.lines.size() * step - item.lineSpacing;
        double y = inner.top();
        if (item.vAlign == VAlign::Center)
            y += (inner.height() - total) / 2;
        else if (item.vAlign == VAlign::Bottom)
            y += inner.height() - total;
        for (const QString &line : item.lines) {
            double x = inner.left();
            // Left and Block both start at the inner left edge. Only Right and Center need the
            // measured line width.
            if (item.hAlign == HAlign::Right || item.hAlign == HAlign::Center) {
                const double width = TextWidth(line, f);
                x = item.hAlign == HAlign::Right ? inner.right() - width
                                                 : inner.left() + (inner.width() - width) / 2;
            }
            // drawText takes the baseline point, so the box's baseline offset is added to the top
            // of the line.
            m_painter.drawText(QPointF(x, y + box.baseline), line);
            y += step;
        }
        m_painter.restore();
    }

    void shape(const PreparedItem &item)
    {
        const QRectF r = item.rect;
        QPainterPath path;
        switch (item.shape) {
        case ShapeKind::Rectangle:
            path.addRect(r);
            break;
        case ShapeKind::RoundRectangle: {
            // The corner radius is a quarter of the shorter side; for example, an 80×40 rectangle
            // gets radius 10.
            const double radius = qMin(r.width(), r.height()) / 4;
            path.addRoundedRect(r, radius, radius);
            break;
        }
        case ShapeKind::Ellipse:
            path.addEllipse(r);
            break;
        case ShapeKind::Triangle:
            path.moveTo(r.center().x(), r.top());
            path.lineTo(r.bottomRight());
            path.lineTo(r.bottomLeft());
            path.closeSubpath();
            break;
        case ShapeKind::Diamond:
            path.moveTo(r.center().x(), r.top());
            path.lineTo(r.right(), r.center().y());
            path.lineTo(r.center().x(), r.bottom());
            path.lineTo(r.left(), r.center().y());
            path.closeSubpath();
            break;
        case ShapeKind::Diagonal1:
            path.moveTo(r.bottomLeft());
            path.lineTo(r.topRight());
            break;
        case ShapeKind::Diagonal2:
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomRight());
            break;
        }
        // Only closed shapes with a valid colour get a brush, because the diagonals are open
        // paths. A negative system colour fills white. The brush is reset afterwards so the
        // painter is not left holding the fill.
        const QColor fillColor = ReportColor(item.fillColor, Qt::white);
        m_painter.setBrush(fillColor.isValid() && item.shape != ShapeKind::Diagonal1 &&
                                   item.shape != ShapeKind::Diagonal2
                               ? QBrush(fillColor)
                               : QBrush(Qt::NoBrush));
        m_painter.setPen(framePen(item.frame));
        m_painter.drawPath(path);
        m_painter.setBrush(Qt::NoBrush);
    }

    void picture(const PreparedItem &item)
    {
        if (item.image.isNull() || item.rect.isEmpty())
            return;
        const QRectF r = item.rect;
        // A stretched picture fills the rectangle. With keepAspectRatio it fits inside instead;
        // for example, a 200×100 image in a 50×50 rectangle is drawn 50×25, and with `center` it
        // is placed 12.5 px down.
        QSizeF size = item.image.size(); // one image pixel per 96-dpi pixel when not stretched
        if (item.stretchPicture) {
            size = r.size();
            if (item.keepAspectRatio)
                size = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        }
        QPointF at = r.topLeft();
        if (item.center)
            at = QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2);
        m_painter.save();
        // The clip keeps an unstretched or centred image that is larger than its rectangle inside
        // that rectangle.
        m_painter.setClipRect(r, Qt::IntersectClip);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.drawImage(QRectF(at, size), item.image);
        m_painter.restore();
    }

    QPainter &m_painter;
    QHash<QString, ResolvedFont> m_fonts;
};

} // namespace

void PaintReportPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A new PagePainter is made for each call, so its font cache lasts only for this page.
    PagePainter pagePainter(painter);
    for (const PreparedItem &item : page.items)
        pagePainter.paint(item);
    painter.restore();
}

QPageLayout PageLayoutOf(const PreparedPage &page)
{
    // QPageSize knows sizes upright; a wider-than-high page is an upright size turned to landscape.
    const bool wide = page.paperWidth > page.paperHeight;
    // For example, a 297×210 mm page becomes upright 210×297 turned to landscape.
    const QSizeF upright =
        wide ? QSizeF(page.paperHeight, page.paperWidth) : QSizeF(page.paperWidth, page.paperHeight);
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QImage RenderPageImage(const PreparedPage &page, double dpi)
{
    // The dpi is clamped to 1–2400 and taken relative to 96. For example, 192 dpi gives scale 2,
    // so a page 794 px wide becomes a 1588 px image.
    const double scale = qBound(1.0, dpi, 2400.0) / 96.0;
    const QSize size(qMax(1, static_cast<int>(std::lround(page.widthPx() * scale))),
                     qMax(1, static_cast<int>(std::lround(page.heightPx() * scale))));
    // RGB32 has no alpha channel. The white fill stands in for the paper, which PaintReportPage
    // does not paint.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintReportPage(painter, page);
    painter.end();
    return image;
}

void RenderReport(QPagedPaintDevice &device, const PreparedReport &report, int fromPage, int toPage)
{
    const int count = static_cast<int>(report.pages.size());
    // A negative or too large toPage means the last page, and a negative fromPage means the first.
    // For an empty report, last is -1 and the loop does not run.
    const int last = toPage < 0 || toPage >= count ? count - 1 : toPage;
    const int first = qMax(0, fromPage);
    // The first page's layout must be set before begin(); each later page sets its layout before
    // newPage(), so every sheet gets its own size and orientation.
    if (first < count)
        device.setPageLayout(PageLayoutOf(report.pages.at(first)));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("无法开始打印：输出设备不可用。"));
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = report.pages.at(i);
        if (i > first) {
            device.setPageLayout(PageLayoutOf(page));
            if (!device.newPage()) {
                painter.end();
                throw ReportError(QStringLiteral("无法开始打印第 %1 页。").arg(i + 1));
            }
        }
        painter.save();
        // The scale maps 96-dpi units to the device; for example, a 1200-dpi PDF writer gives
        // 12.5.
        painter.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
        PaintReportPage(painter, page);
        painter.restore();
    }
    painter.end();
}

namespace {

// What the report draws and the CJK fonts it draws it with, to tell which ideograph a glyph shared
// with a radical stands for.
IdeographOf drawnIdeographs(const PreparedReport &report)
{
    QString drawn;
    QSet<QString> seen;
    // Noto Sans CJK SC is always in the list. Each font is taken as the one Qt picks for
    // Simplified Chinese.
    QList<QRawFont> fonts{
        QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")), QFontDatabase::SimplifiedChinese)};
    for (const PreparedPage &page : report.pages) {
        for (const PreparedItem &item : page.items) {
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            drawn += item.lines.join(QString());
            // Height is not part of this key, so there is one raw font per family name and style
            // whatever the size.
            const QString key = QStringLiteral("%1|%2").arg(item.font.name).arg(item.font.style);
            if (!seen.contains(key)) {
                seen.insert(key);
                fonts << QRawFont::fromFont(ResolveReportFont(item.font).font,
                                            QFontDatabase::SimplifiedChinese);
            }
        }
    }
    return DrawnIdeographs(drawn, fonts);
}

} // namespace

void WriteReportPdf(const PreparedReport &report, const QString &path, const QString &title)
{
    // The file is opened before rendering, so an unwritable path fails before any drawing work is
    // done.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2。").arg(path, file.errorString()));
    // The document is made in memory first: its text layer is mended before it reaches the file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer, which finishes the PDF into the buffer before the
        // buffer is closed and read.
        QPdfWriter writer(&buffer);
        // At 1200 dpi, RenderReport scales each 96-dpi unit by 12.5.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("沃拓进销存"));
        writer.setTitle(title);
        RenderReport(writer, report);
    }
    buffer.close();
    const QByteArray pdf = NameUnifiedIdeographs(buffer.buffer(), drawnIdeographs(report));
    // A short write or a failed flush both count as failure. The reason is read before the file is
    // closed.
    if (file.write(pdf) != pdf.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2。").arg(path, reason));
    }
    file.close();
}

} // namespace quorlin
