#include "session.h"

#include <QAtomicInt>

namespace quorlin {

namespace {
// Connection names are process-wide: the first data module takes the plain names, any further one
// (tests run several) gets a numbered suffix.
QString connectionName(const char *stem, int instance)
{
    const QString name = QString::fromLatin1(stem);
    return instance == 0 ? name : name + QStringLiteral("#%1").arg(instance);
}

int nextInstance()
{
    static QAtomicInt counter;
    return counter.fetchAndAddOrdered(1);
}
} // namespace

TDM::TDM() : TDM(nextInstance()) {}

TDM::TDM(int instance)
    : m_login(connectionName("ADOCLogin", instance)), m_book(connectionName("ADOCM", instance))
{}

Session::Session(const QString &appDir) : m_appDir(appDir.endsWith(u'/') ? appDir : appDir + u'/') {}

} // namespace quorlin
