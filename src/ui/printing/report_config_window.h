#pragma once

#include "base/base_window.h"
#include "printing/report_config.h"

#include <QHash>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace quorlin {

class Interaction;
class ReportDataSets;
class Session;

// The print configuration window "打印配置": edits sys/report.json, the print kinds and the templates
// their menus offer. Left the kinds, right the selected kind's template file names (several can be
// selected) with 增加 (choose a file; its name is listed, the file is not copied), 删除 (the files
// stay), 编辑 (the designer, without data), 复制 (the file, as name_copy.ext), 重命名 (the file),
// 向上移, 向下移, 保存 (the whole list to the file) and 关闭 (unsaved list changes are dropped; file
// copies, renames and designer edits are on disk already).
// The file is read when the window first shows: a missing file gives the default kinds; an unreadable
// one the defaults and a message. Default kinds missing from the file are added at the end.
class TFReportConfig : public TFbaseDialog
{
    Q_OBJECT
public:
    TFReportConfig(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption(); // "打印配置"
    static QString heading(); // "打印配置窗口"
    static QString explanation();
    static QString readErrorMessage();   // "读入配置文件出错。现已读入默认配置！"
    static QString editMissingMessage(); // "当前模板文件不存在。"
    static QString copyFailedMessage();  // "不能复制模板文件，可能已经存在此文件名。"
    static QString askRemoveMissingMessage(); // "模板文件不存在，是否要删除此模板配置。"
    static QString renameFailedMessage();     // "不能修改此模板名，可能名称重复。"

    // The kind to select when the window shows (call before showing).
    void setKind(const QString &kind);
    // Reads the file and fills the window (done when the window first shows).
    void load();

    // The content being edited.
    const ReportConfig &config() const { return m_config; }
    QString currentKind() const;
    // The template names of the current kind as listed.
    QStringList listedTemplates() const;
    // Selects these rows of the template list (and only these).
    void selectRows(const QList<int> &rows);
    QList<int> selectedRows() const;

    QTreeWidget *kindTree() const { return m_tree; }
    QListWidget *templateList() const { return m_list; }
    QLabel *kindLabel() const { return m_kindLabel; }
    // btnAdd, btnDelete, btnEdit, btnCopy, btnRename, btnUp, btnDown, btnSave, btnClose.
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }

    // How 编辑 opens the designer (the program: OpenTemplateDesigner); tests replace it.
    void setDesignerOpener(
        std::function<void(Interaction &, const QString &, const ReportDataSets *, QWidget *)> open);

public slots:
    void selectKind(const QString &kind);
    void addTemplate();
    void removeTemplates();
    void editTemplate();
    void copyTemplates();
    void renameTemplate();
    void moveUp();
    void moveDown();
    bool save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *makeButton(const QString &name, const QString &text, void (TFReportConfig::*slot)());
    void kindChosen();
    void fillList(const QStringList &entries, const QList<int> &selected = {});
    void syncFromList();
    void move(bool up);
    void updateButtons();
    QString templateDir() const;

    Interaction &m_ui;
    ReportConfig m_config;
    QString m_wantedKind;
    int m_kind = -1;
    bool m_loaded = false;
    std::function<void(Interaction &, const QString &, const ReportDataSets *, QWidget *)> m_openDesigner;

    QTreeWidget *m_tree;
    QLabel *m_kindLabel;
    QListWidget *m_list;
    QHash<QString, QPushButton *> m_buttons;
};

// Opens the print configuration window modally, on a kind when one is given.
void OpenReportConfig(Session &session, Interaction &ui, QWidget *parent, const QString &kind = {});

} // namespace quorlin
