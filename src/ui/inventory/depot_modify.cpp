/*
 * Shows one stock row's product and current cost, quantity and value, and writes a new cost and
 * quantity for that row straight to the book. The constructor builds the fields, calls load to
 * fill them from the row and its product, and only then connects the two edit boxes to
 * showNewValue so the new value follows every change. confirmWrite asks with confirmationText,
 * writes through WriteStockAdjustment and records in m_written and m_refresh what RunDepotModify
 * reports to its caller after the modal run. The dialog keeps only the row id, plus the product
 * number and name for the confirmation.
 */
#include "depot_modify.h"

#include "base/guide_band.h"
#include "base/interaction.h"
#include "base/money_box.h"
#include "base/show_failure.h"
#include "basic/products.h"
#include "basic/variants.h"
#include "data/money_format.h"
#include "data/session.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_list.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

const QString Prompt = QStringLiteral("提示");

// The shown fields: object name after "lbl", caption.
struct ShownField
{
    // Joined after "lbl" to form the object name that field() looks the value label up by.
    const char *name;
    const char16_t *caption;
};
// Nine entries, one grid row each in this order. For example, the first gives row 0 with the
// caption "商品编号：" and a value label named "lblNewID", which field("NewID") finds.
constexpr ShownField ShownFields[] = {
    {"NewID", u"商品编号："},     {"Name", u"商品名称："},   {"Unit", u"单    位："},
    {"Trademark", u"品    牌："}, {"DSpec", u"当前规格："},  {"DColor", u"当前颜色："},
    {"Cost", u"当前成本："},      {"Amount", u"当前库存："}, {"Total", u"当前总价："},
};

} // namespace

