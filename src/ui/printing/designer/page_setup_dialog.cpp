/*
 * Edits a report page's paper, orientation and margins in millimetres, starting from a copy of the
 * given page. The constructor fills the widgets from the page before it connects any signals, so
 * loading never resizes or swaps anything. After that, picking a named paper fills in its size,
 * switching orientation swaps width and height, and every size or margin change re-runs the margin
 * check. The set* methods act like user choices and go through the same handlers. chosenPage()
 * copies the widget values back onto the stored page, and accept() closes only while the margins
 * leave printable room.
 */
#include "page_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Item data of the "custom" entry in the paper list. It is matched against the paper codes stored
// on pages, so no entry in kPapers may use it.
constexpr int CustomPaper = 256;

struct Paper
{
    int code;
    const char *name;
    // Sizes are kept in portrait. For landscape the code takes height as the width and width as
    // the height.
    double width; // millimetres, portrait
    double height;
};

const Paper kPapers[] = {
    {9, "A4（210×297 毫米）", 210, 297},         {8, "A3（297×420 毫米）", 297, 420},
    {11, "A5（148×210 毫米）", 148, 210},        {13, "B5（182×257 毫米）", 182, 257},
    {1, "Letter（216×279 毫米）", 215.9, 279.4}, {5, "Legal（216×356 毫米）", 215.9, 355.6},
};

// Linear search of the table. It returns null for CustomPaper and for any code the table does not
// list, and callers treat null as "no fixed size".
const Paper *paperOf(int code)
{
    for (const Paper &p : kPapers) {
        if (p.code == code)
            return &p;
    }
    return nullptr;
}

// Shared setup for the size and margin boxes: one decimal and a millimetre suffix, with the range
// chosen by the caller.
QDoubleSpinBox *millimetres(double minimum, double maximum)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const ReportPage &page, QWidget *parent) : QDialog(parent), m_page(page)
{
    setWindowTitle(QStringLiteral("页面设置"));

    m_paper = new QComboBox;
    for (const Paper &p : kPapers)
        m_paper->addItem(QString::fromUtf8(p.name), p.code);
    m_paper->addItem(QStringLiteral("自定义"), CustomPaper);
    // Paper sides may be 10 to 5000 mm and each margin 0 to 1000 mm. Whether the margins fit the
    // paper is checked only by isValid().
    m_width = millimetres(10, 5000);
    m_height = millimetres(10, 5000);
    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    m_left = millimetres(0, 1000);
    m_top = millimetres(0, 1000);
    m_right = millimetres(0, 1000);
    m_bottom = millimetres(0, 1000);
    m_problem = new QLabel;
    // Stays empty and hidden until validate() finds a problem.
    m_problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_problem->setWordWrap(true);

    auto *paperForm = new QFormLayout;
    paperForm->addRow(QStringLiteral("纸张"), m_paper);
    paperForm->addRow(QStringLiteral("宽度"), m_width);
    paperForm->addRow(QStringLiteral("高度"), m_height);
    auto *orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch(1);
    paperForm->addRow(QStringLiteral("方向"), orientationRow);
    auto *paperBox = new QGroupBox(QStringLiteral("纸张"));
    paperBox->setLayout(paperForm);

    auto *marginGrid = new QGridLayout;
    marginGrid->addWidget(new QLabel(QStringLiteral("左")), 0, 0);
    marginGrid->addWidget(m_left, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("右")), 0, 2);
    marginGrid->addWidget(m_right, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("上")), 1, 0);
    marginGrid->addWidget(m_top, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("下")), 1, 2);
    marginGrid->addWidget(m_bottom, 1, 3);
    auto *marginBox = new QGroupBox(QStringLiteral("页边距"));
    marginBox->setLayout(marginGrid);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Routed to the overridden accept(), so OK does nothing while the margins leave no room.
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    // Show the page as it is.
    int index = m_paper->findData(page.paperSize);
    const Paper *known = paperOf(page.paperSize);
    if (known) {
        const double w = page.orientation == PageOrientation::Landscape ? known->height : known->width;
        const double h = page.orientation == PageOrientation::Landscape ? known->width : known->height;
        // The 0.6 mm tolerance absorbs rounding. A Letter page stored as 216 × 279 still shows as
        // Letter (215.9 is 0.1 away), while a code whose stored size differs by more is shown as
        // custom.
        if (qAbs(w - page.paperWidth) > 0.6 || qAbs(h - page.paperHeight) > 0.6)
            index = -1; // the code does not match the stored size: show it as custom
    }
    m_paper->setCurrentIndex(index < 0 ? m_paper->findData(CustomPaper) : index);
    // The stored size is shown as it is, even for a named paper, so opening and accepting the
    // dialog leaves the size unchanged.
    m_width->setValue(page.paperWidth);
    m_height->setValue(page.paperHeight);
    (page.orientation == PageOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
    m_left->setValue(page.leftMargin);
    m_top->setValue(page.topMargin);
    m_right->setValue(page.rightMargin);
    m_bottom->setValue(page.bottomMargin);
    // Only the custom entry lets the user type a size. Named papers take theirs from the table.
    const bool custom = m_paper->currentData().toInt() == CustomPaper;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);

    // activated fires only on a user's pick. setPaper() changes the index in code and therefore
    // calls paperChosen() itself.
    connect(m_paper, &QComboBox::activated, this, [this](int) { paperChosen(); });
    // toggled also fires for the radio button that turns off. Reacting only to the one that turns
    // on makes the size swap happen once per change.
    connect(m_portrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationChosen(PageOrientation::Portrait);
    });
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationChosen(PageOrientation::Landscape);
    });
    for (QDoubleSpinBox *box : {m_width, m_height, m_left, m_top, m_right, m_bottom})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { validate(); });
    // Sets the warning to match the values just loaded.
    validate();
}

