#pragma once

#include <QDialog>
#include <functional>

namespace quorlin {

class Session;
class TFbase;

// The modal dialog a picker (a list window with the picked rows beside it) runs in. The picker's place
// is the dialog's, kept under the picker's caption; the place of the list window it derives from, in
// the main window, is not touched. Closing the dialog any other way than through finish() (Esc, the
// title bar) runs `leave`, as the picker's "退出" does.
class PickerDialog : public QDialog
{
    Q_OBJECT
public:
    PickerDialog(Session &session, TFbase *picker, std::function<void()> leave, QWidget *parent);

    // The picker is done: accepted after "确定", rejected after "退出".
    void finish(bool accepted);
    void reject() override;

private:
    std::function<void()> m_leave;
};

} // namespace quorlin
