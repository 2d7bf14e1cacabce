/*
 * Edits one outgoing, transfer or count line, or shows a variant's stock, in a mode chosen by the
 * caller. The constructor relabels the panel from the view configuration and then loads the line.
 * load fills the fields from either a variant or a stored row, and applyMode sets what can be
 * edited and shown. applyChanges writes according to the mode when "确定" is pressed, and
 * RunSaleProd reports whether anything was written.
 */
#include "sale_prod.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/variants.h"
#include "bills/line_edits.h"
#include "bills/picked_lines.h"
#include "bills/working_lines.h"
#include "data/session.h"
#include "gridviews/grid_config.h"
#include "inventory/stock_count.h"
#include "line_editors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorlin {

TFSaleProd::TFSaleProd(Session &session, Interaction &ui, SaleProdMode mode, const QString &id, int depotId,
                       std::optional<Money> stockCost, QWidget *parent)
    : TFBasicBillProd(session, ui, depotId, parent), m_mode(mode), m_stockCost(stockCost)
{
    setObjectName(QStringLiteral("TFSaleProd"));
    setWindowTitle(QStringLiteral("销售商品信息"));
    m_viewProduct = new QPushButton(QStringLiteral("查看详细(&V)"), this);
    m_viewProduct->setObjectName(QStringLiteral("btnViewProduct"));
    addButton(m_viewProduct);
    connect(m_viewProduct, &QPushButton::clicked, this, &TFSaleProd::viewProduct);
    applyViewLabels();
    load(id);
}

QString TFSaleProd::negativeAmountQuestion()
{
    return QStringLiteral("当前的数量为负数，要继续吗？\r\n选 “是” 则保存，选 “否” 返回重新填写。");
}

void TFSaleProd::applyViewLabels()
{
    // Each panel field takes its caption from the alias of the product grid configuration. A field
    // hidden there hides both its label and its editor.
    RunReported(ui(), [&] {
        const QString key = QString::fromLatin1(ProductGridKey);
        const FieldAliases aliases = LoadFieldAliases(session().book(), key);
        for (const QString &field : panelFields()) {
            panelLabel(field)->setText(aliases.aliasFor(field) + QStringLiteral("："));
            const bool hidden = IsFieldHidden(session().book(), key, field);
            panelLabel(field)->setHidden(hidden);
            panelEditor(field)->setHidden(hidden);
        }
    });
}

// When the mode has no line table, id is a variant ID and the price and amount come from the mode
// defaults below. Otherwise id is the row ID in that table, and its stored price and amount are
// shown.
void TFSaleProd::load(const QString &id)
{
    std::optional<Money> salePrice;
    double stock = 0;
    const bool loaded = RunReported(ui(), [&] {
        Connection &book = session().book();
        const std::optional<LineTable> table = LineTableOf(m_mode);
        QString productId;
        if (!table) {
            const std::optional<LineVariant> variant = ReadLineVariant(book, id);
            const std::optional<ProductRecord> found =
                variant ? LoadProduct(book, variant->productId) : std::nullopt;
            showProduct(found);
            // The return leaves only the lambda; the mode defaults below still run on the empty
            // editor.
            if (!found)
                return setNothingLoaded();
            m_variantId = variant->id;
            specBox()->setEditText(variant->spec);
            colorBox()->setEditText(variant->color);
            salePrice = found->mprice;
        } else {
            m_rowId = id.toInt();
            const std::optional<EditedLine> line = ReadEditedLine(book, *table, m_rowId);
            if (!line) {
                showProduct(std::nullopt);
                return setNothingLoaded();
            }
            m_variantId = line->variantId;
            showProduct(line->productId.isEmpty() ? std::nullopt : LoadProduct(book, line->productId));
            specBox()->setEditText(line->spec);
            colorBox()->setEditText(line->color);
            setPrice(line->price);
            setAmount(line->amount);
            // product() stays empty when the stored line has no product ID, and then there is no
            // sale price to show.
            if (product())
                salePrice = product()->mprice;
        }
        // Stock is read for the loaded variant in the editor's depot; a line without a variant
        // shows 0.
        stock = m_variantId.isEmpty() ? 0 : GetVariantStockByID(book, m_variantId, depotId());
    });
    // Shown even when loading failed, in which case stock is still 0.
    showStock(stock);
    if (!loaded)
        setNothingLoaded();
    // Modes without a case below (the edit and view modes) keep the sale price as the reference;
    // the other cases replace it with the cost.
    setReference(QStringLiteral("预设价格："), salePrice);
    // A missing cost counts as zero here, except in EditTransferLine, which passes the optional
    // itself.
    const Money cost = m_stockCost.value_or(Money());
    switch (m_mode) {
    case SaleProdMode::NewPicked:
        setAmount(1);
        // The new line's price comes from the sale price and the cost together; a product without
        // a sale price counts as zero.
        setPrice(OutgoingLinePrice(salePrice.value_or(Money()), cost));
        setReference(QStringLiteral("成本价格："), cost);
        break;
    case SaleProdMode::StockInfo:
    case SaleProdMode::NewTransferPick:
        setAmount(1);
        setReference(QStringLiteral("成本价格："), cost);
        break;
    case SaleProdMode::NewCountLine:
        // The count starts from what the depot holds.
        setAmount(stock);
        setReference(QStringLiteral("成本价格："), cost);
        break;
    case SaleProdMode::EditTransferLine:
        setReference(QStringLiteral("成本价格："), m_stockCost);
        break;
    default:
        break;
    }
    applyMode();
}

