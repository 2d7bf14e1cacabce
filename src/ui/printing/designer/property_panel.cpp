/*
 * Drives the designer's property side panel. A stacked widget holds four pages: the page summary,
 * a note for a multiple selection, an object's properties and a band's properties. showObject()
 * and showBand() copy the item into m_object or m_band and load the editors with m_loading set, so
 * the widget signals this raises emit nothing. Each user edit changes that copy and emits
 * objectEdited or bandEdited, carrying the whole copy plus a short tag naming the property.
 * Lengths are stored in pixels and shown in millimetres. setContext() supplies the data set names
 * and the field lookup, which are read when an object or band is next shown.
 */
#include "property_panel.h"

#include "band_stack.h"
#include "color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

// The points come from the pixel height at 96 pixels per inch. Height -13 gives 9.75 points, and
// the whole candidate 10 maps back to -13, so the text is "10". Height -14 gives 10.5 points; 11
// maps to -15, but the half-step 10.5 maps to -14, so the text is "10.5".
QString FontPointsText(int height)
{
    // Sizes are shown the way people pick them (10, 10.5, 12) whenever that size gives this height.
    const double points = qAbs(height) * 72.0 / 96.0;
    for (double candidate : {double(qRound(points)), qRound(points * 2) / 2.0}) {
        if (FontHeightFromPoints(candidate) == -qAbs(height))
            return QString::number(candidate, 'g', 6);
    }
    // The exact point value is the last resort when neither rounded size reproduces the height.
    return QString::number(points, 'g', 6);
}

// Converts points to a negative pixel height at 96 pixels per inch, rounded to whole pixels.
// Example: 12 points gives -16, and 10.5 points gives -14.
int FontHeightFromPoints(double points)
{
    return -qRound(points * 96.0 / 72.0);
}

namespace {

// Object and band geometry is stored in pixels but edited in millimetres. These two helpers
// convert both ways with the same factor.
double toMm(double pixels)
{
    return pixels / PixelsPerMm;
}

double toPixels(double mm)
{
    return mm * PixelsPerMm;
}

// Objects may sit at negative positions, so the default minimum is -2000. Band heights pass 0.
// With keyboard tracking off, valueChanged fires when typing is finished rather than on every
// keystroke, so one typed number makes one edit.
QDoubleSpinBox *mmBox(double minimum = -2000)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(minimum, 2000);
    box->setDecimals(2);
    box->setSingleStep(1);
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

void setSpin(QDoubleSpinBox *box, double value)
{
    // Values that round to the shown figure are not set again, which avoids a valueChanged signal.
    // With two decimals the tolerance is 0.005.
    const double precision = 0.5 / std::pow(10.0, box->decimals());
    if (qAbs(box->value() - value) > precision)
        box->setValue(value);
}

void setCombo(QComboBox *box, const QVariant &data)
{
    // A value the box does not list leaves the current item unchanged.
    const int index = box->findData(data);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void setEditText(QComboBox *box, const QString &text)
{
    // Skipping an equal text keeps the cursor and selection in the edit field.
    if (box->currentText() != text)
        box->setCurrentText(text);
}

// Fills a combo box with "（无）" and names (item data = the name) unless it already holds exactly
// those, then selects `current`, added when missing. Refilling only on change leaves a box alone while
// its own signal is being handled.
void setNames(QComboBox *box, QStringList names, const QString &current)
{
    // The current name is kept even when it is not in the context's list (compared without case).
    // Example: names {A, B} with current "c" give the list A, B, c.
    if (!current.isEmpty() && !names.contains(current, Qt::CaseInsensitive))
        names.append(current);
    QStringList present;
    // Item 0 is "（无）", so the comparison starts at item 1.
    for (int i = 1; i < box->count(); ++i)
        present << box->itemData(i).toString();
    if (box->count() == 0 || present != names) {
        box->clear();
        box->addItem(QStringLiteral("（无）"), QString());
        for (const QString &name : std::as_const(names))
            box->addItem(name, name);
    }
    const int index = box->findData(current, Qt::UserRole, Qt::MatchFixedString);
    // When no item matches, "（无）" is selected.
    box->setCurrentIndex(index < 0 ? 0 : index);
}

void setLine(QLineEdit *edit, const QString &text)
{
    // Setting only on a difference keeps the cursor where the user left it.
    if (edit->text() != text)
        edit->setText(text);
}

QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

QFormLayout *form()
{
    auto *layout = new QFormLayout;
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(5);
    return layout;
}

QToolButton *toggle(const QString &text, const QString &tip)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setMinimumWidth(28);
    return button;
}

// A toggle that shows its text in the font style it stands for (bold, italic, underline).
QToolButton *fontToggle(const QString &text, const QString &tip, void (QFont::*style)(bool))
{
    QToolButton *button = toggle(text, tip);
    QFont font = button->font();
    (font.*style)(true);
    button->setFont(font);
    return button;
}

// A combo box for typed text with a list to pick from; typing adds nothing to the list.
QComboBox *editableCombo()
{
    auto *box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Fills a combo box with captions, each with its value as item data.
void addChoices(QComboBox *box, std::initializer_list<std::pair<QString, int>> choices)
{
    for (const auto &[caption, value] : choices)
        box->addItem(caption, value);
}

// Connects an editable combo box so that a chosen item or a finished edit reports its text.
template <typename F> void onComboText(QComboBox *box, QObject *context, F handler)
{
    // activated covers a pick from the list. editingFinished on the line edit covers typed text.
    // Both hand over the box's current text, so one handler serves both.
    QObject::connect(box, &QComboBox::activated, context,
                     [box, handler](int) { handler(box->currentText()); });
    // Only editable boxes have a line edit.
    if (box->lineEdit())
        QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, context,
                         [box, handler] { handler(box->currentText()); });
}

QString objectKindCaption(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Memo:
        return QStringLiteral("文本");
    case ObjectKind::Line:
        return QStringLiteral("线条");
    case ObjectKind::Shape:
        return QStringLiteral("矩形");
    case ObjectKind::Picture:
        return QStringLiteral("图片");
    // Unknown kinds fall through to the generic caption below.
    case ObjectKind::Other:
        break;
    }
    return QStringLiteral("对象");
}

