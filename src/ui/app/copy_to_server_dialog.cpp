/*
 * Builds the guide dialog that copies a book file into a new book on a database server, and runs
 * the copy when its OK button is pressed. The constructor proposes a name from the book's name,
 * lays out the name field above a ServerAddressBox, and wires the OK button to copy(). copy()
 * checks the name and then the server fields, and runs CopyBookToServer under a progress window
 * and a wait cursor. It keeps the returned address in m_created for createdAddress() and accepts
 * the dialog only when the copy returns; a NewBookError or a cancel shows a message and leaves the
 * dialog open.
 */
#include "copy_to_server_dialog.h"

#include "server_address_box.h"

#include "app/login_service.h"
#include "app/server_books.h"
#include "base/interaction.h"
#include "data/progress.h"
#include "data/session.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFCopyToServer::TFCopyToServer(Session &session, Interaction &ui, const QString &fileBook,
                               const QString &bookName, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui), m_fileBook(fileBook)
{
    setWindowTitle(QStringLiteral("复制到服务器"));
    setObjectName(QStringLiteral("TFCopyToServer"));
    setTitle(QStringLiteral("把账套复制到数据库服务器"));
    setSubtitle(QStringLiteral("复制后多台电脑可以同时使用服务器上的账套，原账套文件保持不变。"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EdtDataName"));
    // The proposed name is the book's name with a suffix added, so the server copy and the file,
    // which both stay listed, can be told apart.
    m_name->setText(bookName + QStringLiteral("（服务器）"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("新账套名称"), m_name);
    m_server = new ServerAddressBox(this);

    body()->addLayout(form);
    body()->addWidget(m_server);
    QPushButton *ok = finishWithOkCancel(QStringLiteral("复制(&O)"));
    connect(ok, &QPushButton::clicked, this, &TFCopyToServer::copy);
}

void TFCopyToServer::copy()
{
    // A name of only blanks counts as empty. The same trimmed text is what is passed to the copy
    // and shown in the closing message.
    if (m_name->text().trimmed().isEmpty()) {
        m_ui.error(QStringLiteral("账套名称不能为空，请正确填写！"), QStringLiteral("提示"));
        m_name->setFocus();
        return;
    }
    QString message;
    // A non-null result is the server field to correct, with message saying why; focus goes there.
    // Null lets the copy go on.
    if (QWidget *field = m_server->problem(message)) {
        m_ui.error(message, QStringLiteral("提示"));
        field->setFocus();
        return;
    }
    try {
        const std::unique_ptr<Progress> progress =
            m_ui.progress(QStringLiteral("复制到服务器"), QStringLiteral("正在复制账套……"));
        // The RestoreCursor guard's destructor puts the cursor back whether CopyBookToServer
        // returns or throws. The progress object, declared earlier, is destroyed after the cursor
        // is restored.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct RestoreCursor
        {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        // m_created is assigned only when the copy returns, so after an error or a cancel
        // createdAddress() still gives its earlier value.
        m_created = CopyBookToServer(m_session, m_fileBook, m_server->address(), m_server->password(),
                                     m_name->text().trimmed(), *progress);
    } catch (const NewBookError &e) {
        m_ui.message(e.message(), QStringLiteral("错误"), MsgIcon::Information);
        return;
    } catch (const Cancelled &) {
        m_ui.info(QStringLiteral("复制已取消，服务器上没有留下任何数据。"));
        return;
    }
    m_ui.info(QStringLiteral("账套已复制到数据库服务器。\r\n\r\n账套名称：%1\r\n服务器账套：%2")
                  .arg(m_name->text().trimmed(), m_server->address().caption()),
              QStringLiteral("系统提示"));
    accept();
}

} // namespace quorlin
