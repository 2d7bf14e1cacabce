/*
 * Item models for the import window. ImportSourceModel and ImportTargetModel read one shared
 * ImportMapping by reference and never change it directly. A drag from either list packs one
 * integer as decimal text under its own mime type: the source model sends a sheet column, the
 * target model sends a target row. Each list accepts only the other list's type. On a drop, the
 * model checks the payload again and passes a one-line change to m_edit, which applies it to the
 * mapping. SheetPreviewModel shows a shared SheetData with its header as row 0, numbered the way a
 * spreadsheet numbers them.
 */
#include "import_field_models.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <optional>

namespace quorlin {

namespace {

// Mapped targets stand out from unmapped ones at a glance.
const QColor kMappedBackground(226, 242, 226);
// Only the mapped-source column of a target row gets this text colour, together with bold type.
const QColor kMappedText(0, 100, 0);
const QColor kHeaderRowBackground(236, 238, 244);

// Returns nothing when there is no data, the format is missing, or the text is not an integer. For
// example, "12" gives 12, and "" or "x" gives nothing.
std::optional<int> payloadOf(const QMimeData *data, const char *type)
{
    if (!data || !data->hasFormat(QLatin1String(type)))
        return std::nullopt;
    bool ok = false;
    const int value = QString::fromLatin1(data->data(QLatin1String(type))).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The returned object belongs to whoever takes it, which for mimeData() is Qt's drag.
QMimeData *mimeWith(const char *type, int value)
{
    auto *data = new QMimeData;
    data->setData(QLatin1String(type), QByteArray::number(value));
    return data;
}

// Turns a sheet column into its index in sources(), matching the first source with that column. It
// gives -1 once the column is no longer a source, for example after it was mapped by another drop.
int sourceRowOfColumn(const ImportMapping &mapping, int column)
{
    const QList<ImportSource> &sources = mapping.sources();
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (sources.at(i).column == column)
            return int(i);
    return -1;
}

bool isMappedTarget(const ImportMapping &mapping, int row)
{
    // The bounds check makes a stale or out-of-range row from a payload count as unmapped rather
    // than index past the list.
    return row >= 0 && row < mapping.targets().size() && mapping.targets().at(row).isMapped();
}

} // namespace

// ---- Both lists ---------------------------------------------------------------------------------

ImportFieldModel::ImportFieldModel(const ImportMapping &mapping, MappingEditor edit, QObject *parent)
    : QAbstractTableModel(parent), m_mapping(mapping), m_edit(std::move(edit))
{}

int ImportFieldModel::columnCount(const QModelIndex &parent) const
{
    // Both lists are flat tables: a valid parent has no children, and every top-level row has two
    // columns.
    return parent.isValid() ? 0 : 2;
}

// ---- Sources ------------------------------------------------------------------------------------

int ImportSourceModel::rowCount(const QModelIndex &parent) const
{
    // Only top-level rows exist; the count is the number of unmapped sources in the mapping.
    return parent.isValid() ? 0 : int(m_mapping.sources().size());
}

QVariant ImportSourceModel::data(const QModelIndex &index, int role) const
{
    // The bounds check guards against indexes that outlive a shrinking mapping.
    if (!index.isValid() || index.row() >= m_mapping.sources().size())
        return {};
    const ImportSource &source = m_mapping.sources().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The index column shows the stored number itself, while the tooltip gives its letter. For
        // example, column 2 shows "2" with tooltip letter "C".
        return index.column() == 0 ? source.header : QString::number(source.column);
    case Qt::ToolTipRole:
        return QStringLiteral("第 %1 列").arg(SheetPreviewModel::columnLetters(source.column));
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ImportSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section other than 0 gets the second title.
    return section == 0 ? QStringLiteral("字段名") : QStringLiteral("索引号");
}

Qt::ItemFlags ImportSourceModel::flags(const QModelIndex &index) const
{
    // The empty area of the list takes targets back as well as its rows do.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // A source row is both a drag start and a drop place for returning targets.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ImportSourceModel::mimeTypes() const
{
    // The source list accepts targets being returned, not sources.
    return {QLatin1String(ImportTargetMimeType)};
}

QMimeData *ImportSourceModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first valid index is used, so a drag always carries a single source column.
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.row() < m_mapping.sources().size())
            return mimeWith(ImportSourceMimeType, m_mapping.sources().at(index.row()).column);
    return nullptr;
}

bool ImportSourceModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                        const QModelIndex &) const
{
    const auto target = payloadOf(data, ImportTargetMimeType);
    // Only a target that currently has a source can give it back; an unmapped target is refused.
    return target && isMappedTarget(m_mapping, *target);
}

bool ImportSourceModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                     const QModelIndex &parent)
{
    // The check is repeated here, so dereferencing the payload below cannot hit an empty optional.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int target = *payloadOf(data, ImportTargetMimeType);
    // The mapping changes only through m_edit, and its result becomes the drop's result.
    return m_edit([target](ImportMapping &m) { return m.unmapTarget(target); });
}

