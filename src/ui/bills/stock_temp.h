#pragma once

#include <QString>

class QWidget;

namespace quorlin {

class Interaction;
class Session;

// "添加商品(&O)" of a purchase bill: empties the picked rows, runs the purchase picker modally and, when
// it is confirmed, files what was picked as working lines of `billNumber`. True when lines were added.
bool RunStockTemp(Session &session, Interaction &ui, QWidget *parent, const QString &billNumber);

} // namespace quorlin
