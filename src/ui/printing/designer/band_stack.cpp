/*
 * Orders a page's bands for the designer and keeps their Top values in step with that order.
 * rankOf gives each kind a fixed slot, and childLinks and attachedBands turn child names into
 * index links. BandStackOrder sorts the bands that are nobody's child by rank, then by Top, and
 * threads each one's child chain right after it. RestackBands turns that order into Top values.
 * InsertBand and MoveBand place a band by giving it a Top just above or below a neighbouring
 * section band and then restacking, so the sort puts it there.
 */
#include "band_stack.h"

#include <QSet>

#include <algorithm>

namespace quorlin {

namespace {

// Fixed slot of a kind in the stack; only the report title and page header swap, depending on
// titleBeforeHeader. Every kind that falls to 3 is ordered among its peers by Top alone.
int rankOf(const ReportPage &page, BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return page.titleBeforeHeader ? 0 : 1;
    case BandKind::PageHeader:
        return page.titleBeforeHeader ? 1 : 0;
    case BandKind::ColumnHeader:
        return 2;
    case BandKind::ColumnFooter:
        return 4;
    case BandKind::ReportSummary:
        return 5;
    case BandKind::PageFooter:
        return 6;
    case BandKind::Overlay:
        return 7;
    default:
        return 3; // header, group, data, footer, child and unknown bands: by Top
    }
}

// The rank shared by header, group, data, footer, child and unknown bands; sectionBands,
// InsertBand and MoveBand work only among bands of this rank.
constexpr int SectionRank = 3;

bool isDataKind(BandKind kind)
{
    // Data bands are the pivots of insertion: headers and group headers go above them, group
    // footers and footers below.
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData;
}

// The band each band names as its child, or -1.
QList<int> childLinks(const ReportPage &page)
{
    // Names match case-insensitively and a band never links to itself; when several bands carry
    // the child's name the first by index wins, and a name matching nothing leaves -1.
    QList<int> links(page.bands.size(), -1);
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        const QString &child = page.bands.at(i).child;
        if (child.isEmpty())
            continue;
        for (qsizetype j = 0; j < page.bands.size(); ++j) {
            if (j != i && page.bands.at(j).name.compare(child, Qt::CaseInsensitive) == 0) {
                links[i] = int(j);
                break;
            }
        }
    }
    return links;
}

// True for bands that follow another band as its child.
QList<bool> attachedBands(const QList<int> &links)
{
    QList<bool> attached(links.size(), false);
    // A band named as child by more than one band is simply marked once.
    for (int link : links) {
        if (link >= 0)
            attached[link] = true;
    }
    return attached;
}

// The section bands (headers, groups, data, footers) that stand on their own, in stack order.
QList<int> sectionBands(const ReportPage &page)
{
    // Child bands are left out even when their kind has the section rank, so moves and insertions
    // step over a band and its children as one unit, through the root band.
    const QList<bool> attached = attachedBands(childLinks(page));
    QList<int> result;
    for (int i : BandStackOrder(page)) {
        if (!attached.at(i) && rankOf(page, page.bands.at(i).kind) == SectionRank)
            result.append(i);
    }
    return result;
}

double numberAttribute(const XmlElement &e, const QString &name)
{
    QString text = e.attribute(name);
    // Accepts a comma as the decimal separator, so "12,5" reads as 12.5; a missing or unparsable
    // attribute gives 0.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

// Other, and any value not listed in the switch, falls through to the generic caption after it.
QString BandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("报表标题");
    case BandKind::ReportSummary:
        return QStringLiteral("报表汇总");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    case BandKind::Header:
        return QStringLiteral("表头");
    case BandKind::Footer:
        return QStringLiteral("表尾");
    case BandKind::MasterData:
        return QStringLiteral("主数据");
    case BandKind::GroupHeader:
        return QStringLiteral("分组头");
    case BandKind::GroupFooter:
        return QStringLiteral("分组尾");
    case BandKind::Child:
        return QStringLiteral("子区域");
    case BandKind::DetailData:
        return QStringLiteral("明细数据");
    case BandKind::SubdetailData:
        return QStringLiteral("子明细数据");
    case BandKind::ColumnHeader:
        return QStringLiteral("栏头");
    case BandKind::ColumnFooter:
        return QStringLiteral("栏尾");
    case BandKind::Overlay:
        return QStringLiteral("覆盖层");
    case BandKind::Other:
        break;
    }
    return QStringLiteral("其他区域");
}

void AdoptRawGeometry(ReportTemplate &report)
{
    for (ReportPage &page : report.pages) {
        for (ReportBand &band : page.bands) {
            // Only kinds the model does not know keep their geometry in raw attributes; bands and
            // objects of known kinds keep their parsed values untouched.
            if (band.kind == BandKind::Other) {
                band.left = numberAttribute(band.raw, QStringLiteral("Left"));
                band.top = numberAttribute(band.raw, QStringLiteral("Top"));
                band.width = numberAttribute(band.raw, QStringLiteral("Width"));
                band.height = numberAttribute(band.raw, QStringLiteral("Height"));
            }
            for (ReportObject &object : band.objects) {
                if (object.kind != ObjectKind::Other)
                    continue;
                object.left = numberAttribute(object.raw, QStringLiteral("Left"));
                object.top = numberAttribute(object.raw, QStringLiteral("Top"));
                object.width = numberAttribute(object.raw, QStringLiteral("Width"));
                object.height = numberAttribute(object.raw, QStringLiteral("Height"));
            }
        }
    }
}

