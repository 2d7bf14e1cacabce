/*
 * Holds the designer's current state (template, page index and selection) and records edits as
 * whole-state snapshots on a QUndoStack. apply builds the state after the edit and pushes a
 * SnapshotCommand that holds both the current state and the new one. The commands put states back
 * through restore, which emits changed and selectionChanged. Selection and page changes bypass the
 * stack, and the selections given to setSelection and apply are filtered against the page so their
 * indexes stay in range.
 */
#include "designer_document.h"

#include "snapshot_command.h"

#include <QUndoStack>

namespace quorlin {

namespace {

// A selection with only indexes that exist in the page.
DesignerSelection validSelection(const ReportPage &page, const DesignerSelection &selection)
{
    // Drops out-of-range and duplicate object references. Once any object remains, the band is
    // cleared, because a selection is either objects or one band.
    DesignerSelection result;
    if (selection.band >= 0 && selection.band < page.bands.size())
        result.band = selection.band;
    for (const auto &ref : selection.objects) {
        if (ref.first >= 0 && ref.first < page.bands.size() && ref.second >= 0 &&
            ref.second < page.bands.at(ref.first).objects.size() && !result.objects.contains(ref))
            result.objects.append(ref);
    }
    if (!result.objects.isEmpty())
        result.band = -1;
    return result;
}

} // namespace

DesignerDocument::DesignerDocument(QObject *parent) : QObject(parent), m_undo(new QUndoStack(this))
{
    m_state.report = ReportTemplate::createDefault();
}

DesignerDocument::~DesignerDocument() = default;

void DesignerDocument::reset(const ReportTemplate &report)
{
    m_undo->clear();
    // Page 0 and an empty selection; a template with no pages gets the default template's first
    // page, so page() has a page to return.
    m_state = DesignerState{report, 0, {}};
    if (m_state.report.pages.isEmpty())
        m_state.report.pages.append(ReportTemplate::createDefault().pages.constFirst());
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::setSelection(const DesignerSelection &selection)
{
    const DesignerSelection valid = validSelection(page(), selection);
    // An equal selection returns early, so a no-op emits no signal.
    if (valid == m_state.selection)
        return;
    m_state.selection = valid;
    emit selectionChanged();
}

void DesignerDocument::setPageIndex(int pageIndex)
{
    // Switching page clears the selection, because its indexes belong to the old page.
    if (pageIndex < 0 || pageIndex >= m_state.report.pages.size() || pageIndex == m_state.page)
        return;
    m_state.page = pageIndex;
    m_state.selection = {};
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::apply(const ReportTemplate &report, const QString &text,
                             const DesignerSelection &selection, const QString &mergeKey)
{
    DesignerState after{report, m_state.page, selection};
    // Keeps the current page unless the new template has fewer pages, in which case it falls back
    // to page 0.
    if (after.page >= after.report.pages.size())
        after.page = 0;
    after.selection = validSelection(after.report.pages.at(after.page), selection);
    // QUndoStack::push runs the command's redo at once; apply itself never assigns the new state
    // to m_state.
    m_undo->push(new SnapshotCommand(this, m_state, after, text, mergeKey));
}

bool DesignerDocument::isModified() const
{
    // Modified means the stack has moved away from the index last marked clean by setSaved, so
    // undoing back to that index counts as unmodified again.
    return !m_undo->isClean();
}

void DesignerDocument::setSaved()
{
    m_undo->setClean();
}

void DesignerDocument::restore(const DesignerState &state)
{
    m_state = state;
    emit changed();
    emit selectionChanged();
}

} // namespace quorlin
