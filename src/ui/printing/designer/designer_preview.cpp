/*
 * Shows a prepared report as a scrolling column of page images rendered at 96 dpi, with the
 * report's warning text below it and a close button. Everything is built once in the constructor.
 * Afterwards the dialog keeps only the page count and the notes label.
 */
#include "designer_preview.h"

#include "printing/report_render.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorlin {

DesignerPreviewDialog::DesignerPreviewDialog(const PreparedReport &report, QWidget *parent)
    : QDialog(parent), m_pageCount(int(report.pages.size()))
{
    setWindowTitle(QStringLiteral("预览（共 %1 页）").arg(m_pageCount));
    resize(900, 760);

    auto *pages = new QWidget;
    pages->setStyleSheet(QStringLiteral("background: #8a9099;"));
    auto *column = new QVBoxLayout(pages);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    for (int i = 0; i < report.pages.size(); ++i) {
        auto *label = new QLabel;
        // Each page is rendered once here into a pixmap owned by its label; apart from the page
        // count and the warning text, nothing from report is kept after construction.
        label->setPixmap(QPixmap::fromImage(RenderPageImage(report.pages.at(i), 96)));
        label->setToolTip(QStringLiteral("第 %1 页").arg(i + 1));
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    // A report with no pages shows a notice instead of an empty grey column.
    if (report.pages.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("没有可打印的内容。"));
        empty->setStyleSheet(QStringLiteral("color: white;"));
        column->addWidget(empty, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(pages);
    // Resizable, so the column widens with the viewport and the pages stay centred.
    scroll->setWidgetResizable(true);

    m_notes = new QLabel(report.warningMessage());
    m_notes->setWordWrap(true);
    // Hidden when there are no warnings, so the label takes up no space.
    m_notes->setVisible(!report.warningMessage().isEmpty());
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setMaximumHeight(90);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_notes);
    layout->addWidget(buttons);
}

QString DesignerPreviewDialog::notes() const
{
    // The label's text, which is the warning message given at construction.
    return m_notes->text();
}

} // namespace quorlin
