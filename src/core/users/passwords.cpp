/*
 * Hashes and checks operator passwords with libsodium's crypto_pwhash string format at the
 * interactive limits; an empty password is stored as empty text and matches only an empty typed
 * one.
 */
#include "passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace quorlin {

namespace {
void initSodium()
{
    // The static runs sodium_init once per process; a failure is remembered and every later call
    // throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString EncodePassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The hash string is ASCII, so Latin-1 carries it unchanged into VerifyPassword.
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty())
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace quorlin
