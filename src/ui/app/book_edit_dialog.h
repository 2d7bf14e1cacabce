#pragma once

#include "app/book_list.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace quorlin {

class Interaction;
class Session;

// "账套修改": one listed book's name, path and creation date (read-only), its company name and its
// default mark. 保存 keeps one default only and asks for a company name; 关闭 leaves without saving.
class TFbookEdt : public QDialog
{
    Q_OBJECT
public:
    TFbookEdt(Session &session, Interaction &ui, const BookRow &row, QWidget *parent = nullptr);

public slots:
    void save();

private:
    Session &m_session;
    Interaction &m_ui;
    BookRow m_row;
    QLineEdit *m_coName;
    QCheckBox *m_default;
};

} // namespace quorlin
