#pragma once

#include "base/interaction.h"

#include <QDialog>
#include <chrono>

namespace quorlin {

// A user who never answers (否 to every question, no file, no dialog): the benchmarks show nothing. It
// notes when the last message came, for benchmarks that wait for one.
class SilentInteraction : public Interaction
{
public:
    std::chrono::steady_clock::time_point lastMessage;

    void message(const QString &, const QString &, MsgIcon) override
    {
        lastMessage = std::chrono::steady_clock::now();
    }
    bool askYesNo(const QString &, const QString &, MsgIcon, bool) override { return false; }
    bool askOkCancel(const QString &, const QString &, MsgIcon) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &, ExistingFile, QString *) override
    {
        return {};
    }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    std::optional<QString> inputPassword(const QString &, const QString &) override { return {}; }
    int runDialog(QDialog &) override { return QDialog::Rejected; }
};

} // namespace quorlin
