/*
 * Builds and runs the product edit dialog: a two-column form of editors, a picture panel with five
 * actions, and the save buttons. The constructor only creates and lays out widgets. Every show the
 * program makes calls prepare(), which reapplies decimals, captions and hidden fields from the
 * book, empties the editors and, in Edit mode, loads the product of m_productId. In New mode it
 * gets a fresh GUID instead. record() gathers the editors into a ProductRecord, and save() writes
 * it, emits productSaved and then closes, empties or refills the dialog. Chosen categories travel
 * in session().chosenSortIds and are written only while m_categoriesChanged is set.
 */
#include "product_info_dialog.h"

#include "app/settings_store.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/dictionary.h"
#include "basic/select_sort_dialog.h"
#include "data/db_error.h"
#include "data/money_format.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "gridviews/column_settings_dialog.h"
#include "gridviews/grid_config.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Bound of every amount editor in both directions, so an entry past ±1e12 is corrected to the
// nearest limit.
constexpr double LargestAmount = 1e12;

const QString LoadFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
const QString ExportFilter = QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp)");

// Money editors show group separators and the ￥ prefix; quantity editors show neither. With
// CorrectToNearestValue an entry out of range or unparsable is corrected to the nearest valid
// value when editing ends, not discarded.
QDoubleSpinBox *amountEditor(QWidget *parent, int decimals, bool money)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setDecimals(decimals);
    spin->setRange(-LargestAmount, LargestAmount);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setGroupSeparatorShown(money);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    if (money)
        spin->setPrefix(QStringLiteral("￥"));
    return spin;
}

QComboBox *pickListEditor(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // The list offers the dictionary's values; typing one that is not there must not add it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    return box;
}

// A label for `field` beside its editor, wide enough for the longest default caption.
QLabel *fieldLabel(QWidget *parent, const QString &field, QWidget *buddy)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lbl") + field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("商品编号")) + 4);
    return l;
}

QHBoxLayout *editorWithButton(QWidget *edit, QAbstractButton *button)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

// An action of the dialog, found by `name` (TFProductInfo::action()), running `slot`.
QAction *newAction(TFProductInfo *dialog, const char *name, const QString &caption,
                   void (TFProductInfo::*slot)())
{
    auto *a = new QAction(caption, dialog);
    // The object name is how TFProductInfo::action() finds the action; buildPicturePanel also
    // derives button names from it.
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, dialog, slot);
    return a;
}

// The picture on a white panel, scaled down (or up) proportionally and centred inside a margin.
void paintPicture(QPainter &painter, const QRect &area, const QImage &image, bool stretch)
{
    // A null image or an empty area paints nothing; the caller draws its own placeholder.
    if (image.isNull() || area.isEmpty())
        return;
    // Without stretch the picture keeps its own size and is only centred; with stretch it is
    // fitted with its aspect kept, e.g. 400×200 into a 200×200 area gives 200×100.
    QRect target(QPoint(0, 0), image.size());
    if (stretch)
        target.setSize(image.size().scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    painter.save();
    // The clip keeps an unstretched picture larger than the area from painting over the frame.
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

// "预览窗口": the picture stretched proportionally and centred on a white panel with a 5-pixel border,
// the window as large as the picture needs, at most three quarters of the screen.
class PicturePreview : public QDialog
{
public:
    PicturePreview(const QImage &image, QWidget *parent) : QDialog(parent), m_image(image)
    {
        setObjectName(QStringLiteral("PicturePreview"));
        setWindowTitle(QStringLiteral("预览窗口"));
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        auto *panel = new Panel(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        // The window needs the picture plus the frame on both sides plus the 5-pixel margin on
        // both sides. With a frame width of 1, an 800×600 picture gives 812×612, which is then
        // bounded by three quarters of the available screen.
        const int frame = 2 * panel->frameWidth();
        QSize size = m_image.size() + QSize(frame + 10, frame + 10);
        // The parent's screen when there is a parent, otherwise the dialog's own; with no screen
        // the size stays unbounded.
        const QScreen *s = parent ? parent->screen() : screen();
        if (s) {
            const QSize limit = s->availableGeometry().size() * 3 / 4;
            size = size.boundedTo(limit);
        }
        resize(size);
    }

private:
    class Panel : public QFrame
    {
    public:
        explicit Panel(PicturePreview *owner) : QFrame(owner), m_owner(owner)
        {
            setFrameShape(QFrame::StyledPanel);
            setFrameShadow(QFrame::Sunken);
            setAutoFillBackground(true);
            QPalette p = palette();
            p.setColor(QPalette::Window, Qt::white);
            setPalette(p);
        }

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            QFrame::paintEvent(event);
            QPainter painter(this);
            // The preview always stretches, unlike the dialog's box, which follows its own toggle.
            paintPicture(painter, contentsRect().adjusted(5, 5, -5, -5), m_owner->m_image, true);
        }

    private:
        // The panel is a child of its owner, so this pointer never outlives the dialog it reads
        // the image from.
        PicturePreview *m_owner;
    };

    QImage m_image;
};

} // namespace

// The dialog's picture, framed; stretched to the box (proportionally) or shown at its own size.
class ProductPictureBox : public QFrame
{
public:
    explicit ProductPictureBox(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("imgProduct"));
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setMinimumSize(220, 220);
        // Fixed width, at least 220 pixels, while the height follows the form beside it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }
    bool stretched() const { return m_stretch; }
    void setStretched(bool on)
    {
        m_stretch = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // A 4-pixel margin inside the frame; the placeholder text and the picture share it.
        const QRect area = contentsRect().adjusted(4, 4, -4, -4);
        if (m_image.isNull()) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("暂无图片"));
            return;
        }
        paintPicture(painter, area, m_image, m_stretch);
    }

