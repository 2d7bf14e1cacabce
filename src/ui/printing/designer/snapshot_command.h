#pragma once

#include "designer_document.h"

#include <QUndoCommand>

namespace quorlin {

// An undo step of the designer: the states before and after an edit. Redo puts the later state in
// place, undo the earlier one. Steps with the same merge key follow each other as one.
class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(DesignerDocument *document, DesignerState before, DesignerState after,
                    const QString &text, QString mergeKey);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    DesignerDocument *m_document;
    DesignerState m_before;
    DesignerState m_after;
    QString m_mergeKey;
};

} // namespace quorlin
