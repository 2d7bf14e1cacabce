#pragma once

#include "printing/prepared_report.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace quorlin {

// A plain preview of the template being designed: the laid-out pages one below the other, with what
// the engine had to leave out noted underneath.
class DesignerPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DesignerPreviewDialog(const PreparedReport &report, QWidget *parent = nullptr);

    int pageCount() const { return m_pageCount; }
    QString notes() const;

private:
    int m_pageCount = 0;
    QLabel *m_notes = nullptr;
};

} // namespace quorlin
