/*
 * Runs a picker inside a modal dialog that takes over its name, caption and saved window place.
 * Esc and the title bar call the leave callback instead of closing, so only finish() closes the
 * dialog.
 */
#include "picker_dialog.h"

#include "base/base_window.h"
#include "data/session.h"

#include <QVBoxLayout>

namespace quorlin {

PickerDialog::PickerDialog(Session &session, TFbase *picker, std::function<void()> leave, QWidget *parent)
    : QDialog(parent), m_leave(std::move(leave))
{
    setObjectName(picker->objectName() + QStringLiteral("Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(picker->windowTitle());
    picker->setParent(this);
    // The picker's own place keeper stops watching it; the dialog's keeper, created below, saves
    // the place instead.
    picker->removeEventFilter(picker->placeKeeper());
    picker->setAttribute(Qt::WA_DeleteOnClose, false);
    new WindowPlaceKeeper(this, session.login());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    resize(1180, 660);
}

void PickerDialog::finish(bool accepted)
{
    accepted ? QDialog::accept() : QDialog::reject();
}

void PickerDialog::reject()
{
    // Does not close by itself: leave decides, and it can end the dialog through finish().
    m_leave();
}

} // namespace quorlin
