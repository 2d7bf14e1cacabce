#pragma once

#include "basic/partners.h"

#include <QDialog>
#include <QString>
#include <optional>

namespace quorlin {

class Interaction;
class Session;
class TFBasicBrowse;

// The row a picker returns: its ID and its name (the kind's name column).
struct PickedPartner
{
    int id = 0;
    QString name;
};

// The modal window a bill window opens to pick a client, supplier, employee or depot: the kind's
// browse window in picker mode, with everything it offers (search, 增加, 编辑, ...). 选择, a
// double-click or Enter on a row chooses it and ends the dialog accepted; 退出, Esc or closing the
// window ends it without a choice. The dialog has the browse window's caption.
class TFPartnerPicker : public QDialog
{
    Q_OBJECT
public:
    TFPartnerPicker(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent = nullptr);
    ~TFPartnerPicker() override;

    TFBasicBrowse *browse() const { return m_browse; }
    // The chosen row; nothing unless a row was chosen.
    std::optional<PickedPartner> picked() const;

private:
    TFBasicBrowse *m_browse;
};

// Runs a picker of the kind modally and returns the chosen row, or nothing when none was chosen.
std::optional<PickedPartner> PickPartner(Session &session, Interaction &ui, PartnerKind kind,
                                         QWidget *parent);

} // namespace quorlin
