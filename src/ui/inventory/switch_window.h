#pragma once

#include "base/base_window.h"
#include "basic/partner_picker.h"
#include "inventory/depot_prod_window.h"
#include "inventory/transfer_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorlin {

class DataGrid;
class Interaction;

// The stock transfer "库存调拨" (tag 122, titled "库存调拨单据"), run modally for a new transfer: its
// number "TB..." (EdtID), the sending depot "调出仓库：" (CBoxOut, the first depot), the receiving depot
// "调入仓库：" (CBoxIn, the second depot; empty with one depot), the date, the employee "经办人："
// (BtnEdtUser, the default employee; its button picks one from the employee list) and the remark, above
// the lines (grid key SWITCHPRODTEMP).
//
// Actions: actAdd "添加商品(&O)" (the outgoing picker on the sending depot's stock; picked lines are filed
// under the transfer's number at once; the first ones claim it, and when another desk's lines took it
// first the window shows the number they got instead and says so), actEdit "修改商品(&E)" (also a double
// click: the line's amount) and actDelete "删除商品(&D)" (the selected lines), shown only while the transfer
// has lines; actSave "保存(&S)" checks the transfer, saves it in one go (header, every line out of one depot
// and into the other, the log line), shows the notice and starts the next transfer with the same depots and
// employee; actClose "退出(&C)" (also Esc): lines picked for an unsaved transfer lead to the question whether
// to save it; answered 否, the lines are removed, so nothing of an abandoned transfer stays behind.
class TFSwitch : public TFbaseDialog
{
    Q_OBJECT
public:
    // Runs the outgoing picker for a transfer: the sending depot, the transfer number and whether the pick
    // claims it (the transfer has no line yet). Returns the number the lines went under, empty when none
    // was added.
    using PickRunner =
        std::function<QString(int depotId, const QString &transferNumber, TransferNumberUse use)>;
    // Picks an employee; nothing when none was picked.
    using EmployeeRunner = std::function<std::optional<PickedPartner>()>;

    TFSwitch(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFSwitch() override;

    static QString caption();
    static QString title();

    QString transferNumber() const { return m_number; }
    // The header as the fields show it now.
    TransferHeader header() const;
    bool hasLines() const { return m_hasLines; }

    QLabel *titleLabel() const { return m_title; }
    QLineEdit *numberEdit() const { return m_numberEdit; }
    QComboBox *outBox() const { return m_outBox; }
    QComboBox *inBox() const { return m_inBox; }
    QDateEdit *dateEdit() const { return m_dateEdit; }
    QLineEdit *employeeEdit() const { return m_employeeEdit; }
    QToolButton *employeeButton() const { return m_employeeButton; }
    QLineEdit *remarkEdit() const { return m_remarkEdit; }
    DataGrid *grid() const { return m_grid; }
    // actAdd, actEdit, actDelete, actSave, actClose.
    QAction *action(const QString &name) const;

    // Tests replace the picker, the line editor, the employee list and the clock.
    void setPickRunner(PickRunner runner) { m_pickRunner = std::move(runner); }
    void setSaleProdRunner(SaleProdRunner runner) { m_saleProdRunner = std::move(runner); }
    void setEmployeeRunner(EmployeeRunner runner) { m_employeeRunner = std::move(runner); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The window's commands.
    void addLines();       // "添加商品(&O)"
    void editLine();       // "修改商品(&E)", a double click
    void deleteLines();    // "删除商品(&D)"
    void chooseEmployee(); // the button of "经办人："
    bool save();           // "保存(&S)": true when the transfer was saved
    // "退出(&C)", Esc and the close button.
    void reject() override;

private:
    void buildFields();
    void buildActions();
    void buildLayout();
    void fillDepots();
    void startTransfer();
    void reloadLines();
    void focusProblemField(const TransferHeader &header);
    void discardLines();
    static int selectedId(const QComboBox *box);

    Interaction &m_ui;
    PickRunner m_pickRunner;
    SaleProdRunner m_saleProdRunner;
    EmployeeRunner m_employeeRunner;
    std::function<QDateTime()> m_now;

    QString m_number;
    int m_employeeId = 0;
    bool m_hasLines = false;

    QLabel *m_title = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QComboBox *m_outBox = nullptr;
    QComboBox *m_inBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QLineEdit *m_employeeEdit = nullptr;
    QToolButton *m_employeeButton = nullptr;
    QLineEdit *m_remarkEdit = nullptr;
    DataGrid *m_grid = nullptr;
    QList<QAction *> m_actions;
    QList<QPushButton *> m_buttons;
};

} // namespace quorlin