const QStringList kFontNames = {
    QStringLiteral("宋体"),        QStringLiteral("黑体"),
    QStringLiteral("楷体"),        QStringLiteral("仿宋"),
    QStringLiteral("微软雅黑"),    QStringLiteral("新宋体"),
    QStringLiteral("Arial"),       QStringLiteral("Times New Roman"),
    QStringLiteral("Courier New"), QStringLiteral("Tahoma"),
};

const QStringList kFontSizes = {
    QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("10.5"),
    QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
    QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),
    QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36"),
};

} // namespace

PropertyPanel::PropertyPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    m_title = new QLabel;
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);

    auto *stack = new QStackedWidget;
    // The show* methods look the stack up by this name. Its page indexes follow the order of the
    // addWidget calls: 0 page, 1 several, 2 object, 3 band.
    stack->setObjectName(QStringLiteral("panelStack"));
    layout->addWidget(stack);
    layout->addStretch(1);

    // Nothing selected: the page.
    m_pagePage = new QWidget;
    {
        auto *v = new QVBoxLayout(m_pagePage);
        v->setContentsMargins(0, 0, 0, 0);
        m_pageInfo = new QLabel;
        m_pageInfo->setWordWrap(true);
        v->addWidget(m_pageInfo);
        auto *setup = new QPushButton(QStringLiteral("页面设置…"));
        // The dialog is not opened here. The click is forwarded as pageSetupRequested.
        connect(setup, &QPushButton::clicked, this, &PropertyPanel::pageSetupRequested);
        v->addWidget(setup, 0, Qt::AlignLeft);
        auto *hint = new QLabel(QStringLiteral(
            "用工具栏“添加区域”加入区域，再用“文本”“线条”“矩形”“图片”在选中的区域里加入对象。\n"
            "拖动对象可移动，拖动控制点可调整大小；方向键微调位置，Shift+方向键调整大小，Delete 删除，"
            "Ctrl+滚轮缩放。拖动区域的下边可调整区域高度。"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: #555;"));
        v->addSpacing(8);
        v->addWidget(hint);
        v->addStretch(1);
    }
    stack->addWidget(m_pagePage);

    auto *several = new QWidget;
    {
        auto *v = new QVBoxLayout(several);
        v->setContentsMargins(0, 0, 0, 0);
        m_severalInfo = new QLabel;
        m_severalInfo->setWordWrap(true);
        v->addWidget(m_severalInfo);
        v->addStretch(1);
    }
    stack->addWidget(several);

    buildObjectPage();
    stack->addWidget(m_objectPage);
    buildBandPage();
    stack->addWidget(m_bandPage);
    // Starts on the page view with a default page until the designer shows something.
    showPage(ReportPage());
}

void PropertyPanel::buildObjectPage()
{
    m_objectPage = new QWidget;
    auto *v = new QVBoxLayout(m_objectPage);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(buildPlaceGroup());
    v->addWidget(m_textGroup = buildTextGroup());
    v->addWidget(m_fieldGroup = buildFieldGroup());
    v->addWidget(m_fontGroup = buildFontGroup());
    v->addWidget(m_alignGroup = buildAlignGroup());
    v->addWidget(m_frameGroup = buildFrameGroup());
    v->addWidget(m_formatGroup = buildFormatGroup());
    v->addWidget(m_pictureGroup = buildPictureGroup());
    v->addStretch(1);
}

// Edits are applied to m_object and reported only outside loading. The apply lambdas capture by
// reference, which works because apply runs before editObject returns.
void PropertyPanel::editObject(const char *what, const std::function<void()> &apply)
{
    if (m_loading)
        return;
    apply();
    emitObject(QString::fromLatin1(what));
}

void PropertyPanel::bindLength(QDoubleSpinBox *box, double ReportObject::*member, const char *what)
{
    // The box reports millimetres, and the member stores pixels.
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, member, what](double mm) { editObject(what, [&] { m_object.*member = toPixels(mm); }); });
}

void PropertyPanel::bindFlag(QCheckBox *box, bool ReportObject::*member, const char *what)
{
    connect(box, &QCheckBox::toggled, this,
            [this, member, what](bool on) { editObject(what, [&] { m_object.*member = on; }); });
}

template <typename T>
void PropertyPanel::bindChoice(QComboBox *box, T ReportObject::*member, const char *what)
{
    // The item data holds the enum value as an int, which is cast back to the member's type. Only
    // user picks fire activated.
    connect(box, &QComboBox::activated, this, [this, box, member, what](int) {
        editObject(what, [&] { m_object.*member = T(box->currentData().toInt()); });
    });
}

QGroupBox *PropertyPanel::buildPlaceGroup()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    m_name = new QLineEdit;
    m_left = mmBox();
    m_top = mmBox();
    m_width = mmBox();
    m_height = mmBox();
    m_visible = new QCheckBox(QStringLiteral("可见"));
    grid->addWidget(new QLabel(QStringLiteral("名称")), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("左")), 1, 0);
    grid->addWidget(m_left, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("上")), 1, 2);
    grid->addWidget(m_top, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("宽")), 2, 0);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("高")), 2, 2);
    grid->addWidget(m_height, 2, 3);
    grid->addWidget(m_visible, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        // The trimmed name is compared, so adding spaces alone makes no edit.
        if (m_loading || m_name->text().trimmed() == m_object.name)
            return;
        m_object.name = m_name->text().trimmed();
        emitObject(QStringLiteral("name"));
    });
    bindLength(m_left, &ReportObject::left, "left");
    bindLength(m_top, &ReportObject::top, "top");
    bindLength(m_width, &ReportObject::width, "width");
    bindLength(m_height, &ReportObject::height, "height");
    bindFlag(m_visible, &ReportObject::visible, "visible");
    return group(QStringLiteral("位置和大小（毫米）"), grid);
}

