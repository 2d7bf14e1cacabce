#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace quorlin {

// The one-line input dialog ("新增数据项"): returns the trimmed text; 取消 returns nothing.
class TFAddDict : public QDialog
{
    Q_OBJECT
public:
    explicit TFAddDict(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    QString text() const;
    // For a password: the text is shown as dots, and rawText gives it untrimmed.
    void setMasked(bool masked);
    QString rawText() const;
    QLineEdit *edit() const { return m_edit; }

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
};

} // namespace quorlin
