#pragma once

#include "base/interaction.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace quorlin::test {

// The test double of the interaction seam: answers from a queue and records every message.
// Questions take bool answers, file dialogs QString answers (empty = cancel), text inputs QString
// answers or an invalid QVariant for cancel. Running out of answers records a failure.
class ScriptedInteraction : public Interaction
{
public:
    struct Shown
    {
        QString kind; // "message", "yesno", "okcancel", "open", "save", "input"
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::None;
        bool defaultNo = false; // a yes/no question with "否" preselected
    };

    void answer(const QVariant &value) { m_answers << value; }
    QList<Shown> shown;
    QStringList failures;

    // The texts of all messages and questions, in order.
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    bool answersLeft() const { return !m_answers.isEmpty(); }

    void message(const QString &text, const QString &caption, MsgIcon icon) override;
    bool askYesNo(const QString &text, const QString &caption, MsgIcon icon, bool defaultNo = false) override;
    bool askOkCancel(const QString &text, const QString &caption, MsgIcon icon) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &initial) override;

private:
    QVariant take(const QString &what);
    QList<QVariant> m_answers;
};

} // namespace quorlin::test
