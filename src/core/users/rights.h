#pragma once

#include "data/right_tags.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorlin {

class Connection;
class Session;

// Rights by action tag. LIMITVIEW holds one row per guarded action; its IsLimit flags always describe
// one operator (the logged-in one, or the one being edited in the rights dialog) and are rewritten by
// every load. An operator's rights are stored as SYSLIMIT.LimitDoc: one "1" (allowed) or other
// character (refused) per catalogue row, in AllTaxis order.

// Rewrites LIMITVIEW.IsLimit for the operator: an administrator (grade 0) is allowed everything; any
// other operator is refused everything until a rights string has been saved for him, and then gets
// position n of the string at the rows whose AllTaxis is n. Rows beyond the end of a short string keep
// the flags they had. An operator that does not exist gets nothing. Failures are not reported; when
// the flags cannot be written from the string they are all cleared if that is still possible, so a
// failed load never leaves another operator's rights in place. False when the load failed.
bool LoadOperatorRights(Connection &book, int operatorId);

// The answer of the rights check for one tag.
enum class RightCheck {
    Allowed, // no catalogue row for the tag, or the row allows it
    Refused, // the row refuses it
    Failed,  // the catalogue could not be read: treated as a refusal
};

// Tag 0 (actions without a tag) is always allowed; so is a tag that has no catalogue row.
RightCheck CheckActionRight(Connection &book, int tag);

// True when the action may not be performed: refused, or the check itself failed.
bool IsActionRefused(Connection &book, int tag);

// The tags the operator is refused, read in one pass (the first catalogue row of a tag decides, as in
// CheckActionRight). Nothing when the catalogue cannot be read.
std::optional<QSet<int>> RefusedActionTags(Connection &book);

// Cost prices are hidden unless the operator is allowed the cost-visibility tag.
bool ComputeHideCost(Connection &book);

// After a login: loads the logged-in operator's rights and sets session.hideCost from them.
void ApplyLoginRights(Session &session);

// Writes AllTaxis = 1, 2, 3, ... in the order of ID. Throws DbError.
void RenumberRights(Connection &book);

// The rights string of the current flags: one "1" or "0" per row in AllTaxis order. Throws DbError.
QString BuildRightsString(Connection &book);

// Stores the current flags as the operator's rights string (adds or replaces his SYSLIMIT row), as one
// transaction. Throws DbError.
void SaveOperatorRights(Connection &book, int operatorId);

// Editing the flags (rights dialog). Each throws DbError.
void SetAllRights(Connection &book, bool allowed);
void SetGroupRights(Connection &book, int limitIndex, bool allowed);
void SetRight(Connection &book, int rowId, bool allowed);

// One node of the rights dialog's group tree.
struct RightGroup
{
    int limitIndex = 0;
    QString name;
};

// One guarded action of a group.
struct RightRow
{
    int id = 0;
    int tag = 0;
    QString heading;  // LimitSmName: the sub-heading the row is grouped under
    QString caption;  // LimitSSmName
    int position = 0; // AllTaxis
    bool allowed = false;
};

// The groups in LimitIndex order. Throws DbError.
QList<RightGroup> LoadRightGroups(Connection &book);
// The actions of one group in AllTaxis order. Throws DbError.
QList<RightRow> LoadGroupRights(Connection &book, int limitIndex);

} // namespace quorlin
