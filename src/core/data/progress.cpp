/*
 * advance reports before checking for cancellation, so a job's last report still arrives when it
 * stops.
 */
#include "progress.h"

namespace quorlin {

void Progress::advance(qint64 done, qint64 total, const QString &text)
{
    report(done, total, text);
    checkCancelled();
}

void Progress::checkCancelled() const
{
    if (cancelled())
        throw Cancelled();
}

Progress &NoProgress()
{
    static ProgressFunction nobody({});
    return nobody;
}

} // namespace quorlin
