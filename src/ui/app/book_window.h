#pragma once

#include "app/book_list.h"
#include "base/base_window.h"

#include <optional>

class QPushButton;
class QTableWidget;

namespace quorlin {

class Interaction;
class OpenBookState;
class Session;

// "账套管理" (tag 142): the list of known account books in the login database (名称, 单位名称, 路径,
// 创建日期, 默认) with 新建账套 (5100), 添加账套 (5101), 编辑账套 (5102, also on double-click), 删除账套
// (5103), 压缩账套 (5104), 备份账套, 复制到服务器 (5100) and 退出; each tagged action asks the operator's
// right first. The login dialog lists the changes the next time it fills its list.
//
// The program's own book stays the open book: adding a book only looks at its file, a new book made
// here and a compaction of the open book put the book connection back as it was, and then
// bookReopened() tells whoever shows lists on it to read them again.
class TFBook : public TFbase
{
    Q_OBJECT
public:
    TFBook(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("账套管理"); }

    QTableWidget *grid() const { return m_grid; }
    // The row under the cursor, if any.
    std::optional<BookRow> currentBook() const;
    QList<BookRow> rows() const { return m_rows; }

public slots:
    // Reads the list again; the book of `selectId` (else the current one) stays current.
    void reload(int selectId = 0);
    void newBook();
    void addBook();
    void editBook();
    void deleteBooks();
    void compactBook();
    void backupBook();
    // "复制到服务器": the current book file into a new book on a database server.
    void copyToServer();

signals:
    // The program's book connection was closed and opened again on the same book.
    void bookReopened();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(const char *name, const QString &caption);
    QList<int> selectedIds() const;
    // Takes the selected books off the list.
    void removeSelected();
    // Puts the program's book connection back as it was noted, and says so when that fails.
    void restoreBook(OpenBookState &state);

    Interaction &m_ui;
    QTableWidget *m_grid;
    QList<BookRow> m_rows;
};

} // namespace quorlin
