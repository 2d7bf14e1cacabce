/*
 * Runs the login dialog: it lists the account books recorded in the login database, opens the
 * chosen book, offers that book's operators and checks the typed or remembered password. fillBooks
 * fills the book box on the first show and again after a book is created or a missing one is
 * removed. Picking a book runs openSelectedBook, which opens it through openBookFile and then
 * fillUsers; choosing an operator runs userChanged, which puts the remembered-password placeholder
 * in. open matches the operator, records the login, copies the result into the session's login
 * values and accepts. m_bookPaths runs parallel to the book box, one stored path per item in the
 * same order.
 */
#include "select_login.h"

#include "app/login_service.h"
#include "base/interaction.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "new_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {
// Shared by the constructor and by the two places that re-enable the boxes after an empty list, so
// the subtitle returns to the same words.
const QString SubtitleChoose = QStringLiteral("请选择相应的账套。");
const QString SystemCaption = QStringLiteral("系统提示");
const QString OpenError = QStringLiteral("当前数据库打开出错。");
} // namespace

// A fixed text that only marks the box; open sends m_usingRemembered along with the box text so
// MatchOperator can tell the placeholder from a typed password.
QString TFSelectLogin::rememberedPlaceholder()
{
    return QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
}

TFSelectLogin::TFSelectLogin(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui)
{
    setWindowTitle(QStringLiteral("登录"));
    setObjectName(QStringLiteral("TFSelectLogin"));
    setTitle(QStringLiteral("打开账套"));
    setSubtitle(SubtitleChoose);

    m_books = new QComboBox(this);
    m_books->setObjectName(QStringLiteral("CBoxDataName"));
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("CBoxUser"));
    // Editable so a name not in the list can be typed; NoInsert keeps typed names out of the list,
    // which holds only the book's operators.
    m_users->setEditable(true);
    m_users->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EdtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_keep = new QCheckBox(QStringLiteral("记住密码(&S)"), this);
    m_keep->setObjectName(QStringLiteral("ChBoxKeep"));
    // Shown by fillUsers only when the operator list reports adminCreated.
    m_note = new QLabel(QStringLiteral("初始密码为空"), this);
    m_note->setObjectName(QStringLiteral("lblView"));
    m_note->setStyleSheet(QStringLiteral("color: #b03030;"));
    m_note->hide();

    // autoDefault is off on every button so that Enter in the dialog reaches only m_open, the one
    // default button.
    auto makeButton = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_new = makeButton(QStringLiteral("新建账套(&N)"), "BtnNew");
    m_add = makeButton(QStringLiteral("添加账套(&A)"), "BtnOpenFile");
    m_open = makeButton(QStringLiteral("打开(&O)"), "BtnOpen");
    m_close = makeButton(QStringLiteral("取消(&C)"), "BtnClose");
    m_open->setDefault(true);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("账套名(&B)"), m_books), m_books);
    form->addRow(label(QStringLiteral("用户名(&L)"), m_users), m_users);
    form->addRow(label(QStringLiteral("密码(&P)"), m_password), m_password);
    auto *keepRow = new QHBoxLayout;
    keepRow->addWidget(m_keep);
    keepRow->addStretch(1);
    keepRow->addWidget(m_note);
    form->addRow(QString(), keepRow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_close);

    body()->addLayout(form);
    body()->addSpacing(14);
    body()->addLayout(buttons);
    setMinimumWidth(460);
    // The size is fixed at the laid-out size, at least 460 pixels wide, so the dialog cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    // activated is emitted only for a choice made by the user, not for setCurrentIndex; code that
    // changes the selection therefore calls openSelectedBook itself.
    connect(m_books, &QComboBox::activated, this, &TFSelectLogin::openSelectedBook);
    // Fires on every keystroke in the user box as well as on a choice from the list, so the
    // remembered-password state is checked again for each name; clearUsers, fillUsers and
    // failedLogin block this signal while they change the box.
    connect(m_users, &QComboBox::editTextChanged, this, &TFSelectLogin::userChanged);
    connect(m_password, &QLineEdit::returnPressed, this, &TFSelectLogin::open);
    // textEdited comes only from typing, not from setText, so the placeholder that userChanged
    // writes keeps the remembered flag, while any key pressed in the box turns the text into a
    // typed password.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_usingRemembered = false; });
    connect(m_open, &QPushButton::clicked, this, &TFSelectLogin::open);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, &TFSelectLogin::newBook);
    connect(m_add, &QPushButton::clicked, this, &TFSelectLogin::addBook);
}

