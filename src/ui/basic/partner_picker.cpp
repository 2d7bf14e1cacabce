#include "partner_picker.h"

#include "base/interaction.h"
#include "basic_browse.h"
#include "partner_windows.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFPartnerPicker::TFPartnerPicker(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent)
    : QDialog(parent), m_browse(CreatePartnerBrowse(session, ui, kind, this))
{
    setObjectName(QStringLiteral("TFPartnerPicker"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(m_browse->windowTitle());
    m_browse->setMode(PartnerBrowseMode::Picker);
    // The place of the browse window of this caption belongs to its own window in the main window:
    // a picker neither moves itself there nor overwrites it.
    m_browse->removeEventFilter(m_browse->placeKeeper());
    m_browse->setAttribute(Qt::WA_DeleteOnClose, false);
    // Enter in the search box searches; it must not end the dialog through a default button.
    m_browse->searchButton()->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browse);
    resize(880, 520);
}

TFPartnerPicker::~TFPartnerPicker() = default;

std::optional<PickedPartner> TFPartnerPicker::picked() const
{
    if (!m_browse->wasChosen() || m_browse->keptId() == 0)
        return std::nullopt;
    return PickedPartner{m_browse->keptId(), m_browse->keptName()};
}

std::optional<PickedPartner> PickPartner(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent)
{
    TFPartnerPicker picker(session, ui, kind, parent);
    if (ui.runDialog(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.picked();
}

} // namespace quorlin
