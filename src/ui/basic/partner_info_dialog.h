#pragma once

#include "base/base_window.h"
#include "basic/partners.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorlin {

class Interaction;

// The edit dialog of one partner record (client, supplier, employee, depot): one editor per column of
// the kind (partnerKindInfo), a 默认 check box, and the buttons 保存并关闭, 保存并新增 and 关闭.
// Mode New makes a new record, Edit edits the record of recordId().
//
// Before it is shown, prepare() sets the labels from the VIEWCFG captions of the kind's grid key,
// switches off the editors of fields the settings have hidden, and fills the editors (Edit: from the
// record; New: empty, a date editor set to now). Saving refuses a second default record with
// "默认只能有一个。请先去掉原先的默认" and clears the box; it writes all columns in one statement and
// tells the caller through saved(). 保存并新增 then empties the dialog for the next new record.
class TFPartnerInfo : public TFbaseDialog
{
    Q_OBJECT
public:
    ~TFPartnerInfo() override;

    PartnerKind kind() const { return m_kind; }
    const PartnerKindInfo &info() const { return partnerKindInfo(m_kind); }
    Interaction &ui() const { return m_ui; }

    // Set before the dialog is prepared or shown.
    void setMode(PartnerDialogMode mode);
    PartnerDialogMode mode() const { return m_mode; }
    void setRecordId(int id);
    int recordId() const { return m_id; }

    // Fills the dialog for its mode. False when it must not be shown: the record to edit is gone and
    // the kind reports that (the user has been told), or the book could not be read. Showing the
    // dialog prepares it when nobody has.
    bool prepare();

    // The editor and the label of a column of the kind, the 默认 box and the buttons.
    QWidget *editor(const QString &column) const { return m_editors.value(column); }
    QLabel *label(const QString &column) const { return m_labels.value(column); }
    QCheckBox *defaultBox() const { return m_default; }
    QPushButton *saveCloseButton() const { return m_saveClose; }
    QPushButton *saveNewButton() const { return m_saveNew; }
    QPushButton *closeButton() const { return m_close; }

    // What an editor holds (texts as QString, dates as QDateTime, invalid when empty) and setting it.
    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);

    // The two save buttons (their legacy tags): "保存并关闭" closes the dialog afterwards, "保存并新增"
    // empties it for a new record.
    enum class SaveButton { Close = 1, New = 2 };

public slots:
    // The save of both save buttons. Returns whether the record was saved.
    bool save(SaveButton button);
    // Empties every editor as for a new record: dates set to now, 默认 cleared.
    void clearEditors();

signals:
    // A record was saved (its ID).
    void saved(int id);

protected:
    // `wideColumns` take a whole row of the form; memo editors always do.
    TFPartnerInfo(Session &session, Interaction &ui, PartnerKind kind, const QStringList &wideColumns,
                  QWidget *parent = nullptr);

    void showEvent(QShowEvent *event) override;

private:
    void buildForm(const QStringList &wideColumns);
    void loadCaptions();
    void switchOffHiddenFields();
    void fill(const QVariantMap &row);
    QVariantMap values() const;
    void refuseSecondDefault();

    Interaction &m_ui;
    PartnerKind m_kind;
    PartnerDialogMode m_mode = PartnerDialogMode::New;
    int m_id = 0;
    bool m_prepared = false;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QLabel *> m_labels;
    QCheckBox *m_default = nullptr;
    QPushButton *m_saveClose = nullptr;
    QPushButton *m_saveNew = nullptr;
    QPushButton *m_close = nullptr;
};

// "客户信息"
class TFClientInfo : public TFPartnerInfo
{
    Q_OBJECT
public:
    TFClientInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

// "供应商信息"
class TFProvideInfo : public TFPartnerInfo
{
    Q_OBJECT
public:
    TFProvideInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

// "员工信息"
class TFEmployeeInfo : public TFPartnerInfo
{
    Q_OBJECT
public:
    TFEmployeeInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

// "仓库信息"
class TFDepotInfo : public TFPartnerInfo
{
    Q_OBJECT
public:
    TFDepotInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

} // namespace quorlin
