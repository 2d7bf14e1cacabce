/*
 * Shows slide-in desktop notices: a frameless, always-on-top tool window that enters from one
 * screen edge, stays for a set number of seconds, then slides back out and deletes itself. The
 * placement and stepping arithmetic sits in free functions that take only plain geometry, and
 * TFMsg drives them from a timer through its phases, from Waiting to Finished. Every TFMsg is kept
 * in a static registry, so open notices can be listed and any still alive at exit deleted by a
 * post routine. ShowNotice and ShowLinkNotice set the kind, text and edge before calling start(),
 * because start() places the window from its size and edge.
 */
#include "notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace quorlin {

namespace {

const QColor FrameColor(119, 119, 119);
constexpr int Margin = 10;
constexpr int IconSize = 32;
// Caption and text start 56 pixels in, which leaves room for the 32-pixel icon drawn at x 14.
constexpr int TextLeft = 56;

QList<TFMsg *> &registry()
{
    // The list is a function-local static, so it exists before the first notice is built, whatever
    // the order of static initialisation.
    static QList<TFMsg *> notices;
    return notices;
}

void ensureFreedAtExit()
{
    // The post routine is added once, on the first notice, however many notices follow.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Runs first thing in the application's destructor, while widgets can still be deleted.
    qAddPostRoutine(&TFMsg::freeAll);
}

int validKind(int kind)
{
    // Any value from Error to Success passes unchanged; every other value becomes Information.
    return kind >= notice::Error && kind <= notice::Success ? kind : notice::Information;
}

QString displayText(const QString &text)
{
    // "\r\n" is replaced first, so it becomes one break rather than two. Lone "\r" then also
    // becomes a break, and the label and the height measure see the same lines.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QFont captionFont()
{
    QFont f = QApplication::font();
    f.setBold(true);
    return f;
}

int captionHeight()
{
    return QFontMetrics(captionFont()).height() + 2;
}

int textTop()
{
    return Margin + captionHeight() + 4;
}

QRect screenWorkArea()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    // Without a primary screen, an 800×600 area at the origin is assumed.
    return QRect(0, 0, 800, 600);
}

} // namespace

QString NoticeCaption(int kind)
{
    switch (validKind(kind)) {
    case notice::Error:
        return QStringLiteral("错误");
    case notice::Warning:
        return QStringLiteral("警告");
    case notice::Success:
        return QStringLiteral("系统提示");
    default:
        return QStringLiteral("提示");
    }
}

QColor NoticeColor(int kind)
{
    switch (validKind(kind)) {
    case notice::Error:
        return QColor(240, 128, 128);
    case notice::Warning:
        return QColor(224, 240, 128);
    case notice::Success:
        return QColor(143, 224, 190);
    default:
        return QColor(128, 224, 240);
    }
}

int SlideStep(int n)
{
    // The integer step grows with the tick count: n 0 and 1 give 1, n 4 gives 2, n 11 gives 4, n
    // 22 gives 7. It is never below 1.
    return n * 3 / 11 + 1;
}

// The start place leaves one row or column of the notice inside the work area on the chosen edge,
// and the rest place has it fully inside, against that edge. Left and right notices are centred
// vertically, and top ones sit against the right side. Any other edge value means the bottom, 5
// pixels in from the right.
NoticeGeometry NoticePlaces(int edge, const QRect &workArea, const QSize &size)
{
    const int right = workArea.x() + workArea.width(); // one past the last column
    const int bottom = workArea.y() + workArea.height();
    const int w = size.width();
    const int h = size.height();
    const int middle = workArea.y() + (workArea.height() - h) / 2;
    switch (edge) {
    case notice::EdgeLeft:
        // For a work area at x 0 and a 300-pixel-wide notice, start x is -299, so one column
        // shows, and rest x is 0.
        return {QPoint(workArea.x() - w + 1, middle), QPoint(workArea.x(), middle)};
    case notice::EdgeRight:
        return {QPoint(right - 1, middle), QPoint(right - w, middle)};
    case notice::EdgeTop:
        return {QPoint(right - w, workArea.y() - h + 1), QPoint(right - w, workArea.y())};
    default:
        return {QPoint(right - w - 5, bottom - 1), QPoint(right - w - 5, bottom - h)};
    }
}

