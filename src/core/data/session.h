#pragma once

#include "data/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quorlin {

// The data module: the two connections every window works on.
class TDM
{
public:
    TDM();
    Connection &login() { return m_login; }
    Connection &book() { return m_book; }

private:
    explicit TDM(int instance);
    Connection m_login; // ADOCLogin: list of books, settings, window places
    Connection m_book;  // ADOCM: the open account book
};

// Set by a successful login; read everywhere.
struct LoginValues
{
    int operatorId = 0;
    int operatorGrade = 0;
    QString operatorName; // as typed in the login box; written into every Operator column and the log
    QString bookName;
    QString bookPath;
    QString dbVersion;
};

// Program-wide settings of the installation (login database), read when the main window is created.
struct SettingsValues
{
    int hnum = 2; // money decimals
    int pnum = 2; // quantity decimals
    bool checkProdName = true;
    bool checkUpdate = true;
};

// Everything one run of the program knows about who is working on which book: created at start-up
// and handed to the windows. There are no other globals.
class Session
{
public:
    explicit Session(const QString &appDir);

    // The program folder, with a trailing "/".
    QString appDir() const { return m_appDir; }
    QString sysDir() const { return m_appDir + QStringLiteral("sys/"); }
    QString dataDir() const { return m_appDir + QStringLiteral("dat/"); }
    QString reportDir() const { return m_appDir + QStringLiteral("report/"); }
    QString loginDatabasePath() const { return sysDir() + QStringLiteral("Logindb.db"); }
    QString templateBookPath() const { return sysDir() + QStringLiteral("vexadb.sys"); }

    TDM &dm() { return m_dm; }
    Connection &login() { return m_dm.login(); }
    Connection &book() { return m_dm.book(); }

    LoginValues values;
    SettingsValues settings;
    bool hideCost = false;
    // ChosenSortIDs: the category IDs (decimal text) last confirmed in the category chooser, kept
    // while the main window lives; the product dialog files a saved product in them.
    QStringList chosenSortIds;
    // The passwords typed for server books in this run, by the book's address text: kept in memory only,
    // so switching back to a book does not ask again.
    QHash<QString, QString> serverPasswords;

private:
    QString m_appDir;
    TDM m_dm;
};

} // namespace quorlin