QGroupBox *PropertyPanel::buildTextGroup()
{
    auto *box = new QVBoxLayout;
    box->setSpacing(5);
    m_text = new QPlainTextEdit;
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(70);
    m_text->setMaximumHeight(110);
    m_expressionButton = new QPushButton(QStringLiteral("插入表达式…"));
    m_expressionButton->setToolTip(QStringLiteral("插入数据字段、系统变量或合计"));
    box->addWidget(m_text);
    box->addWidget(m_expressionButton, 0, Qt::AlignLeft);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        QString text = m_text->toPlainText();
        // Example: typing "a", Enter, "b" stores "a\r\nb". showMemoProperties turns it back into
        // "\n" for the editor.
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); // memo lines end the Windows way
        // After the conversion an unchanged text, such as the editor's own reload, makes no edit.
        if (text == m_object.text)
            return;
        m_object.text = text;
        emitObject(QStringLiteral("text"));
    });
    connect(m_expressionButton, &QPushButton::clicked, this, &PropertyPanel::expressionRequested);
    return group(QStringLiteral("文本"), box);
}

// Data field (memo and picture).
QGroupBox *PropertyPanel::buildFieldGroup()
{
    auto *f = form();
    m_dataSet = new QComboBox;
    m_dataField = editableCombo();
    f->addRow(QStringLiteral("数据集"), m_dataSet);
    f->addRow(QStringLiteral("字段"), m_dataField);
    connect(m_dataSet, &QComboBox::activated, this, [this](int) {
        if (m_loading)
            return;
        const QString name = m_dataSet->currentData().toString();
        // Both names are set to the picked item's data. "（无）" gives an empty name.
        m_object.dataSetName = name;
        m_object.dataSet = name;
        // Offers the new set's fields but keeps the typed field text. The object's dataField is
        // not changed here.
        fillFieldList(name);
        emitObject(QStringLiteral("dataSet"));
    });
    onComboText(m_dataField, this, [this](const QString &text) {
        // Field names are stored trimmed, and an unchanged name makes no edit.
        if (m_loading || text.trimmed() == m_object.dataField)
            return;
        m_object.dataField = text.trimmed();
        emitObject(QStringLiteral("dataField"));
    });
    QGroupBox *box = group(QStringLiteral("数据字段"), f);
    box->setToolTip(QStringLiteral("设置了字段时打印该字段的值，不打印文本"));
    return box;
}

QGroupBox *PropertyPanel::buildFontGroup()
{
    auto *f = form();
    m_fontName = editableCombo();
    m_fontName->addItems(kFontNames);
    m_fontSize = editableCombo();
    m_fontSize->addItems(kFontSizes);
    m_fontSize->setMinimumContentsLength(4);
    m_bold = fontToggle(QStringLiteral("B"), QStringLiteral("粗体"), &QFont::setBold);
    m_italic = fontToggle(QStringLiteral("I"), QStringLiteral("斜体"), &QFont::setItalic);
    m_underline = fontToggle(QStringLiteral("U"), QStringLiteral("下划线"), &QFont::setUnderline);
    m_fontColor = new ColorButton(false);
    m_fontColor->setToolTip(QStringLiteral("文字颜色"));
    auto *row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(m_fontSize, 1);
    row->addWidget(m_bold);
    row->addWidget(m_italic);
    row->addWidget(m_underline);
    row->addWidget(m_fontColor);
    f->addRow(QStringLiteral("字体"), m_fontName);
    f->addRow(QStringLiteral("字号"), row);
    connectFontEditors();
    return group(QStringLiteral("字体"), f);
}

// A memo that takes its band's font gets a font of its own with its first font edit.
void PropertyPanel::connectFontEditors()
{
    onComboText(m_fontName, this, [this](const QString &text) {
        if (m_loading || text.trimmed().isEmpty())
            return;
        // Compares against the font the memo shows: the inherited one while it takes its band's
        // font. Picking that same name again therefore does not detach the memo from its band.
        const ReportFont before = m_object.parentFont ? m_inheritedFont : m_object.font;
        if (before.name == text.trimmed())
            return;
        editableFont().name = text.trimmed();
        emitObject(QStringLiteral("fontName"));
    });
    onComboText(m_fontSize, this, [this](const QString &text) {
        bool ok = false;
        const double points = text.trimmed().toDouble(&ok);
        // Non-numeric text and sizes outside 0 to 500 points are ignored.
        if (m_loading || !ok || points <= 0 || points > 500)
            return;
        const ReportFont before = m_object.parentFont ? m_inheritedFont : m_object.font;
        // The size is compared in pixels. Example: the box showing "10" with a font of height -13
        // is no change. A font stored with a non-negative height is rewritten in the negative form
        // even at the same size.
        if (FontHeightFromPoints(points) == -before.pixelSize() && before.height < 0)
            return;
        // editableFont() gives the memo its own copy of the inherited font first, so the other
        // inherited properties carry over.
        editableFont().height = FontHeightFromPoints(points);
        emitObject(QStringLiteral("fontSize"));
    });
    const std::pair<QToolButton *, int> styleBits[] = {
        {m_bold, FontStyle::Bold}, {m_italic, FontStyle::Italic}, {m_underline, FontStyle::Underline}};
    for (const auto &[button, bit] : styleBits) {
        connect(button, &QToolButton::toggled, this, [this, bit](bool on) {
            // editObject drops the toggles raised while loading, so only a user's click can detach
            // an inherited font.
            editObject("fontStyle", [&] {
                ReportFont &font = editableFont();
                // Sets or clears a single bit. Example: Bold|Italic with italic switched off
                // leaves Bold.
                font.style = on ? (font.style | bit) : (font.style & ~bit);
            });
        });
    }
    connect(m_fontColor, &ColorButton::valueChanged, this,
            [this](qint64 color) { editObject("fontColor", [&] { editableFont().color = color; }); });
}