QList<int> BandStackOrder(const ReportPage &page)
{
    const QList<int> links = childLinks(page);
    const QList<bool> attached = attachedBands(links);

    // Roots are the bands no other band names as child; the children are reached later by walking
    // the links from their root.
    QList<int> roots;
    for (int i = 0; i < page.bands.size(); ++i) {
        if (!attached.at(i))
            roots.append(i);
    }
    // The stable sort keeps page.bands order among bands with equal rank and Top. Example: a
    // GroupHeader at Top 40 and a MasterData at Top 80, both rank 3, sort as GroupHeader then
    // MasterData.
    std::stable_sort(roots.begin(), roots.end(), [&](int a, int b) {
        const int ra = rankOf(page, page.bands.at(a).kind);
        const int rb = rankOf(page, page.bands.at(b).kind);
        if (ra != rb)
            return ra < rb;
        return page.bands.at(a).top < page.bands.at(b).top;
    });

    QList<int> order;
    QSet<int> placed;
    for (int root : std::as_const(roots)) {
        // Walks the child chain from each root. The placed check stops at a band already emitted,
        // so a chain that loops back, or a child named by two owners, is added only once.
        for (int i = root; i >= 0 && !placed.contains(i); i = links.at(i)) {
            order.append(i);
            placed.insert(i);
        }
    }
    // Bands naming each other as children in a ring have no root; they go last.
    for (int i = 0; i < page.bands.size(); ++i) {
        if (!placed.contains(i))
            order.append(i);
    }
    return order;
}

void RestackBands(ReportPage &page)
{
    // Starts at 0 and gives each band a caption strip, then its body; negative heights count as 0.
    // Example: heights 30 and 50 give Tops 20 and 70 (20 + 30 + 20).
    double y = 0;
    for (int i : BandStackOrder(page)) {
        ReportBand &band = page.bands[i];
        y += BandCaptionHeight;
        band.top = y;
        y += qMax(0.0, band.height);
    }
}

// The band is always appended, so the returned index is the last one. Its place in the stack comes
// only from the Top set here, which RestackBands then sorts into position.
int InsertBand(ReportPage &page, ReportBand band, int anchor, QString *refusal)
{
    auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = why;
        return -1;
    };
    // An anchor past the end is treated as no anchor.
    if (anchor >= page.bands.size())
        anchor = -1;

    switch (band.kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary:
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
    case BandKind::Overlay:
        // These kinds may appear once per page, so a second one is refused. Otherwise their fixed
        // rank places them and the anchor is not used.
        for (const ReportBand &other : std::as_const(page.bands)) {
            if (other.kind == band.kind)
                return refuse(QStringLiteral("本页已有“%1”区域。").arg(BandKindCaption(band.kind)));
        }
        page.bands.append(band);
        RestackBands(page);
        return int(page.bands.size() - 1);
    case BandKind::Child: {
        if (anchor < 0)
            return refuse(QStringLiteral("请先选择子区域要跟随的区域。"));
        ReportBand &owner = page.bands[anchor];
        // An owner whose child name matches no band (page.findBand finds none) counts as free, and
        // that name is overwritten.
        if (!owner.child.isEmpty() && page.findBand(owner.child))
            return refuse(QStringLiteral("“%1”已有子区域。").arg(owner.name));
        // Linking by name is what makes BandStackOrder put the new band right after its owner, so
        // the new band's name has to be set for the link to resolve.
        owner.child = band.name;
        band.top = owner.top;
        page.bands.append(band);
        RestackBands(page);
        return int(page.bands.size() - 1);
    }
    default:
        break;
    }

    // Restacking first makes every Top match the current order, with neighbours at least a caption
    // strip apart, so the 0.25 offsets below land between two bands and never past a third.
    RestackBands(page);
    const QList<int> sections = sectionBands(page);
    auto kindAt = [&](qsizetype pos) { return page.bands.at(sections.at(pos)).kind; };

    // The anchor's place among the sections (a child band counts as the band it follows).
    qsizetype anchorPos = -1;
    if (anchor >= 0) {
        const QList<int> links = childLinks(page);
        // Climbs from the anchor to the band that names it, and on up until reaching a band no one
        // names. guard limits the climb to the band count, so a ring of children cannot loop
        // forever.
        int root = anchor;
        for (int guard = 0; guard < page.bands.size(); ++guard) {
            const qsizetype owner = links.indexOf(root);
            if (owner < 0)
                break;
            root = int(owner);
        }
        // -1 when the root is not a section band (for example a page header); the fallback below
        // then applies.
        anchorPos = sections.indexOf(root);
    }

    // The data band the new band belongs to.
    qsizetype data = -1;
    if (anchorPos >= 0) {
        const BandKind k = kindAt(anchorPos);
        if (isDataKind(k)) {
            data = anchorPos;
        } else if (k == BandKind::Header || k == BandKind::GroupHeader) {
            for (qsizetype p = anchorPos + 1; p < sections.size() && data < 0; ++p) {
                if (isDataKind(kindAt(p)))
                    data = p;
            }
        } else {
            for (qsizetype p = anchorPos; p >= 0 && data < 0; --p) {
                if (isDataKind(kindAt(p)))
                    data = p;
            }
        }
    }
    if (data < 0) {
        // With no usable anchor the last data band on the page is used; if there is none, data
        // stays -1 and the new band goes after all sections.
        for (qsizetype p = sections.size() - 1; p >= 0 && data < 0; --p) {
            if (isDataKind(kindAt(p)))
                data = p;
        }
    }

    // Where it goes: before sections[at], or at the end.
    qsizetype at = sections.size();
    if (data >= 0) {
        switch (band.kind) {
        case BandKind::Header:
            at = data;
            // A new Header goes above the whole run of headers and group headers before the data
            // band, so it becomes the outermost one. Example: sections [GroupHeader, MasterData]
            // with data = 1 give at = 0.
            while (at > 0 && (kindAt(at - 1) == BandKind::Header || kindAt(at - 1) == BandKind::GroupHeader))
                --at;
            break;
        case BandKind::GroupHeader:
            // A GroupHeader goes directly above the data band, inside any existing headers.
            at = data;
            break;
        case BandKind::GroupFooter:
            at = data + 1;
            break;
        case BandKind::Footer:
            at = data + 1;
            // A Footer goes below the data band and all of its group footers.
            while (at < sections.size() && kindAt(at) == BandKind::GroupFooter)
                ++at;
            break;
        default: // a further data band: after the whole section of the anchor's data band
            // Any other kind, including a further data band, skips the data band's group footers
            // and footers, so it starts a new section.
            at = data + 1;
            while (at < sections.size() &&
                   (kindAt(at) == BandKind::GroupFooter || kindAt(at) == BandKind::Footer))
                ++at;
            break;
        }
    }
    // Places the band 0.25 above the section it must precede, or 0.25 below the last section when
    // it goes at the end; with no sections its Top is 0 and its rank alone places it.
    if (at < sections.size())
        band.top = page.bands.at(sections.at(at)).top - 0.25;
    else if (!sections.isEmpty())
        band.top = page.bands.at(sections.last()).top + 0.25;
    else
        band.top = 0;
    page.bands.append(band);
    RestackBands(page);
    return int(page.bands.size() - 1);
}

