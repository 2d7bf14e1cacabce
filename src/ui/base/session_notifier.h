#pragma once

#include <QObject>

class QWidget;

namespace quorlin {

// Tells the windows inside one top-level window that something of the session they show changed: the
// money or quantity decimals (grids rebuild their display formats) or the logged-in operator's rights
// (actions grey or come back). The main window owns one; a window finds it through its top-level window
// and never needs to know the main window.
class SessionNotifier : public QObject
{
    Q_OBJECT
public:
    // Owned by `topLevel`.
    explicit SessionNotifier(QWidget *topLevel);

    // The notifier of the widget's top-level window; null when it has none (a window on its own).
    static SessionNotifier *of(const QWidget *widget);

signals:
    void displaySettingsChanged();
    void rightsChanged();
};

} // namespace quorlin
