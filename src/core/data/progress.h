#pragma once

#include "user_error.h"

#include <QString>
#include <functional>

namespace quorlin {

// How a long job (an import, an export, a big print, a compaction, a demo book) tells how far it has
// come and learns that the user wants it stopped. The window hands one in (a progress dialog with
// 取消); the job reports in its own units and calls advance(), which throws Cancelled once the user has
// cancelled, so the job unwinds through its own transaction guards and clean-ups and leaves nothing
// half-done behind.
class Progress
{
public:
    virtual ~Progress() = default;

    // `done` of `total` units (total 0: not known); `text` says what is being done now (empty: the
    // text stays as it was).
    virtual void report(qint64 done, qint64 total, const QString &text = {}) = 0;
    virtual bool cancelled() const = 0;

    // report(), then throws Cancelled if the user has cancelled.
    void advance(qint64 done, qint64 total, const QString &text = {});
    // Throws Cancelled if the user has cancelled.
    void checkCancelled() const;
};

// A job stopped by the user. It is a UserError only so that a caller which does not expect it still
// shows something sensible; every job's caller says in its own words what was left as it was.
class Cancelled : public UserError
{
public:
    Cancelled() : UserError(QStringLiteral("cancelled")) {}
    QString displayText() const override { return QStringLiteral("操作已取消。"); }
};

// Nobody watches: reports go nowhere and nothing is ever cancelled.
Progress &NoProgress();

// Hands every report to a function (the command line prints them, older callers count rows). Never
// cancelled by itself.
class ProgressFunction : public Progress
{
public:
    using Function = std::function<void(qint64 done, qint64 total, const QString &text)>;
    explicit ProgressFunction(Function function) : m_function(std::move(function)) {}
    void report(qint64 done, qint64 total, const QString &text = {}) override
    {
        if (m_function)
            m_function(done, total, text);
    }
    bool cancelled() const override { return false; }

private:
    Function m_function;
};

} // namespace quorlin
