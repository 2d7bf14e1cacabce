/*
 * Builds the line-editor dialog that the stock and sale line editors share: a read-only product
 * panel with its picture above the line's spec and colour combos, price, amount, reference price
 * and stock. Subclasses fill the fields through the protected setters, choose what may be changed,
 * and supply applyChanges, which confirm runs; a true result accepts the dialog. An event filter
 * on price and amount carries Enter from the price to the amount and from there to confirm, and
 * showEvent places the first focus once. Numbers are shown through numberText, which keeps stored
 * decimals without padding past the setting's minimum.
 */
#include "basic_bill_prod.h"

#include "base/app_icons.h"
#include "base/calculator_dialog.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/product_info_dialog.h"
#include "basic/variants.h"
#include "data/money_format.h"
#include "data/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// A number with at least `minDecimals` and at most `maxDecimals` decimals: what was stored shows
// whole, and nothing is cut by the display.
QString numberText(long double value, int minDecimals, int maxDecimals)
{
    // Formats with all maxDecimals places first, then trims trailing zeros but never below
    // minDecimals. For 12.5 with 2 and 4, "12.5000" loses two zeros and gives "12.50"; for 12.0
    // with 0 and 4, every zero goes and so does the point, giving "12".
    QString text = QString::number(static_cast<double>(value), 'f', maxDecimals);
    const int point = int(text.indexOf(QLatin1Char('.')));
    // With maxDecimals 0 the text has no point and nothing is trimmed.
    if (point < 0)
        return text;
    int keep = int(text.size());
    while (keep > point + 1 + minDecimals && text.at(keep - 1) == QLatin1Char('0'))
        --keep;
    // No decimal was kept, so the point would otherwise be left dangling at the end.
    if (keep == point + 1)
        --keep;
    return text.left(keep);
}

// Captions by position: entry i labels field i of panelFields(), so both lists must keep the same
// order and length.
const QStringList kPanelCaptions{QStringLiteral("商品编号："), QStringLiteral("商品名称："),
                                 QStringLiteral("生产厂商："), QStringLiteral("品    牌："),
                                 QStringLiteral("单    位："), QStringLiteral("规    格："),
                                 QStringLiteral("颜    色："), QStringLiteral("备    注：")};

// Panel, reference and stock fields only display values; the user can still select and copy them.
QLineEdit *readOnlyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QLabel *redText(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

TFBasicBillProd::TFBasicBillProd(Session &session, Interaction &ui, int depotId, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_depotId(depotId)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *panelBox = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *panelGrid = new QGridLayout;
    buildPanel(panelGrid);
    m_picture = new QLabel(panelBox);
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setFixedSize(150, 150);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    auto *panelRow = new QHBoxLayout(panelBox);
    panelRow->addLayout(panelGrid, 1);
    panelRow->addWidget(m_picture, 0, Qt::AlignTop);

    auto *lineBox = new QGroupBox(QStringLiteral("本行商品"), this);
    auto *lineGrid = new QGridLayout(lineBox);
    buildLineFields(lineGrid);

    m_calculatorButton = new QPushButton(AppIcon(Glyph::Calculator), QStringLiteral("计算器(&C)"), this);
    m_calculatorButton->setObjectName(QStringLiteral("btnCalc"));
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    // The row holds the calculator, a stretch, 确定 and 退出 in that order; addButton relies on 确定
    // following the stretch.
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_calculatorButton);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_ok);
    m_buttons->addWidget(m_exit);
    // Enter is handled by the fields (price → amount → 确定), never by a default button.
    for (QPushButton *button : {m_calculatorButton, m_ok, m_exit})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panelBox);
    layout->addWidget(lineBox);
    layout->addStretch(1);
    layout->addLayout(m_buttons);

    connect(m_ok, &QPushButton::clicked, this, &TFBasicBillProd::confirm);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calculatorButton, &QPushButton::clicked, this, &TFBasicBillProd::openCalculator);
    // Only these two fields get their Enter rerouted by eventFilter; the combos and buttons are
    // not filtered.
    m_price->installEventFilter(this);
    m_amount->installEventFilter(this);
    resize(640, 400);
}

