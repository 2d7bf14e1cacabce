#pragma once

#include "base/base_window.h"
#include "printing/prepared_report.h"

#include <QHash>
#include <QRectF>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace quorlin {

class Interaction;
class ReportPageCanvas;
class Session;

// The print preview "打印预览": one page of a laid-out report at a time on grey ground, with a toolbar
// to print (the system's print dialog), export to PDF, zoom (in, out, page width, whole page; Ctrl and
// the mouse wheel), go to the first, previous, next or last page or type a page number, and find a text
// across the pages (the hit is marked on its page; the next search goes on after it). When the engine
// left things out of the report, its one message says so when the preview first shows. Esc closes.
class TFReportPreview : public TFbaseDialog
{
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, PageWidth, WholePage };

    TFReportPreview(Session &session, Interaction &ui, PreparedReport report, const QString &title = {},
                    QWidget *parent = nullptr);
    ~TFReportPreview() override;

    static QString caption();
    // "没有找到“%1”。"
    static QString notFoundMessage(const QString &text);

    const PreparedReport &report() const { return m_report; }
    QString title() const { return m_title; }
    int pageCount() const;
    // The page shown, from 0; -1 for a report without pages.
    int currentPage() const { return m_page; }
    // 1.0 shows a page at its size on a 96-dpi screen.
    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_zoomMode; }

    // The last find hit: its page (-1: none) and the found text's box on that page in 96-dpi pixels.
    int hitPage() const { return m_hitPage; }
    QRectF hitRect() const { return m_hitRect; }

    // Toolbar actions by object name: actPrint, actExportPdf, actZoomIn, actZoomOut, actPageWidth,
    // actWholePage, actFirst, actPrevious, actNext, actLast, actFind, actClose.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QToolBar *toolBar() const { return m_toolBar; }
    QSpinBox *pageBox() const { return m_pageBox; }
    QLineEdit *findBox() const { return m_findBox; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    QScrollArea *pageArea() const { return m_area; }
    QWidget *canvas() const;

    // How the print dialog is run: true when the user chose to print with the printer set up. The
    // program shows the system's print dialog; tests replace it.
    void setPrintDialogRunner(std::function<bool(QPrinter &)> run);

    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 4.0;

public slots:
    void showPage(int index);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    void fitWholePage();
    // Finds the next occurrence of the text (letter case ignored) from the page shown, after the last
    // hit, going round to the first page; shows the page and marks the hit. Tells the user when the
    // report does not contain it.
    bool findText(const QString &text);
    // findText() with the find box's text.
    bool findNext();
    bool print();
    // Asks for a file name and writes the report as PDF.
    bool exportPdf();
    // The engine's message about what it left out, the first time only.
    void showWarningOnce();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const QString &name, const QString &text, const QString &tip, const QIcon &icon,
                        void (TFReportPreview::*slot)());
    void applyFit();
    void updateState();
    double fitZoom(ZoomMode mode) const;

    struct Hit
    {
        int page = 0;
        QRectF rect;
    };
    QList<Hit> hitsOf(const QString &text) const;

    Interaction &m_ui;
    PreparedReport m_report;
    QString m_title;
    int m_page = -1;
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    bool m_warned = false;
    std::function<bool(QPrinter &)> m_runPrintDialog;

    QString m_findText;
    int m_hitIndex = -1;
    int m_hitPage = -1;
    QRectF m_hitRect;

    QHash<QString, QAction *> m_actions;
    QToolBar *m_toolBar;
    QSpinBox *m_pageBox;
    QLabel *m_pageTotal;
    QLabel *m_zoomLabel;
    QLineEdit *m_findBox;
    QScrollArea *m_area;
    ReportPageCanvas *m_canvas;
};

} // namespace quorlin
