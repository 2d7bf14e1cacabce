#pragma once

#include "printing/report_model.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QLabel;
class QTabBar;
class QUndoStack;

namespace quorlin {

class DesignerDocument;
class DesignerScene;
class DesignerView;
class Interaction;
class PropertyPanel;
class ReportDataSets;
struct DesignerSelection;
struct ObjectPlacement;

// The visual report template designer. Shows a page of a ".fr3" template with its bands stacked in
// print order and their objects; bands and objects are added, moved, resized, edited in the property
// panel and deleted, every edit can be undone, and "保存" writes the template back to its file
// (elements the engine does not know are kept as they were). Bound data sets feed the expression
// picker and the preview. The window deletes itself when closed and asks before dropping unsaved
// changes. A missing template file opens as a new, empty template that saving creates.
class TFReportDesigner : public QMainWindow
{
    Q_OBJECT
public:
    TFReportDesigner(Interaction &ui, const QString &templatePath, const ReportDataSets *data = nullptr,
                     QWidget *parent = nullptr);
    ~TFReportDesigner() override;

    bool isModified() const;

    QString templatePath() const { return m_path; }
    const ReportTemplate &reportTemplate() const;
    int currentPageIndex() const;
    void setCurrentPageIndex(int page);

    // The commands of the toolbar, callable directly.
    bool save();
    bool addBand(BandKind kind);
    bool addObject(ObjectKind kind);
    void deleteSelection();
    bool moveSelectedBand(int delta);
    void nudgeSelection(int dx, int dy, bool resize);
    void pickExpression();
    void pickCondition();
    void pageSetup();
    void preview();

    // Selection by name, for callers and tests.
    void selectBand(const QString &name);
    void selectObjects(const QStringList &names);
    QString selectedBandName() const;
    QStringList selectedObjectNames() const;

    DesignerScene *designScene() const { return m_scene; }
    DesignerView *designView() const { return m_view; }
    PropertyPanel *propertyPanel() const { return m_panel; }
    QUndoStack *undoStack() const;

signals:
    void templateSaved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void load();
    void refresh();
    void refreshPanel();
    void syncSceneSelection();
    void updateActions();
    void commit(ReportTemplate report, const QString &text, const DesignerSelection &selection,
                const QString &mergeKey = {});
    void finishPendingEdits();
    // The band edits go to: the selected band, or the band of the first selected object; -1 if none.
    int targetBand() const;
    QStringList dataBandNames() const;
    void listUsedDataSets(ReportTemplate &report, const QString &text) const;

    void onObjectsMoved(const QList<ObjectPlacement> &placements);
    void onObjectResized(const ObjectPlacement &placement);
    void onBandResized(int band, double height);
    void onObjectEdited(const ReportObject &object, const QString &what);
    void onBandEdited(const ReportBand &band, const QString &what);

    Interaction &m_ui;
    QString m_path;
    const ReportDataSets *m_data;
    bool m_loadFailed = false;
    bool m_syncing = false;

    DesignerDocument *m_document;
    DesignerScene *m_scene;
    DesignerView *m_view;
    PropertyPanel *m_panel;
    QTabBar *m_pageTabs;
    QLabel *m_pageLabel;
    QLabel *m_zoomLabel;
};

} // namespace quorlin
