#include "scripted_interaction.h"

namespace quorlin::test {

QStringList ScriptedInteraction::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

QVariant ScriptedInteraction::take(const QString &what)
{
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
    return take(text).toBool();
}

bool ScriptedInteraction::askOkCancel(const QString &text, const QString &caption, MsgIcon icon)
{
    shown << Shown{QStringLiteral("okcancel"), text, caption, icon};
    return take(text).toBool();
}

QString ScriptedInteraction::openFileName(const QString &caption, const QString &, const QString &filter)
{
    shown << Shown{QStringLiteral("open"), filter, caption, MsgIcon::None};
    return take(caption).toString();
}

QString ScriptedInteraction::saveFileName(const QString &caption, const QString &dir, const QString &)
{
    shown << Shown{QStringLiteral("save"), dir, caption, MsgIcon::None};
    return take(caption).toString();
}

std::optional<QString> ScriptedInteraction::inputText(const QString &caption, const QString &prompt,
                                                      const QString &)
{
    shown << Shown{QStringLiteral("input"), prompt, caption, MsgIcon::None};
    const QVariant v = take(prompt);
    if (!v.isValid())
        return std::nullopt;
    return v.toString().trimmed();
}

} // namespace quorlin::test
