#pragma once

#include "data/user_error.h"

#include <QString>

namespace quorlin {

// The messages of the failures whose cause lies outside the statement (another desk, the disk, the
// file): the user learns what happened, that nothing was saved, and what to do.
namespace dbtexts {
inline constexpr auto Busy = "数据库正被其他用户或程序使用，操作没有完成，数据没有保存。请稍后再试。";
inline constexpr auto ReadOnly = "数据库文件是只读的，数据没有保存。请检查文件和所在文件夹的写入权限。";
inline constexpr auto DiskFull = "磁盘空间已满，数据没有保存。请清理磁盘空间后再试。";
inline constexpr auto FileError =
    "读写数据库文件出错，数据没有保存。请检查磁盘空间是否已满、磁盘和文件是否可用。";
inline constexpr auto Damaged = "数据库文件已损坏，数据没有保存。请用备份恢复账套。";
inline constexpr auto FileMoved =
    "数据库文件已被移动、删除或替换，数据没有保存。请把文件放回原处，或重新登录账套。";
inline constexpr auto ServerLost =
    "与数据库服务器的连接已断开，数据没有保存。请检查网络和服务器，连接恢复后再试。";
inline constexpr auto ServerError = "数据库服务器出错，数据没有保存。请稍后再试，或请管理员检查服务器。";
inline constexpr auto ServerRefused =
    "无法连接数据库服务器。请检查服务器地址、端口、数据库名、用户名和密码，以及服务器是否在运行。";
inline constexpr auto NoServerDriver =
    "本机缺少 PostgreSQL 数据库驱动，无法连接数据库服务器。请重新安装本程序。";
} // namespace dbtexts

// The one exception type of the data layer: a statement failed, or a connection could not be made.
class DbError : public UserError
{
public:
    explicit DbError(const QString &message, const QString &statement = {}, const QString &driverText = {});
    // A failure whose message already tells the user the cause and what to do (the book is in use, the
    // disk is full, ...): it is shown alone, and the driver's text stays for diagnosis only.
    static DbError explained(const QString &message, const QString &statement, const QString &driverText);

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    QString driverText() const { return m_driverText; }

    bool isExplained() const { return m_explained; }

    // The message, and the driver's text on a line of its own when it said something (an explained
    // failure shows its message alone).
    QString displayText() const override;
    // The driver's text, which says what went wrong; the message when the driver said nothing or the
    // failure is explained.
    QString detailText() const override;

private:
    QString m_message;
    QString m_statement;
    QString m_driverText;
    bool m_explained = false;
};

} // namespace quorlin