private:
    QImage m_image;
    bool m_stretch = true;
};

// Runs in order: widgets first, then the pick lists, then the layout that places them, then the
// signal connections.
TFProductInfo::TFProductInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui)
{
    setObjectName(QStringLiteral("TFProductInfo"));
    setWindowTitle(QStringLiteral("商品信息"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The tab order is the order the widgets are created in.
    createEditors();
    fillPickLists();
    QGroupBox *details = buildFieldGrid();
    QGroupBox *picture = buildPicturePanel();
    QHBoxLayout *buttons = buildButtonRow();
    layOutDialog(details, picture, buttons);
    connectEditorsAndButtons();

    // Sets the buttons for the default New mode; setMode() and prepare() set them again for the
    // real mode.
    resize(760, 470);
    applyModeButtons();
}

void TFProductInfo::createEditors()
{
    // Price editors use the settings' hnum decimals and the minimum amount uses pnum, both
    // clamped; prepare() reapplies them because the settings can change between shows.
    const int hnum = ClampDecimals(session().settings.hnum);
    const int pnum = ClampDecimals(session().settings.pnum);

    m_newId = new QLineEdit(this);
    m_newId->setObjectName(QStringLiteral("edtNewID"));
    m_oldId = new QLineEdit(this);
    m_oldId->setObjectName(QStringLiteral("edtOldID"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_sortView = new QLineEdit(this);
    m_sortView->setObjectName(QStringLiteral("edtSortView"));
    // Read-only: its text comes only from the category chooser or the start category, never from
    // typing.
    m_sortView->setReadOnly(true);
    m_spec = pickListEditor(this);
    m_spec->setObjectName(QStringLiteral("cbbSpec"));
    m_color = pickListEditor(this);
    m_color->setObjectName(QStringLiteral("cbbColor"));
    m_unit = pickListEditor(this);
    m_unit->setObjectName(QStringLiteral("cbbUnit"));
    m_trademark = pickListEditor(this);
    m_trademark->setObjectName(QStringLiteral("cbbTrademark"));
    m_factory = pickListEditor(this);
    m_factory->setObjectName(QStringLiteral("cbbFactory"));
    m_price = amountEditor(this, hnum, true);
    m_price->setObjectName(QStringLiteral("edtPrice"));
    m_mprice = amountEditor(this, hnum, true);
    m_mprice->setObjectName(QStringLiteral("edtMPrice"));
    m_minAmount = amountEditor(this, pnum, false);
    m_minAmount->setObjectName(QStringLiteral("edtMinAmount"));
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("mmoRemark"));
    // Tab moves on to the next widget instead of inserting a tab into the remark.
    m_remark->setTabChangesFocus(true);
    m_remark->setMinimumHeight(64);

    auto *numberButton = new QToolButton(this);
    numberButton->setObjectName(QStringLiteral("btnNewID"));
    numberButton->setText(QStringLiteral("自动编号"));
    numberButton->setToolTip(QStringLiteral("取下一个商品编号"));
    // Kept so switching off a hidden NewID field can switch its button off too.
    m_numberButton = numberButton;
    auto *sortButton = new QToolButton(this);
    sortButton->setObjectName(QStringLiteral("btnSortView"));
    sortButton->setText(QStringLiteral("选择..."));
    sortButton->setToolTip(QStringLiteral("选择商品所属的分组"));
    m_sortButton = sortButton;
}

void TFProductInfo::fillPickLists()
{
    // The pick lists are read once; an unreadable dictionary leaves them empty, typing still works.
    const struct
    {
        QComboBox *box;
        const char *item;
    } lists[] = {{m_spec, dictkeys::ProductSpec},
                 {m_color, dictkeys::ProductColor},
                 {m_unit, dictkeys::ProductUnit},
                 {m_trademark, dictkeys::ProductTrademark},
                 {m_factory, dictkeys::ProductFactory}};
    for (const auto &list : lists) {
        // A failure on one dictionary item empties only that list; the loop goes on with the
        // others.
        try {
            list.box->addItems(FillPickList(session().book(), QString::fromUtf8(dictkeys::ProductSection),
                                            QString::fromUtf8(list.item)));
        } catch (const DbError &) {
        }
        // Without this the box would show the first dictionary value as if it had been chosen.
        list.box->setCurrentIndex(-1);
    }
}

QGroupBox *TFProductInfo::buildFieldGrid()
{
    // Two columns of label and editor.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    form->setColumnMinimumWidth(2, 12);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);
    // Registers the label and editor under the field name for label() and editor(). When `cell` is
    // given, that layout holds the editor with its button and takes the editor's grid place.
    auto place = [&](const QString &field, QWidget *edit, int row, int col, QLayout *cell = nullptr,
                     int span = 1) {
        QLabel *l = fieldLabel(this, field, edit);
        m_labels.insert(field, l);
        m_editors.insert(field, edit);
        form->addWidget(l, row, col);
        if (cell)
            form->addLayout(cell, row, col + 1, 1, span);
        else
            form->addWidget(edit, row, col + 1, 1, span);
    };
    place(QStringLiteral("NewID"), m_newId, 0, 0, editorWithButton(m_newId, m_numberButton));
    place(QStringLiteral("OldID"), m_oldId, 0, 3);
    place(QStringLiteral("Name"), m_name, 1, 0, nullptr, 4);
    place(QStringLiteral("SortView"), m_sortView, 2, 0, editorWithButton(m_sortView, m_sortButton), 4);
    place(QStringLiteral("Spec"), m_spec, 3, 0);
    place(QStringLiteral("Color"), m_color, 3, 3);
    place(QStringLiteral("Unit"), m_unit, 4, 0);
    place(QStringLiteral("Trademark"), m_trademark, 4, 3);
    place(QStringLiteral("Factory"), m_factory, 5, 0, nullptr, 4);
    place(QStringLiteral("Price"), m_price, 6, 0);
    place(QStringLiteral("MPrice"), m_mprice, 6, 3);
    place(QStringLiteral("MinAmount"), m_minAmount, 7, 0);
    place(QStringLiteral("Remark"), m_remark, 8, 0, nullptr, 4);
    // Top alignment because the memo editor is several rows tall.
    label(QStringLiteral("Remark"))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The remark row takes any extra height of the form.
    form->setRowStretch(8, 1);

    auto *details = new QGroupBox(QStringLiteral("基本信息"), this);
    details->setLayout(form);
    return details;
}

QGroupBox *TFProductInfo::buildPicturePanel()
{
    m_pictureBox = new ProductPictureBox(this);
    QAction *load = newAction(this, "actLoad", QStringLiteral("上传"), &TFProductInfo::loadPicture);
    QAction *output = newAction(this, "actOutput", QStringLiteral("导出"), &TFProductInfo::exportPicture);
    QAction *clear = newAction(this, "actClear", QStringLiteral("清空"), &TFProductInfo::clearPicture);
    QAction *preview = newAction(this, "actPreview", QStringLiteral("预览"), &TFProductInfo::previewPicture);
    QAction *stretch =
        newAction(this, "actStretch", QStringLiteral("拉伸/正常"), &TFProductInfo::toggleStretch);
    stretch->setCheckable(true);
    // Starts checked to match the box's initial stretched state.
    stretch->setChecked(true);
    // A right-click on the picture offers the same five actions as the buttons below.
    m_pictureBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_pictureBox->addActions({load, output, clear, preview, stretch});

    // The same actions as buttons: three on the first row, two wider ones on the second.
    auto *pictureTools = new QGridLayout;
    pictureTools->setSpacing(4);
    const QList<QAction *> tools{load, output, clear, preview, stretch};
    for (qsizetype i = 0; i < tools.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setDefaultAction(tools.at(i));
        // The button's name is "btn" plus the action name without its "act" prefix, e.g. actLoad
        // becomes btnLoad.
        b->setObjectName(QStringLiteral("btn") + tools.at(i)->objectName().mid(3));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Both rows cover six grid columns. Items 0–2 go to row 0 at columns 0, 2 and 4 with span
        // 2; items 3–4 go to row 1 at columns 0 and 3 with span 3.
        const int row = i < 3 ? 0 : 1;
        const int col = i < 3 ? int(i) * 2 : int(i - 3) * 3;
        pictureTools->addWidget(b, row, col, 1, i < 3 ? 2 : 3);
    }
    auto *pictureGroup = new QGroupBox(QStringLiteral("商品图片"), this);
    auto *pictureLayout = new QVBoxLayout(pictureGroup);
    pictureLayout->addWidget(m_pictureBox, 1);
    pictureLayout->addLayout(pictureTools);
    return pictureGroup;
}

QHBoxLayout *TFProductInfo::buildButtonRow()
{
    m_saveClose = new QPushButton(QStringLiteral("保存并关闭"), this);
    m_saveClose->setObjectName(QStringLiteral("btnSaveClose"));
    m_saveNew = new QPushButton(QStringLiteral("保存并新增"), this);
    m_saveNew->setObjectName(QStringLiteral("btnSaveNew"));
    m_saveSimilar = new QToolButton(this);
    m_saveSimilar->setObjectName(QStringLiteral("btnSaveSimilar"));
    m_saveSimilar->setText(QStringLiteral("保存并新增类似"));
    // Clicking the button itself saves a similar product; its arrow opens the menu with 设置类似内容.
    m_saveSimilar->setPopupMode(QToolButton::MenuButtonPopup);
    m_saveSimilar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *similarMenu = new QMenu(m_saveSimilar);
    QAction *setSimilar =
        newAction(this, "actSetSimilar", QStringLiteral("设置类似内容"), &TFProductInfo::setSimilarFields);
    similarMenu->addAction(setSimilar);
    m_saveSimilar->setMenu(similarMenu);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Enter in an editor must not save: no button is the default.
    for (QPushButton *b : {m_saveClose, m_saveNew, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(96);
    }
    // The tool button is matched to the height of the push buttons so the row lines up.
    m_saveSimilar->setMinimumHeight(m_saveClose->sizeHint().height());
    m_saveSimilar->setMinimumWidth(120);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_saveClose);
    buttons->addWidget(m_saveNew);
    buttons->addWidget(m_saveSimilar);
    buttons->addSpacing(12);
    buttons->addWidget(m_close);
    return buttons;
}

void TFProductInfo::layOutDialog(QGroupBox *details, QGroupBox *picture, QHBoxLayout *buttons)
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    // The form takes all extra width; the picture panel keeps the fixed width of its box.
    top->addWidget(details, 1);
    top->addWidget(picture);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);
    outer->addLayout(top, 1);
    outer->addWidget(line);
    outer->addLayout(buttons);
}

void TFProductInfo::connectEditorsAndButtons()
{
    // Both checks run when editing ends, on Return or on leaving the editor; m_checking keeps one
    // check from starting another.
    connect(m_name, &QLineEdit::editingFinished, this, &TFProductInfo::checkName);
    connect(m_newId, &QLineEdit::editingFinished, this, &TFProductInfo::checkNumber);
    connect(m_numberButton, &QAbstractButton::clicked, this, &TFProductInfo::proposeNumber);
    connect(m_sortButton, &QAbstractButton::clicked, this, &TFProductInfo::chooseCategories);
    connect(m_saveClose, &QPushButton::clicked, this, &TFProductInfo::saveAndClose);
    connect(m_saveNew, &QPushButton::clicked, this, &TFProductInfo::saveAndNew);
    connect(m_saveSimilar, &QToolButton::clicked, this, &TFProductInfo::saveAndNewSimilar);
    // Closing rejects the dialog: what was typed since the last save is dropped, and products
    // already saved stay saved.
    connect(m_close, &QPushButton::clicked, this, &TFProductInfo::reject);
}

TFProductInfo::~TFProductInfo() = default;

void TFProductInfo::setMode(ProductDialogMode mode)
{
    m_mode = mode;
    // Keeps the buttons in step with the mode at once, even before the dialog is prepared.
    applyModeButtons();
}

void TFProductInfo::setProductId(const QString &productId)
{
    // Only stored: Edit mode reads this product at the next prepare(), and New mode replaces it
    // there with a new GUID.
    m_productId = productId;
}

QStringList TFProductInfo::editedFields()
{
    // Each name here must have been registered by buildFieldGrid, since applyLabelsAndHiddenFields
    // uses its label and editor without a null check.
    return {QStringLiteral("SortView"), QStringLiteral("NewID"), QStringLiteral("Name"),
            QStringLiteral("Spec"),     QStringLiteral("Color"), QStringLiteral("Trademark"),
            QStringLiteral("Unit"),     QStringLiteral("Price"), QStringLiteral("MinAmount"),
            QStringLiteral("MPrice"),   QStringLiteral("OldID"), QStringLiteral("Factory"),
            QStringLiteral("Remark")};
}

QWidget *TFProductInfo::editor(const QString &field) const
{
    return m_editors.value(field);
}

QLabel *TFProductInfo::label(const QString &field) const
{
    return m_labels.value(field);
}

QAction *TFProductInfo::action(const QString &name) const
{
    // Searches the dialog's children by object name; null when no action has that name.
    return findChild<QAction *>(name);
}

bool TFProductInfo::isPictureStretched() const
{
    return m_pictureBox->stretched();
}

// ---- showing ----------------------------------------------------------------------------------

void TFProductInfo::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only shows the program makes refill the dialog, so restoring it keeps what was typed.
    if (!event->spontaneous())
        prepare();
}