// Books are listed on the first show rather than in the constructor; m_filled keeps later shows
// from refilling the list and reopening the selected book.
void TFSelectLogin::showEvent(QShowEvent *event)
{
    TFBasicGuide::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        fillBooks();
    }
}

void TFSelectLogin::setBoxesEnabled(bool enabled)
{
    m_users->setEnabled(enabled);
    m_password->setEnabled(enabled);
}

void TFSelectLogin::clearUsers()
{
    // Without the blocker, clearing the box would run userChanged with an empty name.
    const QSignalBlocker block(m_users);
    m_users->clear();
    m_users->setEditText(QString());
    m_password->clear();
    m_usingRemembered = false;
}

void TFSelectLogin::fillBooks()
{
    // Set here too, so a fillBooks called before the dialog is first shown is not repeated by
    // showEvent.
    m_filled = true;
    m_books->clear();
    m_bookPaths.clear();
    BookList list;
    try {
        list = ListBooks(m_session.login());
    } catch (const DbError &) {
        // Without a login database there is nothing to list; the start-up message said why.
        list = {};
    }
    for (const BookEntry &e : list.entries) {
        m_books->addItem(e.name);
        m_bookPaths << e.path;
    }
    // With no books there is nothing to log into: the user and password boxes are disabled and
    // emptied, and only 新建账套 and 添加账套 remain useful.
    if (list.entries.isEmpty()) {
        setBoxesEnabled(false);
        clearUsers();
        setSubtitle(QStringLiteral("当前没有任何账套文件，请点击新建账套或添加账套。"));
        return;
    }
    // The boxes are re-enabled and the subtitle restored only after an empty list had disabled
    // them.
    if (!m_users->isEnabled()) {
        setBoxesEnabled(true);
        setSubtitle(SubtitleChoose);
    }
    // setCurrentIndex does not emit activated, so the default book is opened by the explicit call.
    m_books->setCurrentIndex(list.defaultIndex);
    openSelectedBook();
}

// Returns true only when the book ends up open. A server that keeps refusing is asked for a
// password until it opens or the user cancels; any other failure is shown and gives false; a
// missing file offers to drop its entry from the list and also gives false.
bool TFSelectLogin::openBookFile(const QString &fullPath)
{
    // The first attempt uses the password already kept for this path in the session, if any.
    BookOpenResult result =
        OpenAccountBook(m_session.book(), fullPath, m_session.serverPasswords.value(fullPath));
    // A server that refuses the connection may want the password of its user, which is kept for this run
    // only; a server that is down refuses it again, and the user cancels.
    if (const auto server = ServerAddress::fromText(fullPath)) {
        // Only a path that parses as a server address enters this loop; a book file goes straight
        // to the checks below. Any result other than ServerUnreachable ends the loop and is
        // handled there.
        while (result == BookOpenResult::ServerUnreachable) {
            const auto password = m_ui.inputPassword(
                QStringLiteral("连接数据库服务器"),
                QStringLiteral("无法连接数据库服务器上的账套 %1。\r\n请检查服务器是否在运行；如需密码，"
                               "请输入数据库用户“%2”的密码：")
                    .arg(server->caption(), server->user));
            if (!password)
                return false;
            result = OpenAccountBook(m_session.book(), fullPath, *password);
            // Kept per path, so a later open of the same server book in this run does not ask
            // again.
            if (result == BookOpenResult::Opened)
                m_session.serverPasswords.insert(fullPath, *password);
        }
    }
    if (result == BookOpenResult::Opened)
        return true;
    if (result != BookOpenResult::Missing) {
        m_ui.plain(BookOpenMessage(result));
        return false;
    }
    // Whatever is answered, false is returned; after removal the refilled list opens the default
    // book on its own.
    if (m_ui.askYesNo(QStringLiteral(
                          "          当前数据库文件不存在。\r\n\r\n是否要删除此列表。选是则删除此列表记录。"),
                      SystemCaption)) {
        try {
            RemoveBookEntry(m_session.login(), fullPath);
        } catch (const DbError &) {
            m_ui.warn(QStringLiteral("出错了，数据库操作错误！"), SystemCaption);
        }
        // Runs even when the removal failed, so the box shows what the login database now holds.
        fillBooks();
    }
    return false;
}