QPoint SlideInStep(int edge, const QPoint &pos, const QPoint &rest, int step)
{
    switch (edge) {
    case notice::EdgeLeft:
        // qMin and qMax clamp the move so the last step lands exactly on rest, which slideTick
        // tests with equality.
        return QPoint(qMin(pos.x() + step, rest.x()), pos.y());
    case notice::EdgeRight:
        return QPoint(qMax(pos.x() - step, rest.x()), pos.y());
    case notice::EdgeTop:
        return QPoint(pos.x(), qMin(pos.y() + step, rest.y()));
    default:
        return QPoint(pos.x(), qMax(pos.y() - step, rest.y()));
    }
}

// There is no clamp here: the notice keeps moving away by step each tick until SlideOutDone judges
// it gone.
QPoint SlideOutStep(int edge, const QPoint &pos, int step)
{
    switch (edge) {
    case notice::EdgeLeft:
        return pos - QPoint(step, 0);
    case notice::EdgeRight:
        return pos + QPoint(step, 0);
    case notice::EdgeTop:
        return pos - QPoint(0, step);
    default:
        return pos + QPoint(0, step);
    }
}

bool SlideOutDone(int edge, const QRect &workArea, const QRect &geometry)
{
    // inside counts the notice's pixels still overlapping the work area on that edge. For a
    // right-edge area ending at 1920, a notice at x 1918 leaves 2, which already counts as done;
    // the top edge needs 1 or fewer.
    int inside = 0;
    switch (edge) {
    case notice::EdgeLeft:
        inside = geometry.x() + geometry.width() - workArea.x();
        break;
    case notice::EdgeRight:
        inside = workArea.x() + workArea.width() - geometry.x();
        break;
    case notice::EdgeTop:
        inside = geometry.y() + geometry.height() - workArea.y();
        break;
    default:
        inside = workArea.y() + workArea.height() - geometry.y();
        break;
    }
    return inside <= (edge == notice::EdgeTop ? 1 : 2);
}

int TFMsg::textLabelHeight()
{
    // By default the text area holds two lines of the application font; longer text makes the
    // notice taller.
    return 2 * QFontMetrics(QApplication::font()).lineSpacing();
}

int TFMsg::baseHeight()
{
    // The height is made of Margin, the caption and 4 pixels, then two text lines, then Margin
    // plus 2 below.
    return textTop() + textLabelHeight() + Margin + 2;
}

TFMsg::TFMsg(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TFMsg"));
    // Closing deletes the widget, and the destructor then removes it from the registry.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    registry().append(this);
    ensureFreedAtExit();

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setFont(captionFont());
    // Both labels pass mouse presses through to the notice, so a click anywhere dismisses it;
    // setLink reverses this for the text label.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setGeometry(TextLeft, Margin, BaseWidth - TextLeft - Margin, captionHeight());

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblText"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The filter sees presses on the text label, so that a link notice opens its target.
    m_label->installEventFilter(this);

    m_slideTimer = new QTimer(this);
    m_slideTimer->setInterval(notice::SlideIntervalMs);
    connect(m_slideTimer, &QTimer::timeout, this, &TFMsg::slideTick);
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    connect(m_displayTimer, &QTimer::timeout, this, &TFMsg::displayElapsed);

    // setKind writes to m_caption, so it can only run once the labels exist.
    setKind(notice::Information);
    layoutText();
    // Born out of sight: it only shows once it starts sliding in.
    const QRect screen = screenWorkArea();
    move(-300, screen.y() + screen.height() + 10);
}

TFMsg::~TFMsg()
{
    // The pointer is removed while the object is being destroyed, so openNotices and freeAll no
    // longer reach it.
    registry().removeAll(this);
}

void TFMsg::setText(const QString &text)
{
    m_text = text;
    layoutText();
}

void TFMsg::setKind(int kind)
{
    m_kind = validKind(kind);
    m_caption->setText(NoticeCaption(m_kind));
    update();
}

