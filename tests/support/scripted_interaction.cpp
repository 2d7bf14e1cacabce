/*
 * Implements the interaction seam for tests. Every message, question, file dialog and text input
 * is appended to `shown`, and its answer comes off a first-in, first-out queue of QVariants. Modal
 * dialogs take handlers from a second queue, and each progress window records its reports as a run
 * in progressRuns. When an answer or handler is missing, a line is added to `failures` and the
 * call returns a neutral result instead of throwing. ScriptedProgress holds an index into
 * progressRuns, because appending later runs can move the list's elements.
 */
#include "scripted_interaction.h"

#include "data/progress.h"

#include <QDialog>

namespace quorlin::test {

namespace {

// The kind that texts() leaves out and dialogTitles() keeps.
const QString DialogKind = QStringLiteral("dialog");

// Records every report in the run it belongs to and presses 取消 when the script says so.
class ScriptedProgress : public Progress
{
public:
    // `runs` must outlive this object, and `run` is the index of its own entry.
    ScriptedProgress(QList<ScriptedInteraction::ProgressRun> &runs, qsizetype run, int cancelAfter)
        : m_runs(runs), m_run(run), m_cancelAfter(cancelAfter)
    {}
    // Marks the run finished whenever the job releases its progress window, whether it completed,
    // was cancelled or threw.
    ~ScriptedProgress() override { m_runs[m_run].finished = true; }

