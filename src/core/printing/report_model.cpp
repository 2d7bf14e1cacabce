/*
 * Supports the report template model with attribute lookup and update on XML attribute lists,
 * case-insensitive band lookup, a default template, variable listing, data set registration, and
 * mapping of band and object kinds to class names. FindAttribute and SetAttribute are shared by
 * XmlElement and by the template's root attributes. MakeBand and MakeObject build new bands and
 * objects whose className comes from BandClassName and ObjectClassName, with default sizes set in
 * the same units as the template.
 */
#include "report_model.h"

namespace quorlin {

// Matching is exact and case-sensitive, and the first match wins; an attribute that is present
// with an empty value returns that empty value, not the fallback.
QString FindAttribute(const XmlAttributes &attributes, const QString &name, const QString &fallback)
{
    for (const XmlAttribute &a : attributes) {
        if (a.name == name)
            return a.value;
    }
    return fallback;
}

// Overwrites the first match in place, which keeps attribute order; any later duplicate of the
// same name is left as it was, and a new name is appended at the end.
void SetAttribute(XmlAttributes &attributes, const QString &name, const QString &value)
{
    for (XmlAttribute &a : attributes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    attributes.append({name, value});
}

QString XmlElement::attribute(const QString &attributeName, const QString &fallback) const
{
    return FindAttribute(attributes, attributeName, fallback);
}

bool XmlElement::hasAttribute(const QString &attributeName) const
{
    for (const XmlAttribute &a : attributes) {
        if (a.name == attributeName)
            return true;
    }
    return false;
}

// Attributes compare as ordered lists, so the same attributes in a different order make two
// elements unequal.
bool XmlElement::operator==(const XmlElement &other) const
{
    return name == other.name && attributes == other.attributes && children == other.children &&
           text == other.text;
}

// The returned pointer points into bands and is invalidated by any change to that list; nullptr
// when nothing matches.
const ReportBand *ReportPage::findBand(const QString &bandName) const
{
    for (const ReportBand &band : bands) {
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    }
    return nullptr;
}

ReportTemplate ReportTemplate::createDefault()
{
    ReportTemplate t;
    t.rootAttributes = {
        {QStringLiteral("Version"), QStringLiteral("6.9.3")},
        {QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript")},
        {QStringLiteral("ScriptText.Text"), QStringLiteral("begin\r\n\r\nend.")},
    };
    // A fresh template lists data sets even though it has none yet.
    t.hasDataSetList = true;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    t.pages.append(page);
    return t;
}

QString ReportTemplate::rootAttribute(const QString &name, const QString &fallback) const
{
    return FindAttribute(rootAttributes, name, fallback);
}

void ReportTemplate::setRootAttribute(const QString &name, const QString &value)
{
    SetAttribute(rootAttributes, name, value);
}

// Gathers name/value pairs in document order from the item children of every Variables element,
// keeping duplicates; items whose Name is empty or begins with a space are skipped.
QList<std::pair<QString, QString>> ReportTemplate::variables() const
{
    QList<std::pair<QString, QString>> result;
    for (const PlacedElement &placed : otherElements) {
        if (placed.element.name != QLatin1String("Variables"))
            continue;
        for (const XmlElement &item : placed.element.children) {
            const QString name = item.attribute(QStringLiteral("Name"));
            if (item.name != QLatin1String("item") || name.isEmpty() || name.startsWith(QLatin1Char(' ')))
                continue;
            result.append({name, item.attribute(QStringLiteral("Value"))});
        }
    }
    return result;
}

// The duplicate check ignores case, so adding an existing name in different case changes nothing,
// including hasDataSetList.
void ReportTemplate::addDataSetRef(const QString &userName)
{
    for (const ReportDataSetRef &ref : dataSets) {
        if (ref.dataSetName.compare(userName, Qt::CaseInsensitive) == 0)
            return;
    }
    // The new entry carries userName in its first two fields and an empty third.
    dataSets.append({userName, userName, {}});
    hasDataSetList = true;
}

// Other has no class name and yields an empty string, as does ObjectClassName for
// ObjectKind::Other.
QString BandClassName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("TfrxReportTitle");
    case BandKind::ReportSummary:
        return QStringLiteral("TfrxReportSummary");
    case BandKind::PageHeader:
        return QStringLiteral("TfrxPageHeader");
    case BandKind::PageFooter:
        return QStringLiteral("TfrxPageFooter");
    case BandKind::Header:
        return QStringLiteral("TfrxHeader");
    case BandKind::Footer:
        return QStringLiteral("TfrxFooter");
    case BandKind::MasterData:
        return QStringLiteral("TfrxMasterData");
    case BandKind::GroupHeader:
        return QStringLiteral("TfrxGroupHeader");
    case BandKind::GroupFooter:
        return QStringLiteral("TfrxGroupFooter");
    case BandKind::Child:
        return QStringLiteral("TfrxChild");
    case BandKind::DetailData:
        return QStringLiteral("TfrxDetailData");
    case BandKind::SubdetailData:
        return QStringLiteral("TfrxSubdetailData");
    case BandKind::ColumnHeader:
        return QStringLiteral("TfrxColumnHeader");
    case BandKind::ColumnFooter:
        return QStringLiteral("TfrxColumnFooter");
    case BandKind::Overlay:
        return QStringLiteral("TfrxOverlay");
    case BandKind::Other:
        break;
    }
    return {};
}

QString ObjectClassName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Memo:
        return QStringLiteral("TfrxMemoView");
    case ObjectKind::Line:
        return QStringLiteral("TfrxLineView");
    case ObjectKind::Shape:
        return QStringLiteral("TfrxShapeView");
    case ObjectKind::Picture:
        return QStringLiteral("TfrxPictureView");
    case ObjectKind::Other:
        break;
    }
    return {};
}

ReportBand MakeBand(BandKind kind, const QString &name)
{
    ReportBand band;
    band.kind = kind;
    band.className = BandClassName(kind);
    band.name = name;
    // The units run about 3.7795 per millimetre, so 6 mm × 3.7795 ≈ 22.677; the object sizes below
    // use the same scale.
    band.height = 22.67718; // 6 mm
    return band;
}

ReportObject MakeObject(ObjectKind kind, const QString &name)
{
    ReportObject object;
    object.kind = kind;
    object.className = ObjectClassName(kind);
    object.name = name;
    object.width = 94.48825;                                 // 25 mm
    // A line has zero height and only its top frame side set, so it draws along the top edge of
    // its box.
    object.height = kind == ObjectKind::Line ? 0 : 18.89765; // 5 mm
    if (kind == ObjectKind::Line)
        object.frame.sides = FrameSide::Top;
    return object;
}

} // namespace quorlin