void TFProductInfo::prepare()
{
    const int hnum = ClampDecimals(session().settings.hnum);
    // Decimals are set before anything is filled so the loaded values appear with the current
    // precision.
    m_price->setDecimals(hnum);
    m_mprice->setDecimals(hnum);
    m_minAmount->setDecimals(ClampDecimals(session().settings.pnum));
    applyLabelsAndHiddenFields();
    // Empties every editor and the picture; m_productId is untouched because fill() never reads
    // the record's ID.
    clearFields();
    m_loadedName.clear();
    if (m_mode == ProductDialogMode::New) {
        // A fresh GUID text becomes the new product's ID.
        m_productId = NewGuidText();
    } else {
        // A choice made for another product must not be offered for this one: the chooser then starts
        // from the product's own categories.
        session().chosenSortIds.clear();
        RunReported(m_ui, QStringLiteral("商品读取失败："), [this] {
            // When the product is not found, the editors stay empty and m_loadedName stays
            // cleared; a read failure is reported with the prefix above.
            if (const std::optional<ProductRecord> r = LoadProduct(session().book(), m_productId)) {
                fill(*r);
                // The loaded name lets checkName tell an unchanged name from a newly typed one.
                m_loadedName = r->name;
            }
        });
    }
    // Reset before applyStartCategory, which sets the flag again for a new product that starts in
    // a category.
    m_categoriesChanged = false;
    applyStartCategory();
    applyModeButtons();
}