// Alignment, wrapping, stretching.
QGroupBox *PropertyPanel::buildAlignGroup()
{
    auto *f = form();
    m_hAlign = new QComboBox;
    // The item data holds each enum value, read back by bindChoice.
    addChoices(m_hAlign, {{QStringLiteral("左对齐"), int(HAlign::Left)},
                          {QStringLiteral("居中"), int(HAlign::Center)},
                          {QStringLiteral("右对齐"), int(HAlign::Right)},
                          {QStringLiteral("两端对齐"), int(HAlign::Block)}});
    m_vAlign = new QComboBox;
    addChoices(m_vAlign, {{QStringLiteral("顶端"), int(VAlign::Top)},
                          {QStringLiteral("居中"), int(VAlign::Center)},
                          {QStringLiteral("底端"), int(VAlign::Bottom)}});
    m_wordWrap = new QCheckBox(QStringLiteral("自动换行"));
    m_stretch = new QComboBox;
    addChoices(m_stretch, {{QStringLiteral("不伸展"), int(StretchMode::DontStretch)},
                           {QStringLiteral("按文字伸展"), int(StretchMode::ActualHeight)},
                           {QStringLiteral("伸展到区域底部"), int(StretchMode::MaxHeight)}});
    m_stretch->setToolTip(QStringLiteral("所在区域勾选“自动伸展”时生效"));
    f->addRow(QStringLiteral("水平"), m_hAlign);
    f->addRow(QStringLiteral("垂直"), m_vAlign);
    f->addRow(QStringLiteral("伸展"), m_stretch);
    f->addRow(QString(), m_wordWrap);
    bindChoice(m_hAlign, &ReportObject::hAlign, "hAlign");
    bindChoice(m_vAlign, &ReportObject::vAlign, "vAlign");
    bindChoice(m_stretch, &ReportObject::stretchMode, "stretch");
    bindFlag(m_wordWrap, &ReportObject::wordWrap, "wordWrap");
    return group(QStringLiteral("对齐"), f);
}

// Frame, fill, shape.
QGroupBox *PropertyPanel::buildFrameGroup()
{
    auto *f = form();
    m_sidesRow = buildFrameSides();
    m_frameWidth = new QDoubleSpinBox;
    m_frameWidth->setRange(0.1, 20);
    m_frameWidth->setDecimals(1);
    m_frameWidth->setSingleStep(0.5);
    m_frameWidth->setKeyboardTracking(false);
    m_frameStyle = new QComboBox;
    addChoices(m_frameStyle, {{QStringLiteral("实线"), int(FrameStyle::Solid)},
                              {QStringLiteral("虚线"), int(FrameStyle::Dash)},
                              {QStringLiteral("点线"), int(FrameStyle::Dot)},
                              {QStringLiteral("点划线"), int(FrameStyle::DashDot)},
                              {QStringLiteral("双点划线"), int(FrameStyle::DashDotDot)},
                              {QStringLiteral("双线"), int(FrameStyle::Double)}});
    m_frameColor = new ColorButton(false);
    m_frameColor->setToolTip(QStringLiteral("线条颜色"));
    auto *line = new QHBoxLayout;
    line->setSpacing(3);
    line->addWidget(m_frameWidth);
    line->addWidget(m_frameStyle, 1);
    line->addWidget(m_frameColor);
    m_diagonal = new QCheckBox(QStringLiteral("斜线"));
    m_shape = new QComboBox;
    addChoices(m_shape, {{QStringLiteral("矩形"), int(ShapeKind::Rectangle)},
                         {QStringLiteral("圆角矩形"), int(ShapeKind::RoundRectangle)},
                         {QStringLiteral("椭圆"), int(ShapeKind::Ellipse)},
                         {QStringLiteral("三角形"), int(ShapeKind::Triangle)},
                         {QStringLiteral("菱形"), int(ShapeKind::Diamond)},
                         {QStringLiteral("斜线（左下到右上）"), int(ShapeKind::Diagonal1)},
                         {QStringLiteral("斜线（左上到右下）"), int(ShapeKind::Diagonal2)}});
    m_fillColor = new ColorButton(true);
    m_fillColor->setToolTip(QStringLiteral("背景色"));
    m_shapeLabel = new QLabel(QStringLiteral("形状"));
    m_fillLabel = new QLabel(QStringLiteral("背景"));
    f->addRow(m_shapeLabel, m_shape);
    f->addRow(QStringLiteral("边线"), m_sidesRow);
    f->addRow(QStringLiteral("线条"), line);
    f->addRow(QString(), m_diagonal);
    f->addRow(m_fillLabel, m_fillColor);
    connectFrameEditors();
    return group(QStringLiteral("边框和填充"), f);
}

// The four side toggles, then 全部 and 无.
QWidget *PropertyPanel::buildFrameSides()
{
    auto *row = new QWidget;
    auto *sides = new QHBoxLayout(row);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(3);
    // The order of m_sides (left, right, top, bottom) is relied on by frameSideButton() and by the
    // bit table in showFrameProperties().
    const std::pair<int, QString> sideInfo[] = {{FrameSide::Left, QStringLiteral("左")},
                                                {FrameSide::Right, QStringLiteral("右")},
                                                {FrameSide::Top, QStringLiteral("上")},
                                                {FrameSide::Bottom, QStringLiteral("下")}};
    for (int i = 0; i < 4; ++i) {
        const int bit = sideInfo[i].first;
        m_sides[i] = toggle(sideInfo[i].second, sideInfo[i].second + QStringLiteral("边框"));
        sides->addWidget(m_sides[i]);
        connect(m_sides[i], &QToolButton::toggled, this, [this, bit](bool on) {
            editObject("frameSides", [&] {
                // Each toggle changes only its own side's bit, and the others are kept.
                m_object.frame.sides = on ? (m_object.frame.sides | bit) : (m_object.frame.sides & ~bit);
            });
        });
    }
    auto *all = new QToolButton;
    all->setText(QStringLiteral("全部"));
    auto *none = new QToolButton;
    none->setText(QStringLiteral("无"));
    sides->addSpacing(4);
    sides->addWidget(all);
    sides->addWidget(none);
    sides->addStretch(1);
    // These set all bits or none at once through emitObject, which still reports nothing unless an
    // object is shown.
    connect(all, &QToolButton::clicked, this, [this] {
        m_object.frame.sides = FrameSide::All;
        emitObject(QStringLiteral("frameSides"));
    });
    connect(none, &QToolButton::clicked, this, [this] {
        m_object.frame.sides = 0;
        emitObject(QStringLiteral("frameSides"));
    });
    return row;
}

