#pragma once

#include <QString>

namespace quorlin {

// The stored form of an operator's password: an Argon2id hash string (salted, slow). An empty
// password is stored as empty text, so a book made without a password opens with an empty box.
QString EncodePassword(const QString &password);
// True when the typed password matches the stored form.
bool VerifyPassword(const QString &stored, const QString &typed);

} // namespace quorlin