void TFProductInfo::startInCategory(int sortId, const QString &caption)
{
    // Only stored; prepare() and 保存并新增 apply it, and a negative sortId means no start category.
    m_startSortId = sortId;
    m_startSortCaption = caption;
}

void TFProductInfo::applyStartCategory()
{
    // Applies only to new products with a start category; Edit mode keeps the product's own
    // categories.
    if (m_mode != ProductDialogMode::New || m_startSortId < 0)
        return;
    m_sortView->setText(m_startSortCaption);
    // The single start category replaces any earlier choice, and the flag makes save() write it.
    session().chosenSortIds = {QString::number(m_startSortId)};
    m_categoriesChanged = true;
}

void TFProductInfo::applyModeButtons()
{
    // save() asks ProductButtonsForMode the same question, so a button switched off here cannot
    // save through its slot either.
    const ProductDialogButtons enabled = ProductButtonsForMode(m_mode);
    m_saveClose->setEnabled(enabled.saveClose);
    m_saveNew->setEnabled(enabled.saveNew);
    m_saveSimilar->setEnabled(enabled.saveSimilar);
}

void TFProductInfo::applyLabelsAndHiddenFields()
{
    FieldAliases aliases;
    try {
        // When the aliases cannot be read, the default-constructed FieldAliases supplies the
        // captions.
        aliases = LoadFieldAliases(session().book(), QString::fromLatin1(ProductGridKey));
    } catch (const DbError &) {
    }
    for (const QString &field : editedFields()) {
        QLabel *l = label(field);
        QWidget *e = editor(field);
        l->setText(aliases.labelFor(field));
        bool hidden = false;
        try {
            // A hidden state that cannot be read counts as shown.
            hidden = IsFieldHidden(session().book(), QString::fromLatin1(ProductGridKey), field);
        } catch (const DbError &) {
        }
        l->setVisible(!hidden);
        // Editors with a button of their own and the spin editor disappear; the others stay in
        // place, switched off.
        if (field == QLatin1String("SortView")) {
            e->setVisible(!hidden);
            m_sortButton->setVisible(!hidden);
        } else if (field == QLatin1String("MinAmount")) {
            e->setVisible(!hidden);
        } else {
            e->setEnabled(!hidden);
            if (field == QLatin1String("NewID"))
                m_numberButton->setEnabled(!hidden);
        }
    }
}