void PropertyPanel::connectFrameEditors()
{
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double width) { editObject("frameWidth", [&] { m_object.frame.width = width; }); });
    connect(m_frameStyle, &QComboBox::activated, this, [this](int) {
        // The style is read from the item data, so the captions can be reordered freely.
        editObject("frameStyle",
                   [this] { m_object.frame.style = FrameStyle(m_frameStyle->currentData().toInt()); });
    });
    connect(m_frameColor, &ColorButton::valueChanged, this,
            [this](qint64 color) { editObject("frameColor", [&] { m_object.frame.color = color; }); });
    connect(m_fillColor, &ColorButton::valueChanged, this,
            [this](qint64 color) { editObject("fill", [&] { m_object.fillColor = color; }); });
    bindFlag(m_diagonal, &ReportObject::diagonal, "diagonal");
    bindChoice(m_shape, &ReportObject::shape, "shape");
}

// Display format: choosing a kind offers its presets and takes the first.
QGroupBox *PropertyPanel::buildFormatGroup()
{
    auto *f = form();
    m_formatKind = new QComboBox;
    addChoices(m_formatKind, {{QStringLiteral("文本（不格式化）"), int(FormatKind::Text)},
                              {QStringLiteral("数字"), int(FormatKind::Numeric)},
                              {QStringLiteral("日期时间"), int(FormatKind::DateTime)},
                              {QStringLiteral("是否"), int(FormatKind::Boolean)}});
    m_format = editableCombo();
    f->addRow(QStringLiteral("类型"), m_formatKind);
    f->addRow(QStringLiteral("格式"), m_format);
    connect(m_formatKind, &QComboBox::activated, this, [this](int) {
        if (m_loading)
            return;
        const auto kind = FormatKind(m_formatKind->currentData().toInt());
        if (kind == m_object.displayFormat.kind)
            return;
        // The kind is stored first because the preset list below depends on it.
        m_object.displayFormat.kind = kind;
        // Guards the refill of the format box so that no format edit is reported in the middle of
        // it.
        m_loading = true;
        fillFormatPresets(kind);
        m_loading = false;
        // A new kind takes its first preset, for example "%2.2n" for numbers. Text kind clears the
        // format.
        m_object.displayFormat.formatStr = kind == FormatKind::Text ? QString() : m_format->itemText(0);
        emitObject(QStringLiteral("format"));
    });
    onComboText(m_format, this, [this](const QString &text) {
        // Format strings are compared untrimmed, unlike names and fields.
        if (m_loading || text == m_object.displayFormat.formatStr)
            return;
        m_object.displayFormat.formatStr = text;
        emitObject(QStringLiteral("format"));
    });
    return group(QStringLiteral("显示格式"), f);
}

QGroupBox *PropertyPanel::buildPictureGroup()
{
    auto *box = new QVBoxLayout;
    m_pictureStretch = new QCheckBox(QStringLiteral("拉伸到对象大小"));
    m_pictureAspect = new QCheckBox(QStringLiteral("保持比例"));
    m_pictureCenter = new QCheckBox(QStringLiteral("居中"));
    box->addWidget(m_pictureStretch);
    box->addWidget(m_pictureAspect);
    box->addWidget(m_pictureCenter);
    bindFlag(m_pictureStretch, &ReportObject::stretchPicture, "stretchPicture");
    bindFlag(m_pictureAspect, &ReportObject::keepAspectRatio, "keepAspectRatio");
    bindFlag(m_pictureCenter, &ReportObject::center, "center");
    return group(QStringLiteral("图片"), box);
}

void PropertyPanel::buildBandPage()
{
    m_bandPage = new QWidget;
    auto *v = new QVBoxLayout(m_bandPage);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(buildBandGroup());
    v->addWidget(m_dataGroup = buildBandDataGroup());
    v->addWidget(m_groupGroup = buildConditionGroup());
    v->addWidget(buildPrintOptionsGroup());
    v->addStretch(1);
}

void PropertyPanel::editBand(const QString &what, const std::function<void()> &apply)
{
    if (m_loading)
        return;
    apply();
    emitBand(what);
}

// Name, height, visibility.
QGroupBox *PropertyPanel::buildBandGroup()
{
    auto *f = form();
    m_bandName = new QLineEdit;
    // Band heights cannot go below zero.
    m_bandHeight = mmBox(0);
    m_bandVisible = new QCheckBox(QStringLiteral("可见"));
    f->addRow(QStringLiteral("名称"), m_bandName);
    f->addRow(QStringLiteral("高度（毫米）"), m_bandHeight);
    f->addRow(QString(), m_bandVisible);
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || m_bandName->text().trimmed() == m_band.name)
            return;
        m_band.name = m_bandName->text().trimmed();
        emitBand(QStringLiteral("name"));
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double mm) { editBand(QStringLiteral("height"), [&] { m_band.height = toPixels(mm); }); });
    connect(m_bandVisible, &QCheckBox::toggled, this,
            [this](bool on) { editBand(QStringLiteral("visible"), [&] { m_band.visible = on; }); });
    return group(QStringLiteral("区域"), f);
}

