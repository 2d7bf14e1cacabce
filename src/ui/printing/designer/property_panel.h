#pragma once

#include "printing/report_model.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace quorlin {

class ColorButton;

// What the panel offers in its data set and field lists.
struct PanelContext
{
    QStringList dataSetNames; // bound ones first, then those the template lists
    std::function<QStringList(const QString &)>
        fieldsOf; // names a data set's fields go by (empty when unbound)
};

// The property panel beside the page: edits the selected object (position, text, font, alignment,
// frame, fill, display format, ...) or the selected band (name, height, data set, condition, print
// options). Every change is reported at once with the edited copy; the designer records it.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget *parent = nullptr);

    enum class Showing { Page, Several, Band, Object };
    Showing showing() const { return m_showing; }

    void setContext(const PanelContext &context);
    void showPage(const ReportPage &page);
    void showSeveral(int count);
    void showBand(const ReportBand &band);
    // `inheritedFont` is the band's font, used while the memo takes its band's font.
    void showObject(const ReportObject &object, const ReportFont &inheritedFont);

    // Puts an expression into the memo text at the cursor, or into the group condition.
    void insertIntoText(const QString &expression);
    void setCondition(const QString &expression);

    // The editors, for tests and for the designer's focus handling.
    QLineEdit *nameEdit() const { return m_name; }
    QDoubleSpinBox *leftBox() const { return m_left; }
    QDoubleSpinBox *topBox() const { return m_top; }
    QDoubleSpinBox *widthBox() const { return m_width; }
    QDoubleSpinBox *heightBox() const { return m_height; }
    QPlainTextEdit *textEdit() const { return m_text; }
    QPushButton *expressionButton() const { return m_expressionButton; }
    QComboBox *dataSetBox() const { return m_dataSet; }
    QComboBox *dataFieldBox() const { return m_dataField; }
    QComboBox *fontNameBox() const { return m_fontName; }
    QComboBox *fontSizeBox() const { return m_fontSize; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }
    ColorButton *fontColorButton() const { return m_fontColor; }
    QComboBox *hAlignBox() const { return m_hAlign; }
    QComboBox *vAlignBox() const { return m_vAlign; }
    QCheckBox *wordWrapBox() const { return m_wordWrap; }
    QComboBox *stretchBox() const { return m_stretch; }
    QToolButton *frameSideButton(int side) const; // FrameSide bit
    QDoubleSpinBox *frameWidthBox() const { return m_frameWidth; }
    QComboBox *frameStyleBox() const { return m_frameStyle; }
    ColorButton *frameColorButton() const { return m_frameColor; }
    ColorButton *fillColorButton() const { return m_fillColor; }
    QComboBox *formatKindBox() const { return m_formatKind; }
    QComboBox *formatBox() const { return m_format; }
    QComboBox *shapeBox() const { return m_shape; }
    QCheckBox *diagonalBox() const { return m_diagonal; }
    QDoubleSpinBox *bandHeightBox() const { return m_bandHeight; }
    QComboBox *bandDataSetBox() const { return m_bandDataSet; }
    QSpinBox *rowCountBox() const { return m_rowCount; }
    QLineEdit *conditionEdit() const { return m_condition; }
    QCheckBox *bandOptionBox(const QString &option) const; // "stretched", "startNewPage", ...

signals:
    void objectEdited(const ReportObject &object, const QString &what);
    void bandEdited(const ReportBand &band, const QString &what);
    void expressionRequested();
    void conditionRequested();
    void pageSetupRequested();

