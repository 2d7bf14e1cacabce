#pragma once

#include "basic/basic_browse.h"

namespace quorlin {

class Interaction;
class Session;

// The four browse windows of the partner records. Each is TFBasicBrowse on its kind with its own edit
// dialog; what differs between them (rights tags, which actions ask for them, in-place editing, the
// print section) the kind says.

// "客户" (tag 113): clients, edited in place where the grid allows it, with TFClientInfo.
class TFClient : public TFBasicBrowse
{
    Q_OBJECT
public:
    TFClient(Session &session, Interaction &ui, QWidget *parent = nullptr);
    TFPartnerInfo *createInfoDialog(QWidget *parent) override;
};

// "供应商" (tag 112): suppliers, edited in place where the grid allows it, with TFProvideInfo.
class TFProvide : public TFBasicBrowse
{
    Q_OBJECT
public:
    TFProvide(Session &session, Interaction &ui, QWidget *parent = nullptr);
    TFPartnerInfo *createInfoDialog(QWidget *parent) override;
};

// "员工" (tag 115): employees, with TFEmployeeInfo.
class TFEmployee : public TFBasicBrowse
{
    Q_OBJECT
public:
    TFEmployee(Session &session, Interaction &ui, QWidget *parent = nullptr);
    TFPartnerInfo *createInfoDialog(QWidget *parent) override;
};

// "仓库" (tag 114): depots, with TFDepotInfo.
class TFDepot : public TFBasicBrowse
{
    Q_OBJECT
public:
    TFDepot(Session &session, Interaction &ui, QWidget *parent = nullptr);
    TFPartnerInfo *createInfoDialog(QWidget *parent) override;
};

// The browse window class of a kind.
TFBasicBrowse *CreatePartnerBrowse(Session &session, Interaction &ui, PartnerKind kind,
                                   QWidget *parent = nullptr);

} // namespace quorlin