// The data set of a data band, or how often it prints without one.
QGroupBox *PropertyPanel::buildBandDataGroup()
{
    auto *f = form();
    m_bandDataSet = new QComboBox;
    m_rowCount = new QSpinBox;
    // The row count is used when there is no data set and may be 0 to 100000.
    m_rowCount->setRange(0, 100000);
    m_rowCount->setKeyboardTracking(false);
    m_rowCount->setToolTip(QStringLiteral("没有数据集时打印的次数"));
    f->addRow(QStringLiteral("数据集"), m_bandDataSet);
    f->addRow(QStringLiteral("行数"), m_rowCount);
    connect(m_bandDataSet, &QComboBox::activated, this, [this](int) {
        editBand(QStringLiteral("dataSet"), [this] {
            // "（无）" gives an empty name and clears the data set.
            const QString name = m_bandDataSet->currentData().toString();
            m_band.dataSetName = name;
            m_band.dataSet = name;
        });
    });
    connect(m_rowCount, &QSpinBox::valueChanged, this,
            [this](int rows) { editBand(QStringLiteral("rowCount"), [&] { m_band.rowCount = rows; }); });
    return group(QStringLiteral("数据"), f);
}

// The condition of a group header, typed or picked.
QGroupBox *PropertyPanel::buildConditionGroup()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(3);
    m_condition = new QLineEdit;
    m_condition->setPlaceholderText(QStringLiteral("例如 <dbs.\"商品类别\">"));
    auto *pick = new QToolButton;
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(QStringLiteral("选择分组条件"));
    pick->setObjectName(QStringLiteral("conditionPicker"));
    row->addWidget(m_condition, 1);
    row->addWidget(pick);
    auto *f = form();
    f->addRow(QStringLiteral("条件"), row);
    connect(m_condition, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || m_condition->text() == m_band.condition)
            return;
        m_band.condition = m_condition->text();
        emitBand(QStringLiteral("condition"));
    });
    connect(pick, &QToolButton::clicked, this, &PropertyPanel::conditionRequested);
    return group(QStringLiteral("分组"), f);
}

QGroupBox *PropertyPanel::buildPrintOptionsGroup()
{
    auto *box = new QVBoxLayout;
    box->setSpacing(3);
    // Each option's object name doubles as the tag in bandEdited and as the key that
    // bandOptionBox() looks up.
    auto option = [this, box](const QString &name, const QString &text, const QString &tip,
                              bool ReportBand::*member) {
        auto *check = new QCheckBox(text);
        check->setObjectName(name);
        check->setToolTip(tip);
        box->addWidget(check);
        connect(check, &QCheckBox::toggled, this,
                [this, member, name](bool on) { editBand(name, [&] { m_band.*member = on; }); });
        return check;
    };
    m_bandStretched = option(QStringLiteral("stretched"), QStringLiteral("自动伸展"),
                             QStringLiteral("区域随伸展的文本变高"), &ReportBand::stretched);
    m_startNewPage = option(QStringLiteral("startNewPage"), QStringLiteral("从新页开始"),
                            QStringLiteral("打印此区域前换页"), &ReportBand::startNewPage);
    m_printOnFirst = option(QStringLiteral("printOnFirstPage"), QStringLiteral("在第一页打印"), {},
                            &ReportBand::printOnFirstPage);
    m_printOnLast = option(QStringLiteral("printOnLastPage"), QStringLiteral("在最后一页打印"), {},
                           &ReportBand::printOnLastPage);
    m_reprint = option(QStringLiteral("reprintOnNewPage"), QStringLiteral("每页重复打印"),
                       QStringLiteral("换页后在新页上再打印一次"), &ReportBand::reprintOnNewPage);
    m_printAtBottom = option(QStringLiteral("printAtBottom"), QStringLiteral("打印在页面底部"), {},
                             &ReportBand::printAtBottom);
    return group(QStringLiteral("打印选项"), box);
}

QToolButton *PropertyPanel::frameSideButton(int side) const
{
    // Maps a single FrameSide bit to its toggle. Combined or unknown values give null.
    switch (side) {
    case FrameSide::Left:
        return m_sides[0];
    case FrameSide::Right:
        return m_sides[1];
    case FrameSide::Top:
        return m_sides[2];
    case FrameSide::Bottom:
        return m_sides[3];
    default:
        return nullptr;
    }
}

QCheckBox *PropertyPanel::bandOptionBox(const QString &option) const
{
    // Looks up the check box by the object name given in buildPrintOptionsGroup(). An unknown name
    // gives null.
    return m_bandPage->findChild<QCheckBox *>(option);
}

void PropertyPanel::setContext(const PanelContext &context)
{
    // Stored only. The data set names and the field lookup take effect at the next showObject() or
    // showBand().
    m_context = context;
}

void PropertyPanel::showPage(const ReportPage &page)
{
    // Showing the page makes emitObject and emitBand drop any later edit until an object or band
    // is shown again.
    m_showing = Showing::Page;
    m_title->setText(QStringLiteral("页面"));
    const QString orientation =
        page.orientation == PageOrientation::Landscape ? QStringLiteral("横向") : QStringLiteral("纵向");
    m_pageInfo->setText(
        QStringLiteral("纸张 %1 × %2 毫米，%3\n页边距 左 %4 右 %5 上 %6 下 %7 毫米\n区域 %8 个")
            .arg(page.paperWidth, 0, 'g', 6)
            .arg(page.paperHeight, 0, 'g', 6)
            .arg(orientation)
            .arg(page.leftMargin, 0, 'g', 6)
            .arg(page.rightMargin, 0, 'g', 6)
            .arg(page.topMargin, 0, 'g', 6)
            .arg(page.bottomMargin, 0, 'g', 6)
            .arg(page.bands.size()));
    findChild<QStackedWidget *>(QStringLiteral("panelStack"))->setCurrentIndex(0);
}