private:
    // The object page, one group of editors at a time.
    void buildObjectPage();
    QGroupBox *buildPlaceGroup();
    QGroupBox *buildTextGroup();
    QGroupBox *buildFieldGroup();
    QGroupBox *buildFontGroup();
    void connectFontEditors();
    QGroupBox *buildAlignGroup();
    QGroupBox *buildFrameGroup();
    QWidget *buildFrameSides();
    void connectFrameEditors();
    QGroupBox *buildFormatGroup();
    QGroupBox *buildPictureGroup();
    // The band page.
    void buildBandPage();
    QGroupBox *buildBandGroup();
    QGroupBox *buildBandDataGroup();
    QGroupBox *buildConditionGroup();
    QGroupBox *buildPrintOptionsGroup();

    // Applies an editor's change to the edited object or band and reports it as `what`; nothing while
    // the panel fills its editors.
    void editObject(const char *what, const std::function<void()> &apply);
    void editBand(const QString &what, const std::function<void()> &apply);
    // Editors bound to one member of the object: a length shown in millimetres, a flag, a choice.
    void bindLength(QDoubleSpinBox *box, double ReportObject::*member, const char *what);
    void bindFlag(QCheckBox *box, bool ReportObject::*member, const char *what);
    template <typename T> void bindChoice(QComboBox *box, T ReportObject::*member, const char *what);

    void showMemoProperties(const ReportObject &object, bool sameObject);
    void showFrameProperties(const ReportObject &object);
    void emitObject(const QString &what);
    void emitBand(const QString &what);
    ReportFont &editableFont();
    void fillFieldList(const QString &dataSet);
    void fillFormatPresets(FormatKind kind);

    Showing m_showing = Showing::Page;
    bool m_loading = false;
    PanelContext m_context;
    ReportObject m_object;
    ReportFont m_inheritedFont;
    ReportBand m_band;
    QString m_fieldListOf; // the data set whose fields the field list shows

    QLabel *m_title = nullptr;
    QWidget *m_pagePage = nullptr;
    QLabel *m_pageInfo = nullptr;
    QLabel *m_severalInfo = nullptr;
    QWidget *m_objectPage = nullptr;
    QWidget *m_bandPage = nullptr;

    // Object editors
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QCheckBox *m_visible = nullptr;
    QGroupBox *m_textGroup = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_expressionButton = nullptr;
    QGroupBox *m_fieldGroup = nullptr;
    QComboBox *m_dataSet = nullptr;
    QComboBox *m_dataField = nullptr;
    QGroupBox *m_fontGroup = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    ColorButton *m_fontColor = nullptr;
    QGroupBox *m_alignGroup = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QCheckBox *m_wordWrap = nullptr;
    QComboBox *m_stretch = nullptr;
    QGroupBox *m_frameGroup = nullptr;
    QWidget *m_sidesRow = nullptr;
    QToolButton *m_sides[4] = {};
    QDoubleSpinBox *m_frameWidth = nullptr;
    QComboBox *m_frameStyle = nullptr;
    ColorButton *m_frameColor = nullptr;
    QLabel *m_fillLabel = nullptr;
    ColorButton *m_fillColor = nullptr;
    QCheckBox *m_diagonal = nullptr;
    QLabel *m_shapeLabel = nullptr;
    QComboBox *m_shape = nullptr;
    QGroupBox *m_formatGroup = nullptr;
    QComboBox *m_formatKind = nullptr;
    QComboBox *m_format = nullptr;
    QGroupBox *m_pictureGroup = nullptr;
    QCheckBox *m_pictureStretch = nullptr;
    QCheckBox *m_pictureAspect = nullptr;
    QCheckBox *m_pictureCenter = nullptr;

    // Band editors
    QLineEdit *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QGroupBox *m_dataGroup = nullptr;
    QComboBox *m_bandDataSet = nullptr;
    QSpinBox *m_rowCount = nullptr;
    QGroupBox *m_groupGroup = nullptr;
    QLineEdit *m_condition = nullptr;
    QCheckBox *m_bandStretched = nullptr;
    QCheckBox *m_startNewPage = nullptr;
    QCheckBox *m_printOnFirst = nullptr;
    QCheckBox *m_printOnLast = nullptr;
    QCheckBox *m_reprint = nullptr;
    QCheckBox *m_printAtBottom = nullptr;
    QCheckBox *m_bandVisible = nullptr;
};

// Font sizes: the template keeps minus the pixel height at 96 dpi, the panel shows points.
QString FontPointsText(int height);
int FontHeightFromPoints(double points);

} // namespace quorlin
