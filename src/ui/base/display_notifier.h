#pragma once

#include <QObject>

class QWidget;

namespace quorlin {

// Tells the windows inside one top-level window that the money or quantity decimals of the session
// changed, so their grids rebuild their display formats. The main window owns one and emits through
// it; a window finds it through its top-level window and never needs to know the main window.
class DisplayNotifier : public QObject
{
    Q_OBJECT
public:
    // Owned by `topLevel`.
    explicit DisplayNotifier(QWidget *topLevel);

    // The notifier of the widget's top-level window; null when it has none (a window on its own).
    static DisplayNotifier *of(const QWidget *widget);

signals:
    void displaySettingsChanged();
};

} // namespace quorlin
