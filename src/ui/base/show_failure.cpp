/*
 * Picks the text and the severity of a shown failure.
 */
#include "show_failure.h"

#include "data/refusal.h"
#include "interaction.h"

namespace quorlin {

void ShowFailure(Interaction &ui, const UserError &failure, const QString &prefix)
{
    const QString text = prefix.isEmpty() ? failure.displayText() : prefix + failure.detailText();
    // A Refusal or any subclass of it warns; everything else is an error.
    if (dynamic_cast<const Refusal *>(&failure))
        ui.warn(text);
    else
        ui.error(text);
}

} // namespace quorlin
