#include "progress_dialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <limits>

namespace quorlin {

ProgressDialog::ProgressDialog(const QString &caption, const QString &text, QWidget *parent)
    : m_dialog(new QProgressDialog(text, QStringLiteral("取消"), 0, 0, parent))
{
    m_dialog->setWindowTitle(caption);
    // Modal, so nothing the user clicks while events are pumped can start something else; with no window
    // to sit on (none active) it blocks the whole program instead.
    m_dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Shown by report() once the job has taken long enough; Qt's own timer would show it from the
    // event loop, which a job on this thread does not run.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumWidth(360);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
    m_dialog->hide();
    m_running.start();
    m_sincePump.start();
}

ProgressDialog::~ProgressDialog()
{
    delete m_dialog.data();
}

void ProgressDialog::report(qint64 done, qint64 total, const QString &text)
{
    // After 取消 the dialog has gone (QProgressDialog hides itself); the job stops at its next check.
    if (!m_dialog || m_cancelled)
        return;
    const bool textChanged = !text.isEmpty() && text != m_dialog->labelText();
    if (!textChanged && done != total && m_sincePump.elapsed() < kPumpEveryMs)
        return;
    // The bar counts in int; a job counting further is shown in proportion.
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    const qint64 scale = total > kMax ? total / kMax + 1 : 1;
    m_dialog->setMaximum(int(qMax<qint64>(0, total) / scale));
    m_dialog->setValue(int(qBound<qint64>(0, done, qMax<qint64>(0, total)) / scale));
    if (textChanged)
        m_dialog->setLabelText(text);
    if (!m_dialog->isVisible() && m_running.elapsed() >= kShowAfterMs)
        showNow();
    pump();
}

bool ProgressDialog::cancelled() const
{
    return m_cancelled;
}

void ProgressDialog::showNow()
{
    if (!m_dialog)
        return;
    m_dialog->show();
    m_dialog->raise();
    pump();
}

void ProgressDialog::pump()
{
    // Only while the dialog is up: then it blocks the window, and nothing the user clicks can start
    // something else in the middle of the job.
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
    m_sincePump.restart();
}

} // namespace quorlin