TFBasicBillProd::~TFBasicBillProd() = default;

QStringList TFBasicBillProd::panelFields()
{
    return {QStringLiteral("NewID"),     QStringLiteral("Name"),  QStringLiteral("Factory"),
            QStringLiteral("Trademark"), QStringLiteral("Unit"),  QStringLiteral("Spec"),
            QStringLiteral("Color"),     QStringLiteral("Remark")};
}

void TFBasicBillProd::buildPanel(QGridLayout *grid)
{
    const QStringList fields = panelFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(kPanelCaptions.at(i), this);
        label->setObjectName(QStringLiteral("lb") + fields.at(i));
        QLineEdit *edit = readOnlyEdit(this, QStringLiteral("ed") + fields.at(i));
        label->setBuddy(edit);
        m_panelLabels.insert(fields.at(i), label);
        m_panelEditors.insert(fields.at(i), edit);
        // Number and name, manufacturer and brand side by side; the lists and the remark get whole rows.
        const bool paired = i < 4;
        // Fields 0 to 3 fill rows 0 and 1 in columns 0 and 2; fields 4 to 7 take rows 2 to 5 from
        // column 0, their editor spanning three columns. Field 5 (Spec), for example, lands at row
        // 3, column 0.
        const int row = paired ? i / 2 : i - 2;
        const int column = paired ? (i % 2) * 2 : 0;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1, 1, paired ? 1 : 3);
    }
    // The two editor columns share the extra width; the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TFBasicBillProd::buildLineFields(QGridLayout *grid)
{
    const auto combo = [this](const QString &name) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        // Editable so a value outside the list can be typed; NoInsert keeps typed text out of the
        // item list, so the list stays the product's own.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    const auto numberEdit = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        // Accepts an optional minus, digits and one point with digits after it; partial input such
        // as "", "-" or "." also passes, and typedPrice and typedAmount read those as 0.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };
    m_spec = combo(QStringLiteral("cbSpec"));
    m_color = combo(QStringLiteral("cbColor"));
    m_price = numberEdit(QStringLiteral("edPrice"));
    m_amount = numberEdit(QStringLiteral("edAmount"));
    m_reference = readOnlyEdit(this, QStringLiteral("edReference"));
    m_stock = readOnlyEdit(this, QStringLiteral("edStock"));
    for (QLineEdit *red : {m_reference, m_stock}) {
        red->setStyleSheet(QStringLiteral("color: red;"));
        red->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_priceLabel = new QLabel(QStringLiteral("价    格："), this);
    m_amountLabel = new QLabel(QStringLiteral("数    量："), this);
    m_referenceLabel = redText(new QLabel(QStringLiteral("预设价格："), this));
    m_stockLabel = redText(new QLabel(QStringLiteral("当前库存："), this));
    auto *specLabel = new QLabel(QStringLiteral("当前规格："), this);
    auto *colorLabel = new QLabel(QStringLiteral("当前颜色："), this);
    // Six label and field pairs, two to a row: spec and colour in row 0, price and amount in row
    // 1, reference and stock in row 2.
    const QList<std::pair<QLabel *, QWidget *>> cells{
        {specLabel, m_spec},       {colorLabel, m_color},           {m_priceLabel, m_price},
        {m_amountLabel, m_amount}, {m_referenceLabel, m_reference}, {m_stockLabel, m_stock}};
    for (int i = 0; i < cells.size(); ++i) {
        cells.at(i).first->setBuddy(cells.at(i).second);
        grid->addWidget(cells.at(i).first, i / 2, (i % 2) * 2);
        grid->addWidget(cells.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The tooltip repeats the current text, so a long spec or colour cut off by the field can
    // still be read.
    connect(m_spec, &QComboBox::currentTextChanged, this,
            [this] { m_spec->setToolTip(m_spec->currentText()); });
    connect(m_color, &QComboBox::currentTextChanged, this,
            [this] { m_color->setToolTip(m_color->currentText()); });
}

long double TFBasicBillProd::typedPrice() const
{
    // Goes through double, so the result carries only double precision; unreadable text gives 0.
    return static_cast<long double>(m_price->text().toDouble());
}

double TFBasicBillProd::typedAmount() const
{
    return m_amount->text().toDouble();
}

void TFBasicBillProd::confirm()
{
    // Enter in the amount reaches here through eventFilter even after setNothingLoaded disabled
    // 确定, so this check keeps applyChanges from running on a missing line or product.
    if (!m_ok->isEnabled())
        return;
    // Only a true applyChanges closes the dialog; false leaves it open for correction.
    if (applyChanges())
        accept();
}

void TFBasicBillProd::openCalculator()
{
    // Ours, as a child of the dialog: the modal dialog lets its own windows take input.
    if (!m_calculator) {
        m_calculator = new TFCalculator(this);
        // Once it is closed and deleted, the QPointer turns null and the next click builds a fresh
        // calculator; while it lives, another click only brings it forward.
        m_calculator->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_calculator->show();
    m_calculator->raise();
    m_calculator->activateWindow();
}

void TFBasicBillProd::showProduct(const std::optional<ProductRecord> &product)
{
    m_product = product;
    // Without a product an empty record is shown, which blanks every panel field and the picture.
    const ProductRecord shown = product.value_or(ProductRecord{});
    const QHash<QString, QString> values{
        {QStringLiteral("NewID"), shown.newId},     {QStringLiteral("Name"), shown.name},
        {QStringLiteral("Factory"), shown.factory}, {QStringLiteral("Trademark"), shown.trademark},
        {QStringLiteral("Unit"), shown.unit},       {QStringLiteral("Spec"), shown.spec},
        {QStringLiteral("Color"), shown.color},     {QStringLiteral("Remark"), shown.remark}};
    for (auto it = values.begin(); it != values.end(); ++it) {
        QLineEdit *edit = m_panelEditors.value(it.key());
        edit->setText(it.value());
        // Shows each text from its start even when it is longer than the field.
        edit->setCursorPosition(0);
    }
    const QImage image = DecodeProductPicture(shown.image);
    // A null image clears the label, so no picture of an earlier product stays.
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(
            image.scaled(m_picture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFBasicBillProd::fillCombos()
{
    const auto refill = [](QComboBox *box, const QString &list) {
        // clear() would lose the typed text, so it is saved first and put back; the text need not
        // be one of the new items.
        const QString text = box->currentText();
        box->clear();
        box->addItems(SplitToItems(list));
        box->setEditText(text);
    };
    // With no product both lists are emptied.
    refill(m_spec, m_product ? m_product->spec : QString());
    refill(m_color, m_product ? m_product->color : QString());
}

void TFBasicBillProd::setPrice(Money price)
{
    // At least the setting's hnum decimals, clamped to 0 to 4, and at most 4: with hnum 2, 3.5
    // shows "3.50" and 3.1234 shows "3.1234".
    m_price->setText(numberText(price.toLongDouble(), qBound(0, session().settings.hnum, 4), 4));
}

void TFBasicBillProd::setAmount(double amount)
{
    // pnum is clamped to 0 to 8, and up to the larger of pnum and 6 decimals are shown, so amounts
    // keep six places even when pnum asks for fewer; with pnum 2, 1.25 shows "1.25" and 1.125
    // shows "1.125".
    const int pnum = qBound(0, session().settings.pnum, 8);
    m_amount->setText(numberText(amount, pnum, qMax(pnum, 6)));
}

void TFBasicBillProd::setReference(const QString &label, std::optional<Money> value)
{
    m_referenceLabel->setText(label);
    // No value leaves the field empty rather than showing 0.
    m_reference->setText(value ? FormatMoney(*value, session().settings.hnum) : QString());
}

void TFBasicBillProd::showStock(double stock)
{
    // Depot 0 stands for all depots, so the label and its colour say the figure is the total.
    const bool allDepots = m_depotId == 0;
    m_stockLabel->setText(allDepots ? QStringLiteral("全部库存：") : QStringLiteral("当前库存："));
    m_stockLabel->setStyleSheet(allDepots ? QStringLiteral("color: maroon;") : QStringLiteral("color: red;"));
    const int pnum = qBound(0, session().settings.pnum, 8);
    m_stock->setText(numberText(stock, pnum, qMax(pnum, 6)));
}

void TFBasicBillProd::setEditable(bool price, bool amount, bool combos)
{
    m_price->setReadOnly(!price);
    m_amount->setReadOnly(!amount);
    for (QComboBox *box : {m_spec, m_color}) {
        // A combo that may not change shows its text and offers no list.
        box->lineEdit()->setReadOnly(!combos);
        box->setEnabled(combos);
    }
}

void TFBasicBillProd::setPriceShown(bool shown)
{
    m_price->setVisible(shown);
    m_priceLabel->setVisible(shown);
}

void TFBasicBillProd::setAmountShown(bool shown)
{
    m_amount->setVisible(shown);
    m_amountLabel->setVisible(shown);
}

void TFBasicBillProd::setCountedAmountLabel()
{
    m_amountLabel->setText(QStringLiteral("盘点数量"));
    m_amountLabel->setStyleSheet(QStringLiteral("color: red;"));
}

void TFBasicBillProd::focusField(QLineEdit *field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TFBasicBillProd::addButton(QPushButton *button)
{
    button->setAutoDefault(false);
    // The row is calculator, stretch, 确定, 退出, so this inserts just before the stretch: the first
    // added button goes to index 1 after the calculator, the next to index 2 after it, and all
    // stay on the left in the order they were added.
    m_buttons->insertWidget(m_buttons->indexOf(m_ok) - 1, button);
}

bool TFBasicBillProd::runProductDialog(ProductDialogMode mode)
{
    // Without a shown product there is nothing to open, and nothing counts as saved.
    if (!m_product)
        return false;
    TFProductInfo dialog(session(), m_ui, this);
    dialog.setMode(mode);
    dialog.setProductId(m_product->id);
    m_ui.runDialog(dialog);
    // The product dialog checks its number and name when they lose the focus: destroyed while the
    // focus is still in one of them, it would run that check half torn down.
    for (const char *field : {"NewID", "Name"}) {
        if (QWidget *editor = dialog.editor(QLatin1String(field)))
            editor->disconnect(&dialog);
    }
    // True when the dialog saved at least one product.
    return !dialog.savedProductIds().isEmpty();
}

void TFBasicBillProd::setNothingLoaded()
{
    m_ok->setEnabled(false);
}

void TFBasicBillProd::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    // Only the first show places the focus; showing the dialog again keeps where the user left it.
    if (m_focused)
        return;
    m_focused = true;
    // The focus starts where the user types.
    for (QLineEdit *field : {m_price, m_amount}) {
        // isHidden reflects setPriceShown and setAmountShown directly, whatever the window's own
        // visibility is at this moment.
        if (!field->isHidden() && !field->isReadOnly()) {
            focusField(field);
            return;
        }
    }
    // Nothing can be typed into, so the focus goes to 退出.
    m_exit->setFocus(Qt::OtherFocusReason);
}

bool TFBasicBillProd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the price moves on to the amount whenever the amount is shown, even when it
            // is read-only; with the amount hidden, Enter in the price confirms.
            if (watched == m_price && !m_amount->isHidden()) {
                focusField(m_amount);
                return true;
            }
            if (watched == m_price || watched == m_amount) {
                confirm();
                // Returning true consumes the key, so neither the line edit nor the dialog handles
                // this Enter itself.
                return true;
            }
        }
    }
    return TFbaseDialog::eventFilter(watched, event);
}

} // namespace quorlin