void TFSelectLogin::openSelectedBook()
{
    // The bound check also covers -1, the index of an empty box.
    const int index = m_books->currentIndex();
    if (index < 0 || index >= m_bookPaths.size())
        return;
    const QString fullPath = FullBookPath(m_session, m_bookPaths.at(index));
    // Set before the attempt, so the session names the path tried even when it does not open.
    m_session.values.bookPath = fullPath;
    bool opened = false;
    try {
        opened = openBookFile(fullPath);
        if (opened)
            fillUsers();
    } catch (const DbError &) {
        m_ui.error(OpenError, SystemCaption);
        opened = false;
    }
    // A list refilled while the missing book was removed has opened the default book itself.
    if (!opened && m_books->currentIndex() == index && !m_session.book().isOpen())
        clearUsers();
}

void TFSelectLogin::fillUsers()
{
    // The operator list is read from the open book; it supplies the names and whether an admin
    // operator was created.
    const OperatorList list = FillOperators(m_session.book());
    {
        // Blocked while the items are added, so userChanged runs once for the final choice instead
        // of once per item.
        const QSignalBlocker block(m_users);
        m_users->clear();
        m_users->addItems(list.names);
        m_users->setEditText(QString());
    }
    m_note->setVisible(list.adminCreated);
    if (m_users->count() > 0) {
        m_users->setCurrentIndex(0);
        userChanged(m_users->currentText());
    } else {
        // With no operators the password box, the remembered flag and 记住密码 are still reset.
        userChanged(QString());
    }
    // The usual login is the operator offered and a typed password: the password box has the focus.
    if (m_users->currentText().isEmpty())
        m_users->setFocus();
    else
        m_password->setFocus();
}

// Asks the open book whether the operator named by text has a remembered password; a closed book
// or a database error counts as none. For such an operator the box shows the placeholder,
// m_usingRemembered becomes true and 记住密码 is ticked; otherwise all three are cleared.
void TFSelectLogin::userChanged(const QString &text)
{
    bool remembered = false;
    try {
        remembered = m_session.book().isOpen() && HasRememberedPassword(m_session.book(), text);
    } catch (const DbError &) {
        remembered = false;
    }
    m_password->setText(remembered ? rememberedPlaceholder() : QString());
    m_usingRemembered = remembered;
    m_keep->setChecked(remembered);
}

void TFSelectLogin::open()
{
    // An empty book text means the list has no books.
    if (m_books->currentText().isEmpty()) {
        m_ui.info(QStringLiteral("当前没有任何账套文件,请点击新建账套来增加一个新的账套。"));
        m_new->setFocus();
        return;
    }
    std::optional<MatchedOperator> match;
    try {
        // A closed book is reported like any database failure, with the same message.
        if (!m_session.book().isOpen())
            throw DbError(OpenError);
        match =
            MatchOperator(m_session.book(), m_users->currentText(), m_password->text(), m_usingRemembered);
        if (match) {
            // RecordLogin is given the state of 记住密码 and the typed name, so the remembered
            // password follows the box on each successful login.
            m_failedLogins = 0;
            RecordLogin(m_session.book(), match->id, m_keep->isChecked(), m_users->currentText());
        }
    } catch (const DbError &) {
        m_ui.error(OpenError, SystemCaption);
        return;
    }
    if (!match) {
        failedLogin();
        return;
    }
    LoginValues &v = m_session.values;
    v.operatorId = match->id;
    v.operatorGrade = match->grade;
    v.operatorName = m_users->currentText();
    v.bookName = m_books->currentText();
    // The path is read back from the open connection rather than from the list.
    v.bookPath = m_session.book().fileName();
    accept();
}