void TFMsg::setLink(const QString &target)
{
    m_link = target;
    const bool isLink = !m_link.isEmpty();
    // A link notice lets the label receive presses, which eventFilter turns into opening the link.
    // Other notices keep presses passing through to the notice itself.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, !isLink);
    if (isLink) {
        m_label->setCursor(Qt::PointingHandCursor);
        m_label->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    } else {
        m_label->unsetCursor();
        m_label->setStyleSheet(QString());
    }
}

void TFMsg::layoutText()
{
    const QString shown = displayText(m_text);
    m_label->setText(shown);
    // The wrapped height at TextWidth decides the extra: text that needs more than two lines makes
    // both the label and the window taller by the excess. Shorter text never shrinks them below
    // the base size.
    const int needed =
        m_label->fontMetrics()
            .boundingRect(QRect(0, 0, TextWidth, 100000), Qt::AlignLeft | Qt::TextWordWrap, shown)
            .height();
    const int extra = qMax(0, needed - textLabelHeight());
    m_label->setGeometry(TextLeft, textTop(), TextWidth, textLabelHeight() + extra);
    setFixedSize(BaseWidth, baseHeight() + extra);
}

void TFMsg::start()
{
    // A work area set beforehand is kept; otherwise the primary screen's is used.
    if (!m_workArea.isValid())
        m_workArea = screenWorkArea();
    // The places depend on size(), which layoutText fixes from the text, so the text has to be set
    // before start().
    m_places = NoticePlaces(m_edge, m_workArea, size());
    m_n = 0;
    // This window is remembered so changeEvent can hand activation back to it.
    m_previousActive = QApplication::activeWindow();
    move(m_places.start);
    show();
    m_phase = Phase::SlidingIn;
    m_slideTimer->start();
}

void TFMsg::slideTick()
{
    // While sliding in, the step grows each tick, and the display timer starts only once the
    // notice is exactly at rest.
    if (m_phase == Phase::SlidingIn) {
        ++m_n;
        const QPoint next = SlideInStep(m_edge, pos(), m_places.rest, SlideStep(m_n));
        move(next);
        if (next == m_places.rest) {
            m_slideTimer->stop();
            m_phase = Phase::Showing;
            m_displayTimer->start(m_seconds * 1000);
        }
    } else if (m_phase == Phase::SlidingOut) {
        // Sliding out counts m_n back down from wherever sliding in left it, so the notice leaves
        // fast and slows, with a step of at least 1.
        m_n = qMax(0, m_n - 1);
        const QPoint next = SlideOutStep(m_edge, pos(), SlideStep(m_n));
        move(next);
        // The test uses the geometry after the move, so the notice closes on the tick that takes
        // it out of the work area.
        if (SlideOutDone(m_edge, m_workArea, QRect(next, size()))) {
            m_slideTimer->stop();
            m_phase = Phase::Finished;
            close();
        }
    }
}

void TFMsg::displayElapsed()
{
    // A timeout that comes after the user has already dismissed the notice does nothing.
    if (m_phase == Phase::Showing)
        dismiss();
}

void TFMsg::dismiss()
{
    // A notice still Waiting (never started) closes at once. During slide-in or showing it turns
    // around and slides out from where it is, and later phases ignore repeated dismissals.
    switch (m_phase) {
    case Phase::Waiting:
        m_phase = Phase::Finished;
        close();
        break;
    case Phase::SlidingIn:
    case Phase::Showing:
        m_displayTimer->stop();
        m_phase = Phase::SlidingOut;
        // When dismissed mid slide-in, the slide timer is already running and just changes
        // direction; only from Showing does it need starting.
        if (!m_slideTimer->isActive())
            m_slideTimer->start();
        break;
    case Phase::SlidingOut:
    case Phase::Finished:
        break;
    }
}

QList<TFMsg *> TFMsg::openNotices()
{
    QList<TFMsg *> open;
    // A closed notice stays in the registry until its deletion runs, so the phase test keeps
    // Finished ones out of the list.
    for (TFMsg *n : std::as_const(registry())) {
        if (n->m_phase != Phase::Finished)
            open.append(n);
    }
    return open;
}