bool MoveBand(ReportPage &page, int bandIndex, int delta)
{
    // Only the sign of delta matters: the band moves exactly one place among the section bands.
    if (bandIndex < 0 || bandIndex >= page.bands.size() || delta == 0)
        return false;
    RestackBands(page);
    const QList<int> sections = sectionBands(page);
    // Child bands and non-section kinds are not in the list, so pos is -1 and the move is refused;
    // so is a move past the first or last section.
    const qsizetype pos = sections.indexOf(bandIndex);
    const qsizetype target = pos + (delta < 0 ? -1 : 1);
    if (pos < 0 || target < 0 || target >= sections.size())
        return false;
    // Moving up puts the band 0.25 above the target's Top and moving down 0.25 below it, so the
    // restack swaps the two. Example: sections at Tops 20 and 70; moving the first one down gives
    // it 70.25, which sorts after 70.
    page.bands[bandIndex].top = page.bands.at(sections.at(target)).top + (delta < 0 ? -0.25 : 0.25);
    RestackBands(page);
    return true;
}

// Checks page, band and object names on every page, case-insensitively, the same way child names
// are matched.
bool ComponentNameUsed(const ReportTemplate &report, const QString &name)
{
    for (const ReportPage &page : report.pages) {
        if (page.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (const ReportBand &band : page.bands) {
            if (band.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            for (const ReportObject &object : band.objects) {
                if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

QString UniqueComponentName(const ReportTemplate &report, const QString &prefix)
{
    // Tries prefix1, prefix2 and so on, and returns the first free one. Example: with Memo1 and
    // Memo3 taken, it returns Memo2.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!ComponentNameUsed(report, name))
            return name;
    }
}

QString BandNamePrefix(BandKind kind)
{
    const QString className = BandClassName(kind);
    // An empty class name gives the generic prefix; otherwise the first four characters are cut
    // off.
    return className.isEmpty() ? QStringLiteral("Band")
                               : className.mid(4); // "TfrxMasterData" -> "MasterData"
}

QString ObjectNamePrefix(ObjectKind kind)
{
    // Other, and any value not listed, falls back to the generic prefix.
    switch (kind) {
    case ObjectKind::Memo:
        return QStringLiteral("Memo");
    case ObjectKind::Line:
        return QStringLiteral("Line");
    case ObjectKind::Shape:
        return QStringLiteral("Shape");
    case ObjectKind::Picture:
        return QStringLiteral("Picture");
    case ObjectKind::Other:
        break;
    }
    return QStringLiteral("Object");
}

} // namespace quorlin