    void report(qint64 done, qint64 total, const QString &text) override
    {
        ScriptedInteraction::ProgressRun &run = m_runs[m_run];
        run.reports << ScriptedInteraction::ProgressReport{done, total, text};
        // cancelAfter 0 never cancels. With 2, the second report sets `cancelled`, which the job
        // sees on its next cancelled() call, and once set it stays set.
        if (m_cancelAfter > 0 && run.reports.size() >= m_cancelAfter)
            run.cancelled = true;
    }
    bool cancelled() const override { return m_runs.at(m_run).cancelled; }

private:
    QList<ScriptedInteraction::ProgressRun> &m_runs;
    qsizetype m_run;
    int m_cancelAfter;
};

} // namespace

QStringList ScriptedInteraction::texts() const
{
    QStringList out;
    for (const Shown &s : shown) {
        if (s.kind != DialogKind)
            out << s.text;
    }
    return out;
}

QString ScriptedInteraction::lastText() const
{
    // Empty when nothing, or only dialogs, was shown.
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

QStringList ScriptedInteraction::dialogTitles() const
{
    QStringList out;
    for (const Shown &s : shown) {
        if (s.kind == DialogKind)
            out << s.text;
    }
    return out;
}

QVariant ScriptedInteraction::take(const QString &what)
{
    // The failure names the text, prompt or caption asked about. The invalid QVariant returned
    // reads as false, as an empty string, or as cancel for the callers below.
    if (m_answers.isEmpty()) {
        failures << QStringLiteral("no scripted answer for %1").arg(what);
        return {};
    }
    return m_answers.takeFirst();
}

void ScriptedInteraction::message(const QString &text, const QString &caption, MsgIcon icon)
{
    shown << Shown{QStringLiteral("message"), text, caption, icon};
}

bool ScriptedInteraction::askYesNo(const QString &text, const QString &caption, MsgIcon icon, bool defaultNo)
{
    shown << Shown{QStringLiteral("yesno"), text, caption, icon, defaultNo};
    // Each question is recorded before its answer is taken, so it appears in `shown` even when the
    // queue has run dry.
    return take(text).toBool();
}

bool ScriptedInteraction::askOkCancel(const QString &text, const QString &caption, MsgIcon icon)
{
    shown << Shown{QStringLiteral("okcancel"), text, caption, icon};
    return take(text).toBool();
}

Answer ScriptedInteraction::askYesNoCancel(const QString &text, const QString &caption, MsgIcon icon,
                                           Answer defaultAnswer)
{
    // defaultNo is true only for a No default, so a Cancel default is also recorded as false.
    shown << Shown{QStringLiteral("yesnocancel"), text, caption, icon, defaultAnswer == Answer::No};
    const QVariant v = take(text);
    if (!v.isValid())
        return Answer::Cancel;
    // The queued int is cast to Answer as given.
    return static_cast<Answer>(v.toInt());
}

bool ScriptedInteraction::askOkCancelDefaultCancel(const QString &text, const QString &caption, MsgIcon icon)
{
    shown << Shown{QStringLiteral("okcancel"), text, caption, icon, true};
    return take(text).toBool();
}

QString ScriptedInteraction::openFileName(const QString &caption, const QString &, const QString &filter)
{
    // The filter is recorded in `text`, and the caption is what a failure names.
    shown << Shown{QStringLiteral("open"), filter, caption, MsgIcon::None};
    return take(caption).toString();
}

QString ScriptedInteraction::saveFileName(const QString &caption, const QString &dir, const QString &,
                                          ExistingFile existing, QString *selectedFilter)
{
    // confirmOverwrite ends up true only for ExistingFile::AskToReplace.
    Shown s{QStringLiteral("save"), dir, caption, MsgIcon::None};
    s.confirmOverwrite = existing == ExistingFile::AskToReplace;
    shown << s;
    // An answer {file, type} also names the file type chosen in the dialog.
    const QVariant v = take(caption);
    const QStringList answer = v.toStringList();
    // A plain string answer converts to a one-element list, so it comes back as the file and
    // leaves the filter untouched. An invalid answer gives an empty list and then an empty name,
    // which means cancel.
    if (selectedFilter && answer.size() > 1)
        *selectedFilter = answer.at(1);
    return answer.isEmpty() ? v.toString() : answer.first();
}

std::optional<QString> ScriptedInteraction::inputText(const QString &caption, const QString &prompt,
                                                      const QString &)
{
    shown << Shown{QStringLiteral("input"), prompt, caption, MsgIcon::None};
    const QVariant v = take(prompt);
    if (!v.isValid())
        return std::nullopt;
    // The answer is trimmed, so a blank one comes back as a present but empty string, not as
    // cancel.
    return v.toString().trimmed();
}

std::optional<QString> ScriptedInteraction::inputPassword(const QString &caption, const QString &prompt)
{
    shown << Shown{QStringLiteral("password"), prompt, caption, MsgIcon::None};
    const QVariant v = take(prompt);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void ScriptedInteraction::rejectDialog()
{
    // Queues a handler like any other, so a rejection keeps its place among the scripted dialogs.
    answerDialog([](QDialog &) { return int(QDialog::Rejected); });
}

int ScriptedInteraction::runDialog(QDialog &dialog)
{
    // The title is recorded even when no handler is left, so dialogTitles() also shows a dialog
    // that was rejected for lack of one.
    shown << Shown{DialogKind, dialog.windowTitle(), QString(), MsgIcon::None};
    if (m_dialogs.isEmpty()) {
        failures << QStringLiteral("no scripted handler for dialog %1").arg(dialog.windowTitle());
        return QDialog::Rejected;
    }
    // Taken first: a handler may run further dialogs, which take the handlers after it.
    const DialogHandler handler = m_dialogs.takeFirst();
    return handler(dialog);
}

} // namespace quorlin::test

namespace quorlin::test {

std::unique_ptr<Progress> ScriptedInteraction::progress(const QString &caption, const QString &text)
{
    // Each call opens a new run with no reports, neither cancelled nor finished.
    progressRuns << ProgressRun{caption, text, {}, false, false};
    // cancelProgressAfter values are used one per progress window, in order, and when none are
    // left the window is never cancelled.
    const int cancelAfter = m_cancelAfter.isEmpty() ? 0 : m_cancelAfter.takeFirst();
    // size() - 1 is the index of the run just appended.
    return std::make_unique<ScriptedProgress>(progressRuns, progressRuns.size() - 1, cancelAfter);
}

} // namespace quorlin::test
