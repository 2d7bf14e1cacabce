#pragma once

#include "printing/print_with_template.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace quorlin {

class DataGrid;
class TFBrowseBase;

// Printing a list window through templates. The rows printed are the list as the window shows it (the
// statement it was last opened with, so a search or a category narrows the print too, under the grid's
// filter and in the order of the column the user sorted by) under "dbs"; core reads them
// (ListPrintData), the window only hands its list over.

// Prints or designs the window's list through a template. `aliases` empty: field name "=" the column
// caption of the window's grid key, so templates follow the captions the user set. A database error
// is shown and nothing prints.
void PrintBrowseList(TFBrowseBase &window, const QString &templatePath, PrintMode mode,
                     const QStringList &aliases = {});

// Prints or designs a list's own template report/<fileName> (the product list's 打印 and 设置打印, the
// bill lists' fixed prints). Printing a missing file says "当前打印模板文件不存在,文件名为:" and the path;
// designing it opens an empty template that saving makes.
void PrintBrowseListFixed(TFBrowseBase &window, const QString &fileName, PrintMode mode,
                          const QStringList &aliases);

// The same for one grid of a window with several (the bill lists): the rows the grid shows now, its own
// filter and order included, so a print after a filter has exactly the filtered rows. `aliases` empty:
// field name "=" the caption of `aliasKey`, or of the grid's key when that is empty. A closed grid
// prints nothing, silently.
void PrintGridRows(TFBrowseBase &window, const DataGrid &grid, const QString &templatePath, PrintMode mode,
                   const QStringList &aliases = {}, const QString &aliasKey = {});
void PrintGridRowsFixed(TFBrowseBase &window, const DataGrid &grid, const QString &fileName, PrintMode mode,
                        const QStringList &aliases);

// Fills `menu` with the templates of a print kind for the window's list: built now and, while the
// print-kind file exists, again each time the menu opens (so a change in the print configuration shows
// at once). Printing asks the right `printRight`, designing and configuring `designRight`.
void AttachTemplateMenu(TFBrowseBase &window, QMenu *menu, const QString &kind, int printRight,
                        int designRight);

} // namespace quorlin
