/*
 * Undo steps that restore whole designer states: redo puts back the after state, undo the before
 * one.
 */
#include "snapshot_command.h"

namespace quorlin {

namespace {
constexpr int MergeableId = 0x5144; // any fixed id; the merge key decides
}

SnapshotCommand::SnapshotCommand(DesignerDocument *document, DesignerState before, DesignerState after,
                                 const QString &text, QString mergeKey)
    : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)),
      m_mergeKey(std::move(mergeKey))
{}

void SnapshotCommand::undo()
{
    m_document->restore(m_before);
}

void SnapshotCommand::redo()
{
    m_document->restore(m_after);
}

int SnapshotCommand::id() const
{
    // QUndoStack never merges a step whose id is -1, so an empty key stops merging; all other keys
    // share one id and mergeWith compares the keys.
    return m_mergeKey.isEmpty() ? -1 : MergeableId;
}

bool SnapshotCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const SnapshotCommand *>(other);
    if (!next || next->m_mergeKey != m_mergeKey)
        return false;
    // The before state stays as it was, so one undo reverts every merged edit.
    m_after = next->m_after;
    return true;
}

} // namespace quorlin
