/*
 * Binds each partner kind to a browse window and its edit dialog. Each of the four browse classes
 * passes its kind to TFBasicBrowse and overrides createInfoDialog to build the matching info
 * dialog on the window's own session and interaction. CreatePartnerBrowse turns a kind into a new
 * browse window of its class.
 */
#include "partner_windows.h"

#include "partner_info_dialog.h"

namespace quorlin {

TFClient::TFClient(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBrowse(session, ui, PartnerKind::Client, parent)
{}

TFPartnerInfo *TFClient::createInfoDialog(QWidget *parent)
{
    // The dialog gets `parent` as its Qt parent and is deleted with it; with a null parent the
    // caller owns it.
    return new TFClientInfo(session(), ui(), parent);
}

TFProvide::TFProvide(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBrowse(session, ui, PartnerKind::Supplier, parent)
{}

TFPartnerInfo *TFProvide::createInfoDialog(QWidget *parent)
{
    return new TFProvideInfo(session(), ui(), parent);
}

TFEmployee::TFEmployee(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBrowse(session, ui, PartnerKind::Employee, parent)
{}

TFPartnerInfo *TFEmployee::createInfoDialog(QWidget *parent)
{
    return new TFEmployeeInfo(session(), ui(), parent);
}

TFDepot::TFDepot(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBrowse(session, ui, PartnerKind::Depot, parent)
{}

TFPartnerInfo *TFDepot::createInfoDialog(QWidget *parent)
{
    return new TFDepotInfo(session(), ui(), parent);
}

TFBasicBrowse *CreatePartnerBrowse(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent)
{
    // Depot breaks out of the switch to the shared return below, so any kind not listed also gets
    // a TFDepot and the function always returns a window.
    switch (kind) {
    case PartnerKind::Client:
        return new TFClient(session, ui, parent);
    case PartnerKind::Supplier:
        return new TFProvide(session, ui, parent);
    case PartnerKind::Employee:
        return new TFEmployee(session, ui, parent);
    case PartnerKind::Depot:
        break;
    }
    return new TFDepot(session, ui, parent);
}

} // namespace quorlin