void TFProductInfo::fill(const ProductRecord &r)
{
    // Sets every editor and the picture from `r`; clearFields() uses the same path with an empty
    // record.
    m_newId->setText(r.newId);
    m_oldId->setText(r.oldId);
    m_name->setText(r.name);
    m_sortView->setText(r.sortView);
    m_spec->setCurrentText(r.spec);
    m_color->setCurrentText(r.color);
    m_unit->setCurrentText(r.unit);
    m_trademark->setCurrentText(r.trademark);
    m_factory->setCurrentText(r.factory);
    // Money goes to the spin box as a double, and record() converts back with Money::fromDouble,
    // so the stored amount has at most the editor's decimals.
    m_price->setValue(r.price.toDouble());
    m_mprice->setValue(r.mprice.toDouble());
    m_minAmount->setValue(r.minAmount);
    m_remark->setPlainText(r.remark);
    // The stored bytes are kept as they are for saving and JPG export; bytes that do not decode
    // leave no picture and no bytes.
    setPicture(DecodeProductPicture(r.image), r.image);
}

void TFProductInfo::clearFields()
{
    ProductRecord empty;
    fill(empty);
}

ProductRecord TFProductInfo::record() const
{
    ProductRecord r;
    // The ID comes from m_productId, not from any editor: a GUID for New, the loaded ID for Edit.
    r.id = m_productId;
    r.newId = m_newId->text();
    r.oldId = m_oldId->text();
    r.name = m_name->text();
    r.sortView = m_sortView->text();
    r.spec = m_spec->currentText();
    r.color = m_color->currentText();
    r.unit = m_unit->currentText();
    r.trademark = m_trademark->currentText();
    r.factory = m_factory->currentText();
    r.price = Money::fromDouble(m_price->value());
    r.mprice = Money::fromDouble(m_mprice->value());
    r.minAmount = m_minAmount->value();
    r.remark = m_remark->toPlainText();
    // Empty when there is no picture, because setPicture() drops the bytes of a null image.
    r.image = m_jpeg;
    return r;
}

