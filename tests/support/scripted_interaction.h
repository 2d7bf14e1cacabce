#pragma once

#include "base/interaction.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace quorlin::test {

// The test double of the interaction seam: answers from a queue and records every message.
// Questions take bool answers (a yes/no/cancel question also int(Answer::Cancel)), file dialogs QString
// answers (empty = cancel; a save dialog also {file, chosen type}), text inputs QString answers or an invalid
// QVariant for cancel. Modal dialogs are run by handlers from a queue of their own: a handler drives the
// dialog (shows it, fills it, clicks its buttons) and returns its result. Running out of answers or handlers
// records a failure (and a dialog without a handler is rejected).
class ScriptedInteraction : public Interaction
{
public:
    struct Shown
    {
        QString kind; // "message", "yesno", "okcancel", "yesnocancel", "open", "save", "input", "dialog"
        QString text; // a dialog's window title
        QString caption;
        MsgIcon icon = MsgIcon::None;
        // A yes/no or yes/no/cancel question with "否" (an OK/Cancel one with "取消") preselected.
        bool defaultNo = false;
        bool confirmOverwrite = true; // a save dialog that asks before replacing an existing file
    };
    using DialogHandler = std::function<int(QDialog &)>;
    // One report of a long job.
    struct ProgressReport
    {
        qint64 done = 0;
        qint64 total = 0;
        QString text;
        bool operator==(const ProgressReport &) const = default;
    };
    // One long job's progress window, from its start to its end.
    struct ProgressRun
    {
        QString caption;
        QString text;
        QList<ProgressReport> reports;
        bool cancelled = false; // 取消 was pressed
        bool finished = false;  // the job let go of its progress window
    };

    void answer(const QVariant &value) { m_answers << value; }
    // The next modal dialog is run by `handler`.
    void answerDialog(DialogHandler handler) { m_dialogs << std::move(handler); }
    // The next modal dialog is closed without doing anything (as with 取消 or Esc).
    void rejectDialog();
    // The next long job's 取消 is pressed right after its `reports`-th report.
    void cancelProgressAfter(int reports) { m_cancelAfter << reports; }
    QList<Shown> shown;
    QStringList failures;
    QList<ProgressRun> progressRuns;

    // The texts of all messages and questions, in order (dialogs left out).
    QStringList texts() const;
    QString lastText() const;
    // The titles of the dialogs run, in order.
    QStringList dialogTitles() const;
    bool answersLeft() const { return !m_answers.isEmpty(); }
    bool dialogAnswersLeft() const { return !m_dialogs.isEmpty(); }

    void message(const QString &text, const QString &caption, MsgIcon icon) override;
    bool askYesNo(const QString &text, const QString &caption, MsgIcon icon, bool defaultNo = false) override;
    bool askOkCancel(const QString &text, const QString &caption, MsgIcon icon) override;
    Answer askYesNoCancel(const QString &text, const QString &caption, MsgIcon icon,
                          Answer defaultAnswer = Answer::Yes) override;
    bool askOkCancelDefaultCancel(const QString &text, const QString &caption, MsgIcon icon) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                         ExistingFile existing = ExistingFile::AskToReplace,
                         QString *selectedFilter = nullptr) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &initial) override;
    // Answered from the queue like inputText, but as given (a password keeps its blanks).
    std::optional<QString> inputPassword(const QString &caption, const QString &prompt) override;
    int runDialog(QDialog &dialog) override;
    std::unique_ptr<Progress> progress(const QString &caption, const QString &text) override;

private:
    QVariant take(const QString &what);
    QList<QVariant> m_answers;
    QList<DialogHandler> m_dialogs;
    QList<int> m_cancelAfter;
};

} // namespace quorlin::test
