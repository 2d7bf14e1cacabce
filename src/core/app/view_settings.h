#pragma once

#include <QList>
#include <QString>

namespace quorlin {

class Connection;

// What the settings dialog lets users change in the grid configuration of the open account book:
// column captions, hidden columns and searched columns (VIEWCFG), and the page names of the grid keys
// (VIEWNAME). Every change is written at once, by row ID.

// The field pages of the settings dialog. Captions and hidden flags list every field that has a
// column (IsHideDisplay = 0); the search page only the fields that may be searched (IsSeachView = 0).
enum class FieldSettingsPage { Captions, Hidden, Search };

// One VIEWCFG row as the settings dialog shows it, with the page name of its grid key.
struct ViewFieldSetting
{
    int id = 0;
    QString tableName; // the grid key
    QString pageName;  // VIEWNAME.NewName of the key
    int viewTaxis = 0;
    QString displayName;
    QString defaultDisplayName;
    bool hidden = false;   // IsHide
    bool searched = false; // IsSeach
};

// One VIEWNAME row.
struct ViewPageName
{
    int id = 0;
    QString name; // the grid key
    QString newName;
    QString defaultName;
};

// The fields of the page, ordered by grid key and column position. Fields of a key without a page
// name are not listed. Throws DbError.
QList<ViewFieldSetting> LoadFieldSettings(Connection &book, FieldSettingsPage page);
// Every page name, in ID order. Throws DbError.
QList<ViewPageName> LoadPageNames(Connection &book);

// Each writes one row by its ID and throws DbError. A caption or page name is stored trimmed; an
// empty one is refused (false, nothing written): a grid column or a page must keep a name.
bool SetFieldDisplayName(Connection &book, int id, const QString &displayName);
void SetFieldHidden(Connection &book, int id, bool hidden);
void SetFieldSearched(Connection &book, int id, bool searched);
bool SetPageName(Connection &book, int id, const QString &newName);

// Gives the rows their delivered caption back (DisplayName := DefaultDisplayName), leaving rows without
// a delivered caption alone, all in one transaction. Returns how many rows changed. Throws DbError.
int RestoreDefaultDisplayNames(Connection &book, const QList<int> &ids);

} // namespace quorlin