// ---- checks on leaving an editor --------------------------------------------------------------

void TFProductInfo::checkName()
{
    // The question takes the focus away from the editor, which would ask again.
    if (m_checking)
        return;
    // Resets m_checking on every return path of this function, including the early ones below.
    QScopedValueRollback<bool> guard(m_checking, true);
    const QString name = m_name->text();
    // ShouldCheckProductName decides from the mode, the setting, the typed name and the loaded
    // name whether a check is needed.
    if (!ShouldCheckProductName(m_mode, session().settings.checkProdName, name, m_loadedName))
        return;
    try {
        if (!ProductNameTaken(session().book(), name, m_productId))
            return;
    } catch (const DbError &) {
        return; // only a warning: saving decides
    }
    // A Yes answer switches the name check off in the session's settings and in the stored
    // setting; a No keeps checking.
    if (!m_ui.askYesNo(QString::fromUtf8(producttexts::NameExists), QString(), MsgIcon::Question, true))
        return;
    session().settings.checkProdName = false;
    // When storing fails, the error is reported, but the check stays off for this session.
    RunReported(m_ui, QStringLiteral("设置保存失败："),
                [this] { WriteBoolSetting(session().login(), QString(settingkeys::CheckProdName), false); });
}

void TFProductInfo::checkNumber()
{
    if (m_checking)
        return;
    QScopedValueRollback<bool> guard(m_checking, true);
    const QString number = m_newId->text();
    // An empty number is not checked, so a product can still be saved without one.
    if (number.isEmpty())
        return;
    try {
        if (!ProductNumberTaken(session().book(), number, m_productId))
            return;
    } catch (const DbError &) {
        return;
    }
    // Only a warning: the number stays in the editor, and saving is still allowed.
    m_ui.warn(QString::fromUtf8(producttexts::NumberExists));
}

