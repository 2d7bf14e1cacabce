#pragma once

#include "data/text_helpers.h"

#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// A variant is one product in one spec and one colour (a NEWPRODUCT row). Stock and every
// kind of line refer to variants; a variant is made the first time its triple is used.

// The variant of (product, spec, colour), made with a new GUID when there is none yet.
// Empty spec and colour are a valid triple; a NULL stored value counts as empty.
QString GetVariantID(Connection &book, const QString &productId, const QString &spec, const QString &color);

// The product of a variant, or empty text when the variant does not exist.
QString GetVariantProductID(Connection &book, const QString &variantId);

// Stock on hand of (product, spec, colour) in a depot; depot 0 means the sum over every depot.
// No stock row gives 0.
double GetVariantStock(Connection &book, const QString &productId, const QString &spec, const QString &color,
                       int depotId);
// The same for a variant given by its ID.
double GetVariantStockByID(Connection &book, const QString &variantId, int depotId);

// The items of a list kept as one text (a product's specs or colours, separated by "\\"):
// every piece before a separator is an item and the rest after the last one is the last item, even
// when empty. An empty text has no items.
QStringList SplitToItems(const QString &text, const QString &separator = QStringLiteral("\\"));

} // namespace quorlin
