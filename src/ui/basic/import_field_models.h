#pragma once

#include "basic/import_service.h"
#include "basic/spreadsheet.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

namespace quorlin {

// The item models of the import window. The two field lists show one ImportMapping that the window owns;
// dragging between them goes through the models' mime data, so a drag from one list dropped on the other
// is exactly one call of the mapping:
//   - a source dropped on a target maps it (the target's previous source returns to the source list);
//   - a mapped target dropped anywhere on the source list gives its source back.
// Drops are copies, so the views never remove the dragged rows themselves; every change goes through the
// window's editor, which resets both lists around it.

// Payload: the source's sheet column (decimal text).
inline constexpr auto ImportSourceMimeType = "application/x-quorlin-import-source";
// Payload: the target's row (decimal text).
inline constexpr auto ImportTargetMimeType = "application/x-quorlin-import-target";

// A change of the mapping; returns whether it changed anything.
using MappingChange = std::function<bool(ImportMapping &)>;
// Runs a change with both lists reset around it (the window's one way of changing the mapping).
using MappingEditor = std::function<bool(const MappingChange &)>;

class ImportFieldModel : public QAbstractTableModel
{
public:
    ImportFieldModel(const ImportMapping &mapping, MappingEditor edit, QObject *parent = nullptr);

    // Around a change of the mapping.
    void beginReload() { beginResetModel(); }
    void endReload() { endResetModel(); }

    int columnCount(const QModelIndex &parent = {}) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

protected:
    const ImportMapping &m_mapping;
    MappingEditor m_edit;
};

// "外部字段名": the header cells not mapped yet; columns "字段名" and "索引号".
class ImportSourceModel : public ImportFieldModel
{
public:
    using ImportFieldModel::ImportFieldModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
};

// "映射内部字段名": the table's fields; columns "本地字段名" and "映射字段名".
class ImportTargetModel : public ImportFieldModel
{
public:
    using ImportFieldModel::ImportFieldModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
};

// The loaded sheet as the user knows it from the spreadsheet program: columns A, B, C, ..., rows numbered
// from 1 with the header row first, so the row a message names is the row shown here.
class SheetPreviewModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(std::shared_ptr<const SheetData> sheet);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "A", "B", ..., "Z", "AA", ...
    static QString columnLetters(int column);

private:
    std::shared_ptr<const SheetData> m_sheet;
};

} // namespace quorlin
