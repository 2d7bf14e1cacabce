#pragma once

#include <QString>

namespace quorlin {

class Connection;

// The vendor's web and mail addresses (访问主页, 发送邮件, the about box). An installation may set its
// own in SysConfig ("HomePage", "MailAddress"); without one, or when it cannot be read, the defaults
// apply.
inline constexpr char16_t DefaultHomePage[] = u"https://www.quorlin.cn";
inline constexpr char16_t DefaultMailAddress[] = u"support@quorlin.cn";

QString VendorHomePage(Connection &login);
QString VendorMailAddress(Connection &login);

} // namespace quorlin
