#pragma once

#include "base/base_window.h"
#include "basic/import_service.h"

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeView;

namespace quorlin {

class ImportSourceModel;
class ImportTargetModel;
class Interaction;
class SheetPreviewModel;
struct SheetData;

// "导入窗口": loads basic data (products, clients, suppliers, employees, depots) from the first sheet of
// a workbook. The sheet's header cells are the source fields, the table's grid columns the targets; the
// user maps them automatically by caption or by dragging between the two lists, and "导入数据" appends one
// row per data row of the sheet.
class TFInputBase : public TFbaseDialog
{
    Q_OBJECT
public:
    // `table`: PRODUCT, CLIENT, PROVIDE, EMPLOYEE or DEPOT (also the grid key of the targets).
    TFInputBase(Session &session, Interaction &ui, const QString &table, QWidget *parent = nullptr);
    ~TFInputBase() override;

    static QString caption();
    QString tableName() const { return m_table; }
    // 0: the importer makes each row's ID (products); 1: the database numbers the rows (partners).
    int mode() const;

    QString filePath() const { return m_path; }
    // Whether a sheet is loaded and can be imported.
    bool hasSheet() const { return m_sheet != nullptr; }
    const ImportMapping &mapping() const { return m_mapping; }
    // Rows imported since the window was opened (over several imports).
    int importedCount() const { return m_imported; }
    bool isImporting() const { return m_importing; }

    QLineEdit *pathEdit() const { return m_pathEdit; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *readButton() const { return m_read; }
    QPushButton *loadButton() const { return m_load; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *autoMapButton() const { return m_autoMap; }
    QPushButton *clearMapButton() const { return m_clearMap; }
    QProgressBar *progressBar() const { return m_progress; }
    QTableView *sheetView() const { return m_sheetView; }
    QTreeView *sourceView() const { return m_sourceView; }
    QTreeView *targetView() const { return m_targetView; }
    ImportSourceModel *sourceModel() const { return m_sourceModel; }
    ImportTargetModel *targetModel() const { return m_targetModel; }
    QLabel *mappingSummary() const { return m_summary; }

public slots:
    // "浏览...": choose the file.
    void chooseFile();
    // Takes `path` as if it had been chosen.
    void setFilePath(const QString &path);
    // "读入文件": reads the sheet, lists both sides and maps automatically. False (with a message) when
    // the file cannot be used; nothing is loaded then.
    bool readFile();
    // "自动映射".
    int autoMap();
    // "取消映射".
    void clearMapping();
    // The same as dragging source row `sourceRow` onto target row `targetRow`.
    bool mapSource(int sourceRow, int targetRow);
    // The same as dragging target row `targetRow` onto the source list.
    bool unmapTarget(int targetRow);
    // "导入数据". Returns the rows imported by this run.
    int importData();
    void reject() override;

signals:
    // After each imported row, while the progress bar shows it.
    void importProgress(int done, int total);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window from top to bottom: the file row, the sheet over the field lists, progress and the
    // closing buttons.
    void buildLayout();
    QHBoxLayout *buildFileRow();
    QWidget *buildSheetPane();
    QWidget *buildFieldsPane();
    QWidget *buildMappingColumn();
    QHBoxLayout *buildBottomRow();
    void connectButtons();
    void loadTargets();
    // Changes the mapping with both lists reset around it.
    bool changeMapping(const std::function<bool(ImportMapping &)> &change);
    void showSummary();
    void clearSheet();
    void setBusy(bool busy);

    Interaction &m_ui;
    QString m_table;
    QString m_path;
    QList<ImportTarget> m_targets;
    std::shared_ptr<const SheetData> m_sheet;
    ImportMapping m_mapping;
    int m_imported = 0;
    bool m_importing = false;

    QLineEdit *m_pathEdit = nullptr;
    QPushButton *m_browse = nullptr;   // Button1
    QPushButton *m_read = nullptr;     // btnRead
    QPushButton *m_load = nullptr;     // btnLoad
    QPushButton *m_close = nullptr;    // btnClose
    QPushButton *m_autoMap = nullptr;  // BtnAutoMap
    QPushButton *m_clearMap = nullptr; // BtnClearMap
    QProgressBar *m_progress = nullptr;
    QLabel *m_sheetTitle = nullptr;
    QLabel *m_summary = nullptr;
    QTableView *m_sheetView = nullptr;
    QTreeView *m_sourceView = nullptr;
    QTreeView *m_targetView = nullptr;
    SheetPreviewModel *m_sheetModel = nullptr;
    ImportSourceModel *m_sourceModel = nullptr;
    ImportTargetModel *m_targetModel = nullptr;
};

// Opens the import window modally for `table` and returns whether any row was imported, so the caller
// reloads its list.
bool RunImport(Session &session, Interaction &ui, const QString &table, QWidget *parent = nullptr);

// The product list's "导入": first advises a backup ("是" stops there so the user can make one), then
// the import window for PRODUCT. Returns whether any row was imported.
bool RunProductImport(Session &session, Interaction &ui, QWidget *parent = nullptr);
QString ProductImportBackupQuestion();

} // namespace quorlin
