/*
 * Appends operation-log rows to XLOG with the remark, the operator and a local timestamp in the
 * text form that date columns hold.
 */
#include "write_log.h"

#include "connection.h"

#include <QDateTime>

namespace quorlin {

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void WriteLog(Connection &connection, const QString &operatorName, const QString &remark)
{
    connection.exec(QStringLiteral("INSERT INTO XLOG(Remark,Operator,WriteDate) VALUES(?,?,?)"),
                    {remark, operatorName, nowText()});
}

} // namespace quorlin
