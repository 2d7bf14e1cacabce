#pragma once

#include "data/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace quorlin {

// The one progress window of the program's long jobs: a window-modal QProgressDialog over `parent`
// (application-modal without one) with a Chinese text and a 取消 button. It appears only once the job
// has run for kShowAfterMs, so a quick job shows nothing; while it is up it lets the user interface
// repaint and take the 取消 click at most every kPumpEveryMs (a report per row would otherwise spend the
// job's time on drawing). The dialog goes when this object does.
class ProgressDialog : public Progress
{
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kPumpEveryMs = 50;

    ProgressDialog(const QString &caption, const QString &text, QWidget *parent);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void report(qint64 done, qint64 total, const QString &text = {}) override;
    bool cancelled() const override;

    // Shows the dialog now, as it would show after kShowAfterMs (for a look at it).
    void showNow();
    QProgressDialog *dialog() const { return m_dialog; }

private:
    void pump();

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_running;
    QElapsedTimer m_sincePump;
    bool m_cancelled = false;
};

} // namespace quorlin
