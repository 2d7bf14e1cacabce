/*
 * Lists the captions of a grid's shown columns in the order the user sees them.
 */
#include "grid_helpers.h"

#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"

#include <QHeaderView>
#include <QTableView>

namespace quorlin::test {

QStringList visibleCaptions(const DataGrid &grid)
{
    QStringList out;
    const QHeaderView *header = grid.tableView()->horizontalHeader();
    // Walking visual positions puts moved columns where they are shown, while hiding is checked by
    // logical index, which is also what the model's header data takes.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

} // namespace quorlin::test
