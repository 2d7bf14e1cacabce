#include "base_window.h"

#include "data/session.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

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

// A stored place on a screen that is no longer there would put the window out of reach.
bool onSomeScreen(const QRect &rect)
{
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(rect))
            return true;
    }
    return false;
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
    QRect normal(f->pos(), f->size());
    if (f->isWindow() && !place.isNormal() && f->normalGeometry().isValid()) {
        // normalGeometry() is the client area; keep the frame position that move() takes back.
        const QRect g = f->normalGeometry();
        const QPoint frameOffset = f->geometry().topLeft() - f->pos();
        normal = QRect(g.topLeft() - frameOffset, g.size());
    }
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
    const QPoint pos(place->left, place->top);
    if (!f->isWindow() || onSomeScreen(QRect(pos, size)))
        f->move(pos);
    // The size is applied in every state, so un-maximising returns to the remembered normal place.
    f->resize(size);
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
}

TFbaseDialog::TFbaseDialog(Session &session, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_session(session), m_keeper(new WindowPlaceKeeper(this, session.login()))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

TFBasic::TFBasic(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace quorlin