void TFProductInfo::proposeNumber()
{
    // When no number can be had, the failure is reported and the editor keeps its text.
    RunReported(m_ui, QStringLiteral("无法取得商品编号："),
                [this] { m_newId->setText(NextProductNumber(session().book())); });
}

void TFProductInfo::chooseCategories()
{
    TFSelectSort chooser(session(), m_ui, this);
    // The chooser gets this product's ID so it can start from the product's categories.
    chooser.setProductId(m_productId);
    m_ui.runDialog(chooser);
    const QString text = chooser.resultText();
    // An empty result, such as a cancelled chooser, keeps the shown categories and the changed
    // flag as they were.
    if (text.isEmpty())
        return;
    m_sortView->setText(text);
    m_categoriesChanged = true;
}

// ---- saving -----------------------------------------------------------------------------------

bool TFProductInfo::saveAndClose()
{
    return save(SaveButton::Close);
}

bool TFProductInfo::saveAndNew()
{
    return save(SaveButton::New);
}

bool TFProductInfo::saveAndNewSimilar()
{
    return save(SaveButton::Similar);
}

bool TFProductInfo::save(SaveButton button)
{
    // Refuses a button its mode switches off, even when the slot is called directly.
    const ProductDialogButtons allowed = ProductButtonsForMode(m_mode);
    if ((button == SaveButton::Close && !allowed.saveClose) ||
        (button == SaveButton::New && !allowed.saveNew) ||
        (button == SaveButton::Similar && !allowed.saveSimilar))
        return false;

    const ProductRecord r = record();
    std::optional<QStringList> categories;
    // Categories are passed only when they were changed in this dialog; otherwise nothing is
    // passed for them.
    if (m_categoriesChanged)
        categories = session().chosenSortIds;
    Connection &book = session().book();
    const int hnum = ClampDecimals(session().settings.hnum);
    const int pnum = ClampDecimals(session().settings.pnum);
    try {
        if (m_mode == ProductDialogMode::New) {
            SaveNewProduct(book, r, categories, hnum, pnum);
        } else {
            // Editing a product that is in use asks first, and a No returns without writing
            // anything.
            if (IsProductInUse(book, r.id) &&
                !m_ui.askYesNo(QString::fromUtf8(producttexts::InUseEditQuestion), QStringLiteral("提示"),
                               MsgIcon::Question, true))
                return false;
            // False means no record with this ID exists any more.
            if (!SaveEditedProduct(book, r, categories, hnum, pnum)) {
                m_ui.error(QStringLiteral("商品保存失败：当前商品已不存在，可能已被删除。"));
                return false;
            }
        }
    } catch (const DbError &e) {
        // Nothing was written (one transaction); the editors keep what was typed.
        ShowFailure(m_ui, e, QStringLiteral("商品保存失败："));
        return false;
    }

    // After a successful write: the flag is cleared, the ID recorded in m_savedIds, and
    // productSaved emitted, all before the dialog closes or empties.
    m_categoriesChanged = false;
    m_savedIds << r.id;
    emit productSaved(r.id);

    switch (button) {
    case SaveButton::Close:
        // Returns at once; the dialog ends accepted without being reset.
        accept();
        return true;
    case SaveButton::New:
        clearFields();
        // A new GUID makes the next save create a separate product instead of overwriting this
        // one.
        m_productId = NewGuidText();
        m_mode = ProductDialogMode::New;
        applyStartCategory();
        break;
    case SaveButton::Similar:
        // StartSimilarProduct builds the next record from the saved one and the current
        // categories, and says whether those categories count as changed. If it fails, the dialog
        // is emptied with a new ID, but without the start category that 保存并新增 applies.
        if (!RunReported(m_ui, QStringLiteral("无法保留类似内容："), [&] {
                SimilarProduct next = StartSimilarProduct(book, r, session().chosenSortIds);
                fill(next.record);
                m_productId = next.record.id;
                m_categoriesChanged = next.categoriesChanged;
            })) {
            clearFields();
            m_productId = NewGuidText();
        }
        break;
    }
    // Both 保存并新增 paths leave the dialog in New mode, with no loaded name, so the name check treats
    // the next name as new.
    m_mode = ProductDialogMode::New;
    m_loadedName.clear();
    applyModeButtons();
    m_name->setFocus();
    return true;
}