void PropertyPanel::showSeveral(int count)
{
    m_showing = Showing::Several;
    m_title->setText(QStringLiteral("多个对象"));
    m_severalInfo->setText(QStringLiteral("已选择 %1 个对象。可以一起拖动、用方向键移动或删除。").arg(count));
    findChild<QStackedWidget *>(QStringLiteral("panelStack"))->setCurrentIndex(1);
}

void PropertyPanel::showObject(const ReportObject &object, const ReportFont &inheritedFont)
{
    // The same object is recognised by name. When it is shown again (for example after its own
    // edit comes back) the memo text and field list are not reset.
    const bool sameObject = m_showing == Showing::Object && m_object.name == object.name;
    m_showing = Showing::Object;
    m_object = object;
    m_inheritedFont = inheritedFont;
    // Every setter below raises widget signals. With m_loading set, editObject and the handlers
    // ignore them.
    m_loading = true;
    m_title->setText(QStringLiteral("%1  %2").arg(objectKindCaption(object.kind), object.name));

    const bool memo = object.kind == ObjectKind::Memo;
    const bool picture = object.kind == ObjectKind::Picture;
    const bool known = object.kind != ObjectKind::Other;

    setLine(m_name, object.name);
    setSpin(m_left, toMm(object.left));
    setSpin(m_top, toMm(object.top));
    setSpin(m_width, toMm(object.width));
    setSpin(m_height, toMm(object.height));
    m_visible->setChecked(object.visible);
    // Objects of unknown kinds are shown but cannot be moved, resized, renamed or hidden here.
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_left),
                       static_cast<QWidget *>(m_top), static_cast<QWidget *>(m_width),
                       static_cast<QWidget *>(m_height), static_cast<QWidget *>(m_visible)})
        w->setEnabled(known);

    m_textGroup->setVisible(memo);
    m_fontGroup->setVisible(memo);
    m_alignGroup->setVisible(memo);
    m_formatGroup->setVisible(memo);
    // Only memos and pictures have a data field. Memos alone have text, font, alignment and
    // format.
    m_fieldGroup->setVisible(memo || picture);
    m_pictureGroup->setVisible(picture);
    m_frameGroup->setVisible(known);

    if (memo)
        showMemoProperties(object, sameObject);
    if (memo || picture) {
        setNames(m_dataSet, m_context.dataSetNames, object.dataSetName);
        // The field list is rebuilt only for another object or a changed data set, so a field list
        // open in the box is not disturbed by the echo of an edit.
        if (!sameObject || m_fieldListOf != object.dataSetName)
            fillFieldList(object.dataSetName);
        setEditText(m_dataField, object.dataField);
    }
    if (picture) {
        m_pictureStretch->setChecked(object.stretchPicture);
        m_pictureAspect->setChecked(object.keepAspectRatio);
        m_pictureCenter->setChecked(object.center);
    }
    if (known)
        showFrameProperties(object);
    // Loading ends before the page switch, and editors become live again.
    m_loading = false;
    findChild<QStackedWidget *>(QStringLiteral("panelStack"))->setCurrentIndex(2);
}