void TFSaleProd::applyMode()
{
    // The third flag of setEditable stays false in every mode, so the spec and colour combos keep
    // the variant the line was picked with.
    const bool pricedLine = m_mode == SaleProdMode::NewPicked || m_mode == SaleProdMode::EditPicked ||
                            m_mode == SaleProdMode::EditWorking;
    const bool amountOnly = m_mode == SaleProdMode::EditTransferLine ||
                            m_mode == SaleProdMode::NewTransferPick || m_mode == SaleProdMode::NewCountLine ||
                            m_mode == SaleProdMode::EditCountLine;
    setEditable(pricedLine, pricedLine || amountOnly, false);
    setPriceShown(m_mode != SaleProdMode::StockInfo && !amountOnly);
    setAmountShown(m_mode != SaleProdMode::StockInfo);
    if (m_mode == SaleProdMode::NewCountLine || m_mode == SaleProdMode::EditCountLine)
        setCountedAmountLabel();
    // The value is also cleared, so the cost cannot be read from the hidden field.
    if (session().hideCost) {
        referenceLabel()->hide();
        referenceEdit()->hide();
        referenceEdit()->clear();
    }
}

bool TFSaleProd::writes() const
{
    switch (m_mode) {
    case SaleProdMode::StockInfo:
    case SaleProdMode::ViewLocked:
    case SaleProdMode::ViewSaleLine:
    case SaleProdMode::ViewSaleBackLine:
        return false;
    default:
        return true;
    }
}

void TFSaleProd::viewProduct()
{
    runProductDialog(ProductDialogMode::SaleView);
}

// Returning true lets the dialog close and false keeps it open. Modes that do not write close at
// once without checks.
bool TFSaleProd::applyChanges()
{
    if (!writes())
        return true;
    const double amount = typedAmount();
    // Only a negative amount asks; 0 passes. Answering "否" puts the focus back on the amount.
    if (amount < 0 && !ui().askYesNo(negativeAmountQuestion(), QStringLiteral("提示"), MsgIcon::Question)) {
        focusField(amountEdit());
        return false;
    }
    const long double price = typedPrice();
    const QString spec = specBox()->currentText();
    const QString color = colorBox()->currentText();
    // Builds a new picked row from the loaded product and variant and the typed spec, colour and
    // amount.
    const auto picked = [&](long double linePrice) {
        return NewPickedLine{product()->id, m_variantId, product()->newId, spec, color, linePrice, amount};
    };
    bool written = false;
    const bool ran = RunReported(ui(), [&] {
        switch (m_mode) {
        case SaleProdMode::NewPicked:
            // New rows take the typed price as it is, while edits of existing rows store it
            // rounded with round4.
            AddPickedLine(session(), picked(price));
            written = true;
            break;
        case SaleProdMode::EditPicked:
            // The update's result becomes written, so an update that reports false leaves the
            // dialog unmarked as changed.
            written = UpdatePickedLine(session(), m_rowId, amount, round4(price), spec, color);
            break;
        case SaleProdMode::EditWorking:
            written = UpdateWorkingLine(session(), m_rowId, amount, round4(price));
            break;
        case SaleProdMode::EditTransferLine:
            written = UpdateTransferLineAmount(session(), m_rowId, amount);
            break;
        case SaleProdMode::NewTransferPick:
            // The price field is hidden in this mode, so the row is priced at the stock cost, or
            // zero without one.
            AddPickedTransferLine(session(), picked(m_stockCost.value_or(Money()).toLongDouble()));
            written = true;
            break;
        case SaleProdMode::NewCountLine:
            AddCountLine(session(), m_variantId, depotId(), amount);
            written = true;
            break;
        case SaleProdMode::EditCountLine:
            SetCountedAmount(session(), m_rowId, amount);
            written = true;
            break;
        default:
            break;
        }
    });
    // The failure has already been reported; the dialog stays open with what was typed.
    if (!ran)
        return false;
    if (written)
        setChanged();
    return true;
}

// The dialog lives on the stack for the whole modal run; the result is true only when a write in
// applyChanges marked it changed.
bool RunSaleProd(Session &session, Interaction &ui, QWidget *parent, SaleProdMode mode, const QString &id,
                 int depotId, std::optional<Money> stockCost)
{
    TFSaleProd dialog(session, ui, mode, id, depotId, stockCost, parent);
    ui.runDialog(dialog);
    return dialog.changed();
}

} // namespace quorlin
