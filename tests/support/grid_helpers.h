#pragma once

#include <QStringList>

namespace quorlin {
class DataGrid;
}

namespace quorlin::test {

// The captions of a grid's shown columns, in the order the user sees them.
QStringList visibleCaptions(const DataGrid &grid);

} // namespace quorlin::test
