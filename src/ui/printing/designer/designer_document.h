#pragma once

#include "printing/report_model.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QUndoStack;

namespace quorlin {

// What is selected on the designer's page: objects by (band, object) index, or one band on its own.
struct DesignerSelection
{
    int band = -1;
    QList<QPair<int, int>> objects;

    bool isEmpty() const { return band < 0 && objects.isEmpty(); }
    bool operator==(const DesignerSelection &) const = default;
};

// One state of the designer: the template, the page shown and the selection.
struct DesignerState
{
    ReportTemplate report;
    int page = 0;
    DesignerSelection selection;
};

// The template being designed with its undo history. Every edit replaces the whole template (the
// model is plain data, so a copy is cheap enough for the templates people draw) and is undone by
// putting the previous copy back.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(QObject *parent = nullptr);
    ~DesignerDocument() override;

    // Starts over with a template: page 0, nothing selected, empty history.
    void reset(const ReportTemplate &report);

    const ReportTemplate &report() const { return m_state.report; }
    int pageIndex() const { return m_state.page; }
    const ReportPage &page() const { return m_state.report.pages.at(m_state.page); }
    const DesignerSelection &selection() const { return m_state.selection; }
    const DesignerState &state() const { return m_state; }

    // Not edits: they are not recorded.
    void setSelection(const DesignerSelection &selection);
    void setPageIndex(int page);

    // Records an edit: `report` becomes the template and `selection` the selection; undoable as one
    // step named `text`. Consecutive edits with the same non-empty `mergeKey` (typing into one text)
    // make one step.
    void apply(const ReportTemplate &report, const QString &text, const DesignerSelection &selection,
               const QString &mergeKey = {});

    QUndoStack *undoStack() const { return m_undo; }
    bool isModified() const;
    void setSaved();

    // Used by the undo commands.
    void restore(const DesignerState &state);

signals:
    // The template or the page changed: everything shown must be rebuilt.
    void changed();
    void selectionChanged();

private:
    DesignerState m_state;
    QUndoStack *m_undo;
};

} // namespace quorlin
