#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QPushButton;
class QSplitter;

namespace quorlin {

class DataGrid;
class Interaction;
class Session;

// "所选商品": the picked rows (PRODTEMP) of a picker, beside the list it picks from. Both pickers put
// it at their right:
//
//   title (bold; hidden while empty)
//   ┌ 所选商品 ─────────────┐
//   │ grid (key PRODUCTTEMP)│   several rows can be selected
//   └───────────────────────┘
//   help text
//   [编辑] [删除] [刷新]       buttonRow(): a picker may add buttons of its own here
//   rows a picker adds          addRow()
//
// "编辑" and a double click (or Enter) on a row run `editRow` with the row's ID (the picker opens its
// line editor there) and reload the list when it returns true. "删除" deletes the selected rows at
// once, "刷新" reloads. "编辑" and "删除" are enabled only while a row is current. Failures are shown
// through the interaction.
class PickedLinesPanel : public QWidget
{
    Q_OBJECT
public:
    // Runs the line editor on a picked row; true when the row changed.
    using EditRow = std::function<bool(int rowId)>;

    PickedLinesPanel(Session &session, Interaction &ui, EditRow editRow, QWidget *parent = nullptr);
    ~PickedLinesPanel() override;

    void setTitle(const QString &title);
    void setHelpText(const QString &text);

    // Reopens the list, staying on the row that was current.
    void reload();
    // IDs of the selected rows (the current row when none is selected), and of the current row (0: none).
    QList<int> selectedIds() const;
    int currentId() const;

    DataGrid *grid() const { return m_grid; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *helpLabel() const { return m_help; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *refreshButton() const { return m_refresh; }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    // Adds a row (of the picker's own buttons) below the panel's buttons.
    void addRow(QLayout *row);

    // The row every picker has: its bulk add at the left, "确定(&O)" and "退出(&X)" at the right.
    struct PickButtons
    {
        QPushButton *add;
        QPushButton *ok;
        QPushButton *exit;
    };
    PickButtons addPickButtons(const QString &addCaption);
    // Puts the panel at the right of the picker's list (the splitter of category pane and list).
    void placeIn(QSplitter *splitter);

public slots:
    // "编辑": the editor on the current row.
    void editCurrent();
    // "删除": the selected rows.
    void deleteSelected();

signals:
    // The rows changed (edited or deleted here).
    void rowsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();

    Session &m_session;
    Interaction &m_ui;
    EditRow m_editRow;
    QLabel *m_title;
    QGroupBox *m_box;
    DataGrid *m_grid;
    QLabel *m_help;
    QHBoxLayout *m_buttons;
    QVBoxLayout *m_layout;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_refresh;
};

} // namespace quorlin