// ---- Targets ------------------------------------------------------------------------------------

int ImportTargetModel::rowCount(const QModelIndex &parent) const
{
    // One row for each table field, mapped or not.
    return parent.isValid() ? 0 : int(m_mapping.targets().size());
}

QVariant ImportTargetModel::data(const QModelIndex &index, int role) const
{
    // Rows past the current targets return nothing.
    if (!index.isValid() || index.row() >= m_mapping.targets().size())
        return {};
    const ImportTarget &target = m_mapping.targets().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The second column shows the mapped source's header; an unmapped target has nothing to
        // show there.
        return index.column() == 0 ? target.caption : target.sourceHeader;
    case Qt::ToolTipRole:
        if (target.isMapped())
            return QStringLiteral("%1 ← %2（第 %3 列）")
                .arg(target.caption, target.sourceHeader,
                     SheetPreviewModel::columnLetters(target.sourceColumn));
        return QStringLiteral("%1：未映射").arg(target.caption);
    case Qt::BackgroundRole:
        // The whole row of a mapped target gets the background, in both columns.
        return target.isMapped() ? QVariant(QBrush(kMappedBackground)) : QVariant();
    case Qt::ForegroundRole:
        return target.isMapped() && index.column() == 1 ? QVariant(QBrush(kMappedText)) : QVariant();
    case Qt::FontRole:
        if (target.isMapped() && index.column() == 1) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ImportTargetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("本地字段名") : QStringLiteral("映射字段名");
}

Qt::ItemFlags ImportTargetModel::flags(const QModelIndex &index) const
{
    // Only a target row takes a source: a drop beside the rows does nothing.
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every target row can take a source, even one already mapped, which replaces its source.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Only a mapped target can be dragged back to the source list.
    if (isMappedTarget(m_mapping, index.row()))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ImportTargetModel::mimeTypes() const
{
    // The target list accepts sources only.
    return {QLatin1String(ImportSourceMimeType)};
}

QMimeData *ImportTargetModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes)
        if (index.isValid() && isMappedTarget(m_mapping, index.row()))
            return mimeWith(ImportTargetMimeType, index.row());
    return nullptr;
}

bool ImportTargetModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                        const QModelIndex &parent) const
{
    const auto column = payloadOf(data, ImportSourceMimeType);
    // The drop must land on a row (`parent` valid), and the dragged column must still be a source;
    // the row and column arguments are ignored.
    return column && parent.isValid() && parent.row() < m_mapping.targets().size() &&
           sourceRowOfColumn(m_mapping, *column) >= 0;
}

bool ImportTargetModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                     const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // mapSource() takes the source's index in sources(), not its sheet column, so the column is
    // turned into that index first.
    const int source = sourceRowOfColumn(m_mapping, *payloadOf(data, ImportSourceMimeType));
    const int target = parent.row();
    return m_edit([source, target](ImportMapping &m) { return m.mapSource(source, target); });
}

// ---- Sheet preview ------------------------------------------------------------------------------

void SheetPreviewModel::setSheet(std::shared_ptr<const SheetData> sheet)
{
    // A reset, because the new sheet may have a different shape from the old one.
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
}

int SheetPreviewModel::rowCount(const QModelIndex &parent) const
{
    // One extra row for the header, so a sheet with 10 data rows shows 11. With no sheet there are
    // none.
    return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size()) + 1;
}

int SheetPreviewModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_sheet)
        return 0;
    // The wider of the data and the header decides, so header cells past the last data column
    // still show.
    return std::max<int>(m_sheet->columnCount, int(m_sheet->header.size()));
}

QVariant SheetPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_sheet)
        return {};
    const bool header = index.row() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Row 0 is the header; every other row r reads data row r - 1.
        const QVariantList &cells = header ? m_sheet->header : m_sheet->rows.at(index.row() - 1);
        // Short rows are padded with empty text instead of reading past their end.
        return index.column() < cells.size() ? CellText(cells.at(index.column())) : QString();
    }
    case Qt::FontRole:
        if (header) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        // Only the header row is shaded.
        return header ? QVariant(QBrush(kHeaderRowBackground)) : QVariant();
    default:
        return {};
    }
}

QVariant SheetPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Vertical numbers start at 1 on the header row, so the first data row is 2, as in the
    // spreadsheet.
    return orientation == Qt::Horizontal ? columnLetters(section) : QString::number(section + 1);
}

// Bijective base-26: column 0 is "A", 25 is "Z", 26 is "AA" and 27 is "AB". A negative column
// gives an empty string.
QString SheetPreviewModel::columnLetters(int column)
{
    QString letters;
    // Working on column + 1 and taking (n - 1) each step avoids a zero digit. For 27, n = 28 gives
    // 'B', then n = 1 gives 'A', so the result is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace quorlin
