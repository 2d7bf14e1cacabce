#include "base_window.h"

#include "base/action_rights.h"
#include "data/session.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <optional>

namespace quorlin {

namespace {

const char TagProperty[] = "quorlinWindowTag";

QString stateName(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return QString(windowstates::Minimized);
    if (states & Qt::WindowMaximized)
        return QString(windowstates::Maximized);
    return QString(windowstates::Normal);
}

// The frame the window manager draws around a window (title bar above, borders): read off the windows
// framed so far, so a window can be kept on screen frame and all before its own frame is known. Until a
// window has been framed, room for a usual title bar.
std::optional<QMargins> &seenFrameMargins()
{
    static std::optional<QMargins> margins;
    return margins;
}

QMargins frameMargins()
{
    return seenFrameMargins().value_or(QMargins(0, 30, 0, 0));
}

void noteFrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Qt learns a frame from the window manager after mapping, and for a moment (now and then for good)
    // what it reports is not a frame around the client area; the widest frame seen is kept.
    if (frame == client || !frame.contains(client) || frame.height() - client.height() > 200)
        return;
    const QMargins m = seenFrameMargins().value_or(QMargins());
    seenFrameMargins() = QMargins(
        qMax(m.left(), client.left() - frame.left()), qMax(m.top(), client.top() - frame.top()),
        qMax(m.right(), frame.right() - client.right()), qMax(m.bottom(), frame.bottom() - client.bottom()));
}

// A stored place on a screen that is no longer there, or partly off the screen, would put the window (or
// its title bar and menus) out of reach: such a place is moved, and shrunk if need be, onto the screen it
// overlaps most (the primary screen when none), frame included. A place on the screen stays as it is.
QRect keptOnScreen(const QRect &client)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    int bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(client);
        if (common.width() * common.height() > bestArea) {
            bestArea = common.width() * common.height();
            best = screen;
        }
    }
    if (!best)
        return client;
    const QMargins m = frameMargins();
    const QRect area = best->availableGeometry().adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    if (area.contains(client))
        return client;
    QRect r(client.topLeft(), client.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

} // namespace

int WindowTag(const QWidget *window)
{
    return window ? window->property(TagProperty).toInt() : 0;
}

void SetWindowTag(QWidget *window, int tag)
{
    if (window)
        window->setProperty(TagProperty, tag);
}

QSize FittedToScreen(const QWidget *window, const QSize &wanted)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QMargins m = frameMargins();
    return wanted.boundedTo(
        screen->availableGeometry().adjusted(m.left(), m.top(), -m.right(), -m.bottom()).size());
}

WindowPlaceKeeper::WindowPlaceKeeper(QWidget *window, Connection &login)
    : QObject(window), m_window(window), m_login(login)
{
    setObjectName(QStringLiteral("WindowPlaceKeeper"));
    window->installEventFilter(this);
}

WindowPlaceKeeper *WindowPlaceKeeper::of(const QWidget *window)
{
    return window ? window->findChild<WindowPlaceKeeper *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget *WindowPlaceKeeper::frame() const
{
    if (!m_window)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget()))
        return sub;
    return m_window;
}

QString WindowPlaceKeeper::key() const
{
    return m_window ? WindowKey(m_window->windowTitle()) : QString();
}

WindowPlace WindowPlaceKeeper::currentPlace() const
{
    WindowPlace place;
    QWidget *f = frame();
    if (!f)
        return place;
    place.state = stateName(f->windowState());
    // A window's place is its client area (geometry(), without the frame the window manager adds), which
    // is also what setGeometry() takes back: storing the frame and restoring it as the client area moved
    // the window up by its title bar at every start.
    QRect normal = f->geometry();
    if (f->isWindow() && !place.isNormal() && f->normalGeometry().isValid())
        normal = f->normalGeometry();
    place.left = normal.x();
    place.top = normal.y();
    place.width = normal.width();
    place.height = normal.height();
    return place;
}

void WindowPlaceKeeper::restore()
{
    m_restored = true;
    QWidget *f = frame();
    const QString k = key();
    if (!f || k.isEmpty())
        return;
    const std::optional<WindowPlace> place = LoadWindowPlace(m_login, k);
    if (!place)
        return;
    const QSize size = place->width > 0 && place->height > 0 ? QSize(place->width, place->height) : f->size();
    const QRect stored(QPoint(place->left, place->top), size);
    // The place is applied in every state, so un-maximising returns to the remembered normal place.
    f->setGeometry(f->isWindow() ? keptOnScreen(stored) : stored);
    Qt::WindowStates states = f->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (place->isMinimized())
        states |= Qt::WindowMinimized;
    else if (place->isMaximized())
        states |= Qt::WindowMaximized;
    if (states != f->windowState())
        f->setWindowState(states);
}

void WindowPlaceKeeper::store()
{
    const QString k = key();
    if (k.isEmpty() || !frame())
        return;
    if (frame()->isWindow() && frame()->isVisible())
        noteFrameMargins(frame());
    StoreWindowPlace(m_login, k, currentPlace());
}

bool WindowPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_restored)
                restore();
            break;
        case QEvent::Close:
            store();
            break;
        case QEvent::Hide:
            // A dialog ended by accept() or reject() is hidden without a close event reaching us; a
            // window hidden by the system (minimised) is not leaving.
            if (!event->spontaneous())
                store();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

TFbase::TFbase(Session &session, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_session(session), m_keeper(new WindowPlaceKeeper(this, session.login()))
{
    setAttribute(Qt::WA_DeleteOnClose);
    KeepActionRights(this, session);
}

TFbaseDialog::TFbaseDialog(Session &session, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_session(session), m_keeper(new WindowPlaceKeeper(this, session.login()))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    KeepActionRights(this, session);
}

TFBasic::TFBasic(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace quorlin
