/*
 * Edits one purchase line, either a new picked row for a product or an existing picked or working
 * row, or shows a stored line read-only. The constructor sets editability from the mode and loads
 * the line, then ties the spec and colour combos to the stock display. Editing the product or
 * refreshing reloads the product, refills the combos and rereads stock, and applyChanges writes
 * the line when "确定" is pressed.
 */
#include "stock_prod.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/variants.h"
#include "bills/line_edits.h"
#include "bills/picked_lines.h"
#include "data/session.h"
#include "line_editors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace quorlin {

TFStockProd::TFStockProd(Session &session, Interaction &ui, StockProdMode mode, const QString &id,
                         int depotId, QWidget *parent)
    : TFBasicBillProd(session, ui, depotId, parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TFStockProd"));
    setWindowTitle(QStringLiteral("进货商品信息"));
    m_editProduct = new QPushButton(QStringLiteral("修改商品(&M)"), this);
    m_editProduct->setObjectName(QStringLiteral("btnEditProduct"));
    m_refresh = new QPushButton(QStringLiteral("刷新显示(&R)"), this);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    addButton(m_editProduct);
    addButton(m_refresh);
    connect(m_editProduct, &QPushButton::clicked, this, &TFStockProd::editProduct);
    connect(m_refresh, &QPushButton::clicked, this, &TFStockProd::refreshProduct);

    // The flags are price, amount and combos: NewPicked and EditPicked can change all three,
    // EditWorking only price and amount.
    const bool all = mode == StockProdMode::NewPicked || mode == StockProdMode::EditPicked;
    setEditable(all || mode == StockProdMode::EditWorking, all || mode == StockProdMode::EditWorking, all);
    load(id);
    // Connected after load, so filling the combos there does not requery stock for each change;
    // load calls updateStock once at its end.
    connect(specBox(), &QComboBox::currentTextChanged, this, &TFStockProd::updateStock);
    connect(colorBox(), &QComboBox::currentTextChanged, this, &TFStockProd::updateStock);
}

bool TFStockProd::isEditing() const
{
    return m_mode == StockProdMode::NewPicked || m_mode == StockProdMode::EditPicked ||
           m_mode == StockProdMode::EditWorking;
}

void TFStockProd::load(const QString &id)
{
    const bool loaded = RunReported(ui(), [&] {
        Connection &book = session().book();
        // In NewPicked id is a product ID, and the line starts with the first spec and colour,
        // amount 1 and price 0. Every other mode reads it as a row ID in the mode's line table.
        if (m_mode == StockProdMode::NewPicked) {
            showProduct(LoadProduct(book, id));
            if (!product())
                return setNothingLoaded();
            fillCombos();
            specBox()->setCurrentIndex(0);
            colorBox()->setCurrentIndex(0);
            setAmount(1);
            setPrice(Money());
        } else {
            m_rowId = id.toInt();
            const std::optional<EditedLine> line = ReadEditedLine(book, *LineTableOf(m_mode), m_rowId);
            if (!line) {
                showProduct(std::nullopt);
                return setNothingLoaded();
            }
            showProduct(line->productId.isEmpty() ? std::nullopt : LoadProduct(book, line->productId));
            specBox()->setEditText(line->spec);
            colorBox()->setEditText(line->color);
            setPrice(line->price);
            setAmount(line->amount);
        }
    });
    // On failure the reference and stock fields stay unset.
    if (!loaded)
        return setNothingLoaded();
    const Money productPrice = product() ? product()->price : Money();
    setReference(QStringLiteral("预设价格："), productPrice);
    // A price of 0 falls back to the product's price: a picked row stored with price 0 reopens
    // showing it, and a new line always starts with it.
    if (typedPrice() == 0)
        setPrice(productPrice);
    updateStock();
}

// Stock is looked up by product ID and the current combo texts in the editor's depot, so a typed
// spec or colour is counted as well.
void TFStockProd::updateStock()
{
    if (!product()) {
        showStock(0);
        return;
    }
    double stock = 0;
    RunReported(ui(), [&] {
        stock = GetVariantStock(session().book(), product()->id, specBox()->currentText(),
                                colorBox()->currentText(), depotId());
    });
    showStock(stock);
}

void TFStockProd::refreshProduct()
{
    if (!product())
        return;
    const QString id = product()->id;
    RunReported(ui(), [&] { showProduct(LoadProduct(session().book(), id)); });
    // Runs even when the reload failed and keeps whatever product was shown.
    fillCombos();
    updateStock();
}

void TFStockProd::editProduct()
{
    runProductDialog(ProductDialogMode::PurchaseEdit);
    // The product may have changed in the dialog, so the panel, combos and stock are read again.
    refreshProduct();
}

bool TFStockProd::applyChanges()
{
    if (!isEditing())
        return true;
    const double amount = typedAmount();
    // Zero and negative amounts are both refused here, unlike the outgoing editor.
    if (amount <= 0) {
        ui().message(QStringLiteral("请正确填写进货价格及数量！"), QString(), MsgIcon::Warning);
        focusField(priceEdit());
        return false;
    }
    const long double price = typedPrice();
    const QString spec = specBox()->currentText();
    const QString color = colorBox()->currentText();
    bool written = false;
    const bool ran = RunReported(ui(), [&] {
        switch (m_mode) {
        case StockProdMode::NewPicked:
            // The empty variant ID leaves the variant to be found from the product, spec and
            // colour.
            AddPickedLine(session(), {product()->id, {}, product()->newId, spec, color, price, amount});
            written = true;
            break;
        case StockProdMode::EditPicked:
            written = UpdatePickedLine(session(), m_rowId, amount, round4(price), spec, color);
            break;
        case StockProdMode::EditWorking:
            written = UpdateWorkingLine(session(), m_rowId, amount, round4(price));
            break;
        default:
            break;
        }
    });
    // The failure is already reported and the typed values stay in the dialog.
    if (!ran)
        return false;
    if (written)
        setChanged();
    return true;
}

bool RunStockProd(Session &session, Interaction &ui, QWidget *parent, StockProdMode mode, const QString &id,
                  int depotId)
{
    TFStockProd dialog(session, ui, mode, id, depotId, parent);
    ui.runDialog(dialog);
    return dialog.changed();
}

} // namespace quorlin