// Each failure clears the name, password, remembered flag and 记住密码 and moves the focus back to the
// user box. The third failure, counted over the dialog's life, shows a notice and rejects the
// dialog, which makes RunStartup close both databases.
void TFSelectLogin::failedLogin()
{
    ++m_failedLogins;
    m_ui.error(QStringLiteral("你输入的用户名跟密码有误   \r\n     请核对后再输入！"));
    {
        // Blocked so the cleared name does not run userChanged.
        const QSignalBlocker block(m_users);
        m_users->setEditText(QString());
    }
    m_password->clear();
    m_usingRemembered = false;
    m_keep->setChecked(false);
    m_users->setFocus();
    if (m_failedLogins >= 3) {
        m_ui.info(QStringLiteral("输入三次用户或密码错误   \r\n     系统将自动退出！"),
                  QStringLiteral("提醒"));
        reject();
    }
}

void TFSelectLogin::newBook()
{
    // The dialog is given the current number of books; the list is refilled only when it is
    // accepted.
    TFNewData dialog(m_session, m_ui, int(m_books->count()), this);
    if (m_ui.runDialog(dialog) == QDialog::Accepted)
        fillBooks();
}

void TFSelectLogin::addBook()
{
    const QString file = m_ui.openFileName(QStringLiteral("添加账套"), m_session.dataDir(),
                                           QStringLiteral("沃拓账套数据库文件(*.vds)"));
    if (file.isEmpty())
        return;
    // The book is opened first, so only a file that opens can be added to the list.
    const QString fullPath = QFileInfo(file).absoluteFilePath();
    try {
        if (!openBookFile(fullPath))
            return;
        // The list stores the path relative to the data folder, and the duplicate check looks for
        // that same form.
        const QString stored = RelativeBookPath(fullPath, m_session.dataDir());
        if (const auto name = FindBookByPath(m_session.login(), stored)) {
            // An already listed book is only selected; the list itself is not changed.
            m_books->setCurrentIndex(m_books->findText(*name));
            m_session.values.bookPath = fullPath;
            fillUsers();
            m_ui.info(QStringLiteral("当前数据库已经存在列表中。"));
            return;
        }
        if (!m_ui.askOkCancel(QStringLiteral("是否要添加当前数据库到选择列表中。"), QStringLiteral("提示"))) {
            // openBookFile left the picked file open in the session, so each way out that does not
            // list it reopens the selected book.
            openSelectedBook();
            return;
        }
        const auto name =
            m_ui.inputText(QStringLiteral("新增数据项"), QStringLiteral("请为数据库命名一个新的名字："));
        if (!name || name->trimmed().isEmpty()) {
            openSelectedBook();
            return;
        }
        if (BookNameTaken(m_session.login(), *name)) {
            m_ui.warn(BookNameTakenText(*name));
            openSelectedBook();
            return;
        }
        // The trimmed name goes both to the login database and to the box, and the stored path
        // goes to m_bookPaths at the same position.
        AddBookEntry(m_session.login(), name->trimmed(), stored);
        m_books->addItem(name->trimmed());
        m_bookPaths << stored;
        if (!m_users->isEnabled()) {
            setBoxesEnabled(true);
            setSubtitle(SubtitleChoose);
        }
        // The selection does not change, so the book the operator logs into is the selected one.
        if (m_books->count() == 1)
            m_books->setCurrentIndex(0);
        openSelectedBook();
    } catch (const DbError &) {
        // Whatever step failed, the selected book is opened again so the session matches the box.
        m_ui.warn(QStringLiteral("出错了，数据库操作错误！"), SystemCaption);
        openSelectedBook();
    }
}

} // namespace quorlin
