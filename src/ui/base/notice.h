#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

namespace quorlin {

// Kinds and edges of the sliding notice.
namespace notice {
inline constexpr int Error = 0;
inline constexpr int Information = 1;
inline constexpr int Warning = 2;
inline constexpr int Success = 3;

inline constexpr int EdgeLeft = 0;
inline constexpr int EdgeRight = 1;
inline constexpr int EdgeTop = 2;
inline constexpr int EdgeBottom = 3;

// The slide timers' period.
inline constexpr int SlideIntervalMs = 15;
} // namespace notice

// "错误", "提示", "警告" or "系统提示"; an unknown kind reads as information.
QString NoticeCaption(int kind);
// The right-hand end of the kind's background gradient (the left end is white).
QColor NoticeColor(int kind);

// Pixels moved by one slide step when the step counter is n.
int SlideStep(int n);

// Where a notice of `size` starts (just outside `workArea` at the edge, one pixel showing) and where it
// rests (just inside). An unknown edge counts as the bottom.
struct NoticeGeometry
{
    QPoint start;
    QPoint rest;
};
NoticeGeometry NoticePlaces(int edge, const QRect &workArea, const QSize &size);

// One slide-in step of `step` pixels from `pos` towards `rest`, never beyond it.
QPoint SlideInStep(int edge, const QPoint &pos, const QPoint &rest, int step);
// One slide-out step of `step` pixels from `pos` back towards the edge.
QPoint SlideOutStep(int edge, const QPoint &pos, int step);
// True when at most 2 pixels of the notice (1 at the top edge) remain inside the work area.
bool SlideOutDone(int edge, const QRect &workArea, const QRect &geometry);

// A small notice that slides in at an edge of the screen's work area, stays for the display time and
// slides out; a click anywhere on it slides it out at once (also while it is still coming in). It never
// takes the focus and stays above other windows; several may be shown at once. It frees itself when it
// has slid out; whatever is still open at program end is freed then.
class TFMsg : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { Waiting, SlidingIn, Showing, SlidingOut, Finished };

    explicit TFMsg(QWidget *parent = nullptr);
    ~TFMsg() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setKind(int kind);
    int kind() const { return m_kind; }
    void setEdge(int edge) { m_edge = edge; }
    int edge() const { return m_edge; }
    void setDisplaySeconds(int seconds) { m_seconds = qMax(0, seconds); }
    int displaySeconds() const { return m_seconds; }
    // Makes the text a link: clicking it opens `target` with the system's handler.
    void setLink(const QString &target);
    QString link() const { return m_link; }
    // The area the notice slides in; the primary screen's work area unless set before start().
    void setWorkArea(const QRect &area) { m_workArea = area; }
    QRect workArea() const { return m_workArea; }

    // Places the notice at its start, shows it without activating it and starts sliding in.
    void start();
    // One 15 ms step of the slide timer.
    void slideTick();
    // The display time has passed: slide out.
    void displayElapsed();
    // As a click on the notice: slide out now, unless it already is.
    void dismiss();

    Phase phase() const { return m_phase; }
    int stepCounter() const { return m_n; }
    QPoint restingPlace() const { return m_places.rest; }
    // The designed height and the designed height of the text, before growing for a long text.
    static int baseHeight();
    static int textLabelHeight();
    static constexpr int TextWidth = 160;
    static constexpr int BaseWidth = 236;

    // The notices open now, oldest first; freeAll() frees them (called at program end).
    static QList<TFMsg *> openNotices();
    static void freeAll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutText();
    void paintIcon(QPainter &painter, const QRect &area) const;

    QString m_text;
    int m_kind = notice::Information;
    int m_edge = notice::EdgeBottom;
    int m_seconds = 5;
    QString m_link;
    QRect m_workArea;
    NoticeGeometry m_places;
    int m_n = 0;
    Phase m_phase = Phase::Waiting;
    // The window that was active when the notice came: it gets the activation back should a window
    // system hand it to the notice in spite of the notice's hints.
    QPointer<QWidget> m_previousActive;
    QLabel *m_caption;
    QLabel *m_label;
    QTimer *m_slideTimer;
    QTimer *m_displayTimer;
};

// Shows a notice with the text and kind at the edge for `seconds` and returns it (it frees itself).
TFMsg *ShowNotice(const QString &text, int kind, int edge = notice::EdgeBottom, int seconds = 4);
// An information notice whose text opens `link` when clicked.
TFMsg *ShowLinkNotice(const QString &text, const QString &link, int edge = notice::EdgeBottom,
                      int seconds = 5);

} // namespace quorlin