void PageSetupDialog::paperChosen()
{
    const int code = m_paper->currentData().toInt();
    const bool custom = code == CustomPaper;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    // A named paper fills in its size for the current orientation (A4 in landscape gives 297 ×
    // 210). Custom keeps whatever numbers are shown.
    if (const Paper *p = paperOf(code)) {
        const bool landscape = m_landscape->isChecked();
        m_width->setValue(landscape ? p->height : p->width);
        m_height->setValue(landscape ? p->width : p->height);
    }
}

void PageSetupDialog::orientationChosen(PageOrientation orientation)
{
    const bool landscape = orientation == PageOrientation::Landscape;
    const double w = m_width->value();
    const double h = m_height->value();
    // Stored sizes are oriented: the longer side goes across in landscape.
    if ((landscape && w < h) || (!landscape && w > h)) {
        m_width->setValue(h);
        m_height->setValue(w);
    }
}

void PageSetupDialog::setPaper(int paperSize)
{
    const int index = m_paper->findData(paperSize);
    // Codes missing from the list are ignored, and the current choice stays.
    if (index < 0)
        return;
    m_paper->setCurrentIndex(index);
    paperChosen();
}

void PageSetupDialog::setOrientation(PageOrientation orientation)
{
    (orientation == PageOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
}

void PageSetupDialog::setCustomSize(double widthMm, double heightMm)
{
    // Choosing custom first enables the size boxes. The values are then set, and each setValue
    // re-runs validate().
    setPaper(CustomPaper);
    m_width->setValue(widthMm);
    m_height->setValue(heightMm);
}

void PageSetupDialog::setMargins(double left, double top, double right, double bottom)
{
    m_left->setValue(left);
    m_top->setValue(top);
    m_right->setValue(right);
    m_bottom->setValue(bottom);
}

ReportPage PageSetupDialog::chosenPage() const
{
    // Starting from the stored page keeps its bands and any fields this dialog does not edit.
    ReportPage page = m_page;
    page.paperSize = m_paper->currentData().toInt();
    page.paperWidth = m_width->value();
    page.paperHeight = m_height->value();
    page.orientation = m_landscape->isChecked() ? PageOrientation::Landscape : PageOrientation::Portrait;
    page.leftMargin = m_left->value();
    page.topMargin = m_top->value();
    page.rightMargin = m_right->value();
    page.bottomMargin = m_bottom->value();
    return page;
}

bool PageSetupDialog::isValid() const
{
    // The margins must leave more than 1 mm on each axis. Example: on 210 mm wide paper, left 100
    // plus right 109 makes 209, which is not below 209, so the page is invalid.
    return m_left->value() + m_right->value() < m_width->value() - 1 &&
           m_top->value() + m_bottom->value() < m_height->value() - 1;
}

void PageSetupDialog::validate()
{
    m_problem->setText(isValid() ? QString() : QStringLiteral("页边距太大，纸张上没有可打印的地方。"));
    m_problem->setVisible(!isValid());
}

void PageSetupDialog::accept()
{
    // Re-checks before closing, so the warning also shows when OK is pressed with bad margins.
    validate();
    if (isValid())
        QDialog::accept();
}

} // namespace quorlin