TFDepotModify::TFDepotModify(Session &session, Interaction &ui, int depotProdId, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_depotProdId(depotProdId)
{
    setObjectName(QStringLiteral("TFDepotModify"));
    setWindowTitle(caption());

    auto *band = new GuideBand(this);
    band->setTitle(QStringLiteral("库存修改"));
    band->setSubtitle(QStringLiteral("你可以在这里修改库存数量及库存成本价。\r\n"
                                     "但这里修改的内容将不做记录。对数据的完整性有一定的影响。"));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(6);
    int row = 0;
    for (const ShownField &shown : ShownFields) {
        // Starts as "-" and keeps that text when load finds no row or no product.
        auto *value = new QLabel(QStringLiteral("-"), this);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(shown.name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(160);
        fields->addWidget(new QLabel(QString::fromUtf16(shown.caption), this), row, 0);
        fields->addWidget(value, row, 1);
        ++row;
    }
    fields->setColumnStretch(1, 1);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setFixedSize(150, 150);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);

    auto *current = new QHBoxLayout;
    current->addLayout(fields, 1);
    current->addWidget(m_picture, 0, Qt::AlignTop);

    m_price = new MoneyBox(this);
    m_price->setObjectName(QStringLiteral("EdtPrice"));
    m_price->setDecimalsShown(session.settings.hnum);
    m_quantity = new QDoubleSpinBox(this);
    m_quantity->setObjectName(QStringLiteral("EdtAmount"));
    m_quantity->setDecimals(session.settings.pnum);
    // Wide range in both directions, so a negative quantity can be typed as well.
    m_quantity->setRange(-1e12, 1e12);
    m_quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_quantity->setGroupSeparatorShown(true);
    m_newValue = new QLabel(this);
    m_newValue->setObjectName(QStringLiteral("lblNewTotal"));
    QFont bold = m_newValue->font();
    bold.setBold(true);
    m_newValue->setFont(bold);

    auto *change = new QGroupBox(QStringLiteral("修改为"), this);
    auto *changeLayout = new QGridLayout(change);
    changeLayout->addWidget(new QLabel(QStringLiteral("价  格："), change), 0, 0);
    changeLayout->addWidget(m_price, 0, 1);
    changeLayout->addWidget(new QLabel(QStringLiteral("数  量："), change), 1, 0);
    changeLayout->addWidget(m_quantity, 1, 1);
    changeLayout->addWidget(new QLabel(QStringLiteral("总    价："), change), 2, 0);
    changeLayout->addWidget(m_newValue, 2, 1);
    changeLayout->setColumnStretch(1, 1);

    auto *hint = new QLabel(QStringLiteral("提示：尽量不要使用此工具来进行修改！"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setStyleSheet(QStringLiteral("color: red;"));

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnYes"));
    m_close = new QPushButton(QStringLiteral("退出"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Neither button becomes the dialog's default, so Enter in the spin boxes does not press 确定 or
    // 退出.
    m_ok->setAutoDefault(false);
    m_close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->setSpacing(8);
    body->addLayout(current);
    body->addWidget(change);
    body->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addLayout(body, 1);

    setTabOrder(m_price, m_quantity);
    setTabOrder(m_quantity, m_ok);
    setTabOrder(m_ok, m_close);

    // Runs before the valueChanged connections, so setting the starting price and quantity does
    // not call showNewValue; load fills the new value label itself.
    load();
    connect(m_price, &QDoubleSpinBox::valueChanged, this, &TFDepotModify::showNewValue);
    connect(m_quantity, &QDoubleSpinBox::valueChanged, this, &TFDepotModify::showNewValue);
    connect(m_ok, &QPushButton::clicked, this, &TFDepotModify::confirmWrite);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_price->setFocus();
    resize(520, 470);
}

TFDepotModify::~TFDepotModify() = default;

QString TFDepotModify::caption()
{
    return QStringLiteral("库存直接修改窗口");
}

QLabel *TFDepotModify::field(const QString &name) const
{
    return findChild<QLabel *>(QStringLiteral("lbl") + name);
}

void TFDepotModify::load()
{
    // The currency decimals setting, used for the cost, value and new value texts.
    const int hnum = session().settings.hnum;
    std::optional<StockRowInfo> row;
    std::optional<ProductRecord> product;
    // A read failure is reported by RunReported and leaves row empty, so the dialog keeps every
    // placeholder and the starting zeros.
    RunReported(m_ui, [&] {
        row = LoadStockRow(session().book(), m_depotProdId);
        if (row)
            product = LoadProduct(session().book(), GetVariantProductID(session().book(), row->variantId));
    });
    if (!row)
        return;
    // The product fields keep their placeholders when the variant or its product is gone.
    if (product) {
        m_number = product->newId;
        m_name = product->name;
        field(QStringLiteral("NewID"))->setText(product->newId);
        field(QStringLiteral("Name"))->setText(product->name);
        field(QStringLiteral("Unit"))->setText(product->unit);
        field(QStringLiteral("Trademark"))->setText(product->trademark);
        field(QStringLiteral("DSpec"))->setText(row->spec);
        field(QStringLiteral("DColor"))->setText(row->color);
        // A null image leaves the picture empty. Otherwise it is scaled to 4 pixels less than the
        // label in each direction (146×146 for the 150×150 label) and keeps its aspect ratio, so
        // the frame stays visible.
        const QImage image = DecodeProductPicture(product->image);
        if (!image.isNull())
            m_picture->setPixmap(QPixmap::fromImage(image.scaled(
                m_picture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // The value as the stock list figures it: quantity × cost, 0 for no stock.
    const Money total = row->amount == 0 ? Money() : AdjustedStockValue(row->amount, row->cost);
    field(QStringLiteral("Cost"))->setText(FormatMoney(row->cost, hnum));
    field(QStringLiteral("Amount"))->setText(QString::number(row->amount));
    field(QStringLiteral("Total"))->setText(FormatMoney(total, hnum));
    m_price->setMoney(row->cost);
    m_quantity->setValue(row->amount);
    m_newValue->setText(FormatMoney(total, hnum));
}

void TFDepotModify::showNewValue()
{
    // Recomputes from both boxes on every change of either one. Unlike load, it does not
    // special-case a zero quantity.
    m_newValue->setText(
        FormatMoney(AdjustedStockValue(m_quantity->value(), m_price->money()), session().settings.hnum));
}

QString TFDepotModify::confirmationText(const QString &number, const QString &name, Money price,
                                        double quantity, Money value, int hnum, int pnum)
{
    // The quantity is written with a fixed number of decimals taken from pnum through
    // ClampDecimals. Money figures go through FormatMoney with hnum.
    return QStringLiteral(
               "请确认如下信息：\r\n\r\n商品编号：%1\r\n商品名称：%2\r\n修改后成本：%3\r\n修改后数量：%4"
               "\r\n修改后总价：%5\r\n\r\n此操作不可恢复，对数据一致性有一定影响！\r\n\r\n确信要进行修改吗。")
        .arg(number, name, FormatMoney(price, hnum), QString::number(quantity, 'f', ClampDecimals(pnum)),
             FormatMoney(value, hnum));
}

void TFDepotModify::confirmWrite()
{
    const Money price = m_price->money();
    const double quantity = m_quantity->value();
    // The value shown in the confirmation is computed from the same price and quantity that are
    // then written.
    const Money value = AdjustedStockValue(quantity, price);
    const SettingsValues &settings = session().settings;
    if (!m_ui.askYesNo(
            confirmationText(m_number, m_name, price, quantity, value, settings.hnum, settings.pnum), Prompt,
            MsgIcon::Question))
        return;
    // WriteStockAdjustment reports whether the row still existed. A thrown failure is shown with
    // the prefix "库存没有修改：" and returns here with the dialog still open.
    bool found = false;
    if (!RunReported(m_ui, QStringLiteral("库存没有修改："),
                     [&] { found = WriteStockAdjustment(session(), m_depotProdId, quantity, price); }))
        return;
    if (!found) {
        m_ui.warn(QStringLiteral("这条库存记录已经不存在，没有修改。"));
        return;
    }
    // Set only after a successful write. The refresh question is asked after it, so m_refresh can
    // be true only when the row was written.
    m_written = true;
    m_refresh = m_ui.askYesNo(QStringLiteral("是否更新库存内容！"), Prompt, MsgIcon::Question);
    accept();
}

bool RunDepotModify(Session &session, Interaction &ui, QWidget *parent, int depotProdId)
{
    // Built on the stack and run through the Interaction, so the result is read before the dialog
    // is destroyed.
    TFDepotModify dialog(session, ui, depotProdId, parent);
    ui.runDialog(dialog);
    return dialog.refreshWanted();
}

} // namespace quorlin
