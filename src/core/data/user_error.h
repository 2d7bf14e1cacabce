#pragma once

#include <QString>
#include <stdexcept>

namespace quorlin {

// The base of the failures the user is told about: a statement that failed (DbError), an operation a
// service refused (Refusal) and a template that cannot be used (ReportError). Each knows its Chinese
// text, so every window shows a failure the same way (ShowFailure, src/ui/base/show_failure.h).
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &what) : std::runtime_error(what.toStdString()) {}

    // The text shown when the failure stands on its own.
    virtual QString displayText() const = 0;
    // The text after a sentence of the caller's own ("商品保存失败：" + detail): the display text,
    // unless the failure has something shorter to say.
    virtual QString detailText() const { return displayText(); }
};

} // namespace quorlin