void TFProductInfo::setSimilarFields()
{
    // Opens the column settings for the product grid in AddSimilar mode, where the fields kept by
    // 保存并新增类似 are chosen.
    TFSet settings(session(), m_ui, this);
    settings.setMode(ColumnSettingsMode::AddSimilar);
    settings.setGridKey(QString::fromLatin1(ProductGridKey));
    m_ui.runDialog(settings);
}

// ---- the picture ------------------------------------------------------------------------------

void TFProductInfo::setPicture(const QImage &image, const QByteArray &jpeg)
{
    // The decoded image serves the box, the preview and BMP export; the bytes serve saving and JPG
    // export.
    m_picture = image;
    m_jpeg = image.isNull() ? QByteArray() : jpeg;
    m_pictureBox->setImage(image);
}

void TFProductInfo::loadPicture()
{
    const QString file = m_ui.openFileName(QStringLiteral("上传图片"), QString(), LoadFilter);
    if (file.isEmpty())
        return;
    // A file that cannot be read or decoded gives a null image.
    const QImage image(file);
    if (image.isNull())
        return; // not a picture: the old one stays
    // The picture is stored as bytes from EncodeProductPicture, not as the file's own bytes.
    setPicture(image, EncodeProductPicture(image));
}

void TFProductInfo::exportPicture()
{
    if (!hasPicture()) {
        m_ui.message(QString::fromUtf8(producttexts::NoPicture), QStringLiteral("提示"), MsgIcon::Error);
        return;
    }
    QString file = m_ui.saveFileName(QStringLiteral("导出图片"), QString(), ExportFilter);
    if (file.isEmpty())
        return;
    // A .bmp name saves the decoded image as BMP. Any other name not ending in .jpg gets .jpg
    // appended, e.g. "a.jpeg" becomes "a.jpeg.jpg".
    if (file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        m_picture.save(file, "BMP");
        return;
    }
    if (!file.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        file += QStringLiteral(".jpg");
    // The stored data as it is: no second compression.
    QFile out(file);
    // When the file cannot be opened for writing, nothing is written.
    if (out.open(QIODevice::WriteOnly))
        out.write(m_jpeg);
}

void TFProductInfo::clearPicture()
{
    setPicture(QImage(), QByteArray());
}

void TFProductInfo::previewPicture()
{
    if (!hasPicture()) {
        m_ui.message(QString::fromUtf8(producttexts::NoPicture), QStringLiteral("提示"), MsgIcon::Error);
        return;
    }
    PicturePreview preview(m_picture, this);
    m_ui.runDialog(preview);
}

void TFProductInfo::toggleStretch()
{
    // The action is checkable, so triggering it has already flipped its check; setting it from the
    // box keeps the two equal in any case.
    m_pictureBox->setStretched(!m_pictureBox->stretched());
    if (QAction *a = action(QStringLiteral("actStretch")))
        a->setChecked(m_pictureBox->stretched());
}

} // namespace quorlin
