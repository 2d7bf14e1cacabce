#pragma once

#include "app/window_places.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace quorlin {

class Connection;
class Session;

// The tag a window was opened with (the menu action's tag), kept on the widget itself so the main
// window can ask any kind of window for it. 0 when none was set.
int WindowTag(const QWidget *window);
void SetWindowTag(QWidget *window, int tag);

// `wanted` shrunk, where need be, to fit the available area of the screen `window` is on (the primary
// screen before it is shown), its frame included: a large window must not open with its bottom cut off.
QSize FittedToScreen(const QWidget *window, const QSize &wanted);

// Remembers a window's place and state per caption key in the login database. Installed on any window:
// a main window, a dialog, a top-level widget, or the widget inside an MDI sub-window (the sub-window
// is then the frame whose place is kept). It restores the place the first time the window is shown and
// stores it whenever the window is closed or hidden by the program. It belongs to the window and goes
// with it.
class WindowPlaceKeeper : public QObject
{
    Q_OBJECT
public:
    WindowPlaceKeeper(QWidget *window, Connection &login);

    // The keeper installed on the window, if any.
    static WindowPlaceKeeper *of(const QWidget *window);

    // The widget whose geometry and state are the place: the MDI sub-window around the window, or the
    // window itself.
    QWidget *frame() const;
    QString key() const;
    // The window's place as it would be stored now. A maximised or minimised top-level window reports
    // its normal geometry.
    WindowPlace currentPlace() const;

    // Applies the stored place now (a window that is placed before it is shown, for example an MDI
    // child that the main window maximises afterwards); the first show then leaves it alone. Without a
    // stored place the window keeps its designed place.
    void restore();
    // Stores the place now.
    void store();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Connection &m_login;
    bool m_restored = false;
};

// Base of the data windows (browse, list, info and settings windows shown as widgets or MDI children):
// remembers its place and frees itself when closed.
class TFbase : public QWidget
{
    Q_OBJECT
public:
    explicit TFbase(Session &session, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    Session &session() const { return m_session; }
    WindowPlaceKeeper *placeKeeper() const { return m_keeper; }
    int tag() const { return WindowTag(this); }
    void setTag(int tag) { SetWindowTag(this, tag); }

private:
    Session &m_session;
    WindowPlaceKeeper *m_keeper;
};

// The same for windows that are dialogs (bill entry, settings). A dialog run with exec() belongs to its
// caller, who frees it afterwards, so it does not delete itself on close unless asked to.
class TFbaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFbaseDialog(Session &session, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    Session &session() const { return m_session; }
    WindowPlaceKeeper *placeKeeper() const { return m_keeper; }
    int tag() const { return WindowTag(this); }
    void setTag(int tag) { SetWindowTag(this, tag); }

private:
    Session &m_session;
    WindowPlaceKeeper *m_keeper;
};

// Base of the navigation page: frees itself when closed, keeps no place.
class TFBasic : public QWidget
{
    Q_OBJECT
public:
    explicit TFBasic(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    int tag() const { return WindowTag(this); }
    void setTag(int tag) { SetWindowTag(this, tag); }
};

} // namespace quorlin