void PropertyPanel::showMemoProperties(const ReportObject &object, bool sameObject)
{
    // The editor shows plain "\n" line ends. Edits are converted back to "\r\n".
    const QString shown = QString(object.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Rewriting an unchanged text would move the caret while the user types, so it is reset only
    // for another object or different text.
    if (m_text->toPlainText() != shown || !sameObject)
        m_text->setPlainText(shown);
    // A memo that takes its band's font shows that font, given as inheritedFont.
    const ReportFont &font = object.parentFont ? m_inheritedFont : object.font;
    setEditText(m_fontName, font.name);
    bool ok = false;
    const double shownPoints = m_fontSize->currentText().toDouble(&ok);
    // The typed size is kept when it already gives the same pixel size, so "10.5" is not
    // rewritten. Example: "10" against pixel size 13 stays, while "12" against 13 becomes "10".
    if (!ok || FontHeightFromPoints(shownPoints) != -font.pixelSize())
        m_fontSize->setCurrentText(FontPointsText(font.height));
    m_bold->setChecked(font.style & FontStyle::Bold);
    m_italic->setChecked(font.style & FontStyle::Italic);
    m_underline->setChecked(font.style & FontStyle::Underline);
    m_fontColor->setValue(font.color);
    setCombo(m_hAlign, int(object.hAlign));
    setCombo(m_vAlign, int(object.vAlign));
    setCombo(m_stretch, int(object.stretchMode));
    m_wordWrap->setChecked(object.wordWrap);
    setCombo(m_formatKind, int(object.displayFormat.kind));
    // The presets follow the shown kind. The format text is then set on its own, since the refill
    // keeps the old text.
    fillFormatPresets(object.displayFormat.kind);
    setEditText(m_format, object.displayFormat.formatStr);
}

// A line shows its colour, width and style and whether it is diagonal; a shape its kind; memos and
// pictures their sides. All but lines have a fill.
void PropertyPanel::showFrameProperties(const ReportObject &object)
{
    const bool line = object.kind == ObjectKind::Line;
    const bool shape = object.kind == ObjectKind::Shape;
    m_sidesRow->setVisible(object.kind == ObjectKind::Memo || object.kind == ObjectKind::Picture);
    for (int i = 0; i < 4; ++i) {
        static const int bits[] = {FrameSide::Left, FrameSide::Right, FrameSide::Top, FrameSide::Bottom};
        // The bit order matches the order of m_sides from buildFrameSides().
        m_sides[i]->setChecked(object.frame.sides & bits[i]);
    }
    setSpin(m_frameWidth, object.frame.width);
    setCombo(m_frameStyle, int(object.frame.style));
    m_frameColor->setValue(object.frame.color);
    m_diagonal->setVisible(line);
    m_diagonal->setChecked(object.diagonal);
    m_shape->setVisible(shape);
    m_shapeLabel->setVisible(shape);
    setCombo(m_shape, int(object.shape));
    m_fillColor->setVisible(!line);
    m_fillLabel->setVisible(!line);
    m_fillColor->setValue(object.fillColor);
    // For a line the group only edits the line itself, and its title says so.
    m_frameGroup->setTitle(line ? QStringLiteral("线条") : QStringLiteral("边框和填充"));
}

void PropertyPanel::showBand(const ReportBand &band)
{
    m_showing = Showing::Band;
    m_band = band;
    m_loading = true;
    m_title->setText(QStringLiteral("%1  %2").arg(BandKindCaption(band.kind), band.name));
    const bool known = band.kind != BandKind::Other;
    setLine(m_bandName, band.name);
    // Unknown bands are written back unchanged, so name, height and visibility are locked for
    // them.
    m_bandName->setEnabled(known); // bands kept as written elsewhere are written back unchanged
    setSpin(m_bandHeight, toMm(band.height));
    m_bandHeight->setEnabled(known);
    m_bandVisible->setChecked(band.visible);
    m_bandVisible->setEnabled(known);

    // The data set and row count apply only to data bands.
    m_dataGroup->setVisible(band.isDataBand());
    if (band.isDataBand()) {
        setNames(m_bandDataSet, m_context.dataSetNames, band.dataSetName);
        m_rowCount->setValue(band.rowCount);
        // The row count is editable only while the band has no data set. This is re-evaluated each
        // time the band is shown.
        m_rowCount->setEnabled(band.dataSetName.isEmpty());
    }
    m_groupGroup->setVisible(band.kind == BandKind::GroupHeader);
    // The condition is loaded for every band, though it is visible only for group headers.
    setLine(m_condition, band.condition);

    // Each print option is shown only for the band kinds it applies to. The checked states are
    // loaded even when hidden.
    const bool pageBand = band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter;
    m_bandStretched->setVisible(known);
    m_bandStretched->setChecked(band.stretched);
    m_startNewPage->setVisible(known && !pageBand);
    m_startNewPage->setChecked(band.startNewPage);
    m_printOnFirst->setVisible(pageBand);
    m_printOnFirst->setChecked(band.printOnFirstPage);
    m_printOnLast->setVisible(band.kind == BandKind::PageFooter);
    m_printOnLast->setChecked(band.printOnLastPage);
    m_reprint->setVisible(band.kind == BandKind::Header || band.kind == BandKind::GroupHeader);
    m_reprint->setChecked(band.reprintOnNewPage);
    m_printAtBottom->setVisible(band.kind == BandKind::ReportSummary);
    m_printAtBottom->setChecked(band.printAtBottom);
    m_loading = false;
    findChild<QStackedWidget *>(QStringLiteral("panelStack"))->setCurrentIndex(3);
}

void PropertyPanel::insertIntoText(const QString &expression)
{
    // Expressions go only into a memo being shown. Otherwise the call does nothing.
    if (m_showing != Showing::Object || m_object.kind != ObjectKind::Memo)
        return;
    // Inserting fires textChanged, which stores the new text and emits a "text" edit.
    m_text->insertPlainText(expression);
    m_text->setFocus();
}

void PropertyPanel::setCondition(const QString &expression)
{
    if (m_showing != Showing::Band)
        return;
    // setText does not fire editingFinished, so a changed condition is reported here directly.
    m_condition->setText(expression);
    if (m_band.condition != expression) {
        m_band.condition = expression;
        emitBand(QStringLiteral("condition"));
    }
}

void PropertyPanel::emitObject(const QString &what)
{
    // Edits are dropped while loading and when the panel shows something else, so an edit never
    // reports the wrong kind of item.
    if (!m_loading && m_showing == Showing::Object)
        emit objectEdited(m_object, what);
}

void PropertyPanel::emitBand(const QString &what)
{
    if (!m_loading && m_showing == Showing::Band)
        emit bandEdited(m_band, what);
}

ReportFont &PropertyPanel::editableFont()
{
    // The first font edit copies the inherited font into the memo and clears parentFont. Later
    // edits change that own font. The returned reference points into m_object.
    if (m_object.parentFont) {
        m_object.font = m_inheritedFont;
        m_object.parentFont = false;
    }
    return m_object.font;
}

void PropertyPanel::fillFieldList(const QString &dataSet)
{
    const QString current = m_dataField->currentText();
    // The previous m_loading is restored rather than cleared, so this works both during
    // showObject() and from a user's data set pick.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_fieldListOf = dataSet;
    m_dataField->clear();
    // With no lookup, or an empty data set, the list stays empty. The typed field text is put back
    // either way.
    if (m_context.fieldsOf && !dataSet.isEmpty())
        m_dataField->addItems(m_context.fieldsOf(dataSet));
    m_dataField->setCurrentText(current);
    m_loading = wasLoading;
}

void PropertyPanel::fillFormatPresets(FormatKind kind)
{
    QStringList presets;
    switch (kind) {
    case FormatKind::Text:
        break;
    case FormatKind::Numeric:
        presets = {QStringLiteral("%2.2n"), QStringLiteral("%2.2f"),    QStringLiteral("%m"),
                   QStringLiteral("%d"),    QStringLiteral("#,##0.00"), QStringLiteral("0.00"),
                   QStringLiteral("%g")};
        break;
    case FormatKind::DateTime:
        presets = {QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd hh:nn:ss"),
                   QStringLiteral("yyyy年m月d日"), QStringLiteral("hh:nn:ss")};
        break;
    case FormatKind::Boolean:
        presets = {QStringLiteral("否,是"), QStringLiteral("假,真")};
        break;
    }
    // The typed format survives the refill. Text kind leaves the box disabled.
    const QString current = m_format->currentText();
    m_format->clear();
    m_format->addItems(presets);
    m_format->setCurrentText(current);
    m_format->setEnabled(kind != FormatKind::Text);
}

} // namespace quorlin