void TFMsg::freeAll()
{
    // The loop iterates over a copy, because each delete runs the destructor, which removes that
    // notice from the registry.
    const QList<TFMsg *> all = registry();
    for (TFMsg *n : all)
        delete n;
    registry().clear();
}

void TFMsg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const QColor start(255, 255, 255);
    const QColor end = NoticeColor(m_kind);
    // One-pixel columns fade from white at the left toward the kind's color. Integer division
    // leaves the last column just short of the full color.
    for (int i = 0; i < w; ++i) {
        const QColor c(start.red() + i * (end.red() - start.red()) / w,
                       start.green() + i * (end.green() - start.green()) / w,
                       start.blue() + i * (end.blue() - start.blue()) / w);
        p.fillRect(i, 0, 1, h, c);
    }
    p.setPen(FrameColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    paintIcon(p, QRect(14, Margin + 2, IconSize, IconSize));
}

void TFMsg::paintIcon(QPainter &p, const QRect &area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor disc;
    switch (m_kind) {
    case notice::Error:
        disc = QColor(200, 56, 56);
        break;
    case notice::Warning:
        disc = QColor(214, 150, 20);
        break;
    case notice::Success:
        disc = QColor(40, 150, 90);
        break;
    default:
        disc = QColor(30, 120, 200);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(area);
    QPen pen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(area).center();
    const qreal r = area.width() / 2.0;
    // White strokes over the disc: a cross for errors, a tick for success, a bar with a dot below
    // for warnings, and otherwise a dot above a bar.
    switch (m_kind) {
    case notice::Error:
        p.drawLine(c + QPointF(-r * 0.38, -r * 0.38), c + QPointF(r * 0.38, r * 0.38));
        p.drawLine(c + QPointF(r * 0.38, -r * 0.38), c + QPointF(-r * 0.38, r * 0.38));
        break;
    case notice::Success: {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-r * 0.45, 0));
        tick.lineTo(c + QPointF(-r * 0.12, r * 0.35));
        tick.lineTo(c + QPointF(r * 0.48, -r * 0.32));
        p.drawPath(tick);
        break;
    }
    case notice::Warning:
        p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.12));
        p.drawPoint(c + QPointF(0, r * 0.45));
        break;
    default:
        p.drawPoint(c + QPointF(0, -r * 0.45));
        p.drawLine(c + QPointF(0, -r * 0.1), c + QPointF(0, r * 0.5));
        break;
    }
    p.restore();
}

void TFMsg::mousePressEvent(QMouseEvent *event)
{
    // Any press on the notice, or on a label that lets presses through, dismisses it.
    event->accept();
    dismiss();
}

void TFMsg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // If the notice does become active, activation goes back to the window that was active at
    // start(), provided it is another window and still visible.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_previousActive &&
        m_previousActive != this && m_previousActive->isVisible())
        m_previousActive->activateWindow();
}

bool TFMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && !m_link.isEmpty() && event->type() == QEvent::MouseButtonPress) {
        // fromUserInput also turns plain addresses and file paths into URLs. Returning true
        // consumes the press, so opening the link does not dismiss the notice.
        QDesktopServices::openUrl(QUrl::fromUserInput(m_link));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TFMsg *ShowNotice(const QString &text, int kind, int edge, int seconds)
{
    // The notice has no parent and deletes itself on close, so the returned pointer is valid only
    // until the notice finishes.
    auto *n = new TFMsg;
    n->setKind(kind);
    n->setText(text);
    n->setEdge(edge);
    n->setDisplaySeconds(seconds);
    n->start();
    return n;
}

TFMsg *ShowLinkNotice(const QString &text, const QString &link, int edge, int seconds)
{
    auto *n = new TFMsg;
    n->setKind(notice::Information);
    n->setText(text);
    // Link notices always use the Information kind.
    n->setLink(link);
    n->setEdge(edge);
    n->setDisplaySeconds(seconds);
    n->start();
    return n;
}

} // namespace quorlin
