#pragma once

#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace quorlin {

class Progress;

// The program's name: the main window's title, and the title of a message without a caption of its own.
QString ProgramName();

enum class MsgIcon { None, Information, Warning, Error, Question };

// The answer to a question with "是", "否" and "取消" (Yes and No have the values of askYesNo's bool).
enum class Answer { No = 0, Yes = 1, Cancel = 2 };

// What a save dialog does when the chosen file exists.
enum class ExistingFile {
    AskToReplace, // Qt's usual question before the file is replaced
    Refused,      // no question: the caller never overwrites and says so itself (the backup)
};

// All talk with the user goes through here: the program shows Qt's dialogs, tests install a
// scripted double that answers and records, so no test ever waits on a modal loop.
class Interaction
{
public:
    virtual ~Interaction() = default;

    // A modal message box. An empty caption means the program's title ("plain message box").
    virtual void message(const QString &text, const QString &caption, MsgIcon icon) = 0;
    // `defaultNo`: "否" is the preselected answer (questions whose Yes changes stored data the user may
    // not mean to change).
    virtual bool askYesNo(const QString &text, const QString &caption, MsgIcon icon = MsgIcon::Question,
                          bool defaultNo = false) = 0;
    virtual bool askOkCancel(const QString &text, const QString &caption,
                             MsgIcon icon = MsgIcon::Question) = 0;
    // A question with "是", "否" and "取消"; `defaultAnswer` is the preselected button. (The fallback
    // asks Yes or No only.)
    virtual Answer askYesNoCancel(const QString &text, const QString &caption,
                                  MsgIcon icon = MsgIcon::Question, Answer defaultAnswer = Answer::Yes)
    {
        return askYesNo(text, caption, icon, defaultAnswer == Answer::No) ? Answer::Yes : Answer::No;
    }
    // As askOkCancel with "取消" preselected: Enter must not start the step the question warns about.
    virtual bool askOkCancelDefaultCancel(const QString &text, const QString &caption, MsgIcon icon)
    {
        return askOkCancel(text, caption, icon);
    }
    // Empty text when the user cancels. `selectedFilter`, when given, receives the file type the user
    // chose in the save dialog.
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                 ExistingFile existing = ExistingFile::AskToReplace,
                                 QString *selectedFilter = nullptr) = 0;
    // One line of text; nothing when cancelled.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &initial = {}) = 0;
    // A password, typed masked and given as typed; nothing when cancelled.
    virtual std::optional<QString> inputPassword(const QString &caption, const QString &prompt) = 0;
    // Runs a window's modal dialog and returns its result (QDialog::Accepted, Rejected or done()'s).
    virtual int runDialog(QDialog &dialog) = 0;
    // The progress of a long job, for as long as the returned object lives: the job reports to it and
    // learns from it that the user pressed 取消. (The fallback shows nothing and is never cancelled.)
    virtual std::unique_ptr<Progress> progress(const QString &caption, const QString &text);

    // Convenience for the usual captions.
    void info(const QString &text, const QString &caption = QStringLiteral("提示"))
    {
        message(text, caption, MsgIcon::Information);
    }
    void warn(const QString &text, const QString &caption = QStringLiteral("提示"))
    {
        message(text, caption, MsgIcon::Warning);
    }
    void error(const QString &text, const QString &caption = QStringLiteral("错误"))
    {
        message(text, caption, MsgIcon::Error);
    }
    void plain(const QString &text) { message(text, QString(), MsgIcon::None); }
};

// The real dialogs, parented to the active window.
class QtInteraction : public Interaction
{
public:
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
    std::optional<QString> inputPassword(const QString &caption, const QString &prompt) override;
    int runDialog(QDialog &dialog) override;
    // A window-modal progress dialog over the active window (ProgressDialog).
    std::unique_ptr<Progress> progress(const QString &caption, const QString &text) override;
};

} // namespace quorlin
