#pragma once

#include "base/base_window.h"
#include "basic/products.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quorlin {

class Interaction;
class ProductPictureBox;

// "商品信息": adds, edits or shows one product. Opened modally by the product list (New and Edit) and
// by the bill line dialogs (PurchaseEdit: only "保存并关闭"; SaleView: nothing can be saved).
//
// A save that fails is reported ("商品保存失败：" and the reason) and the dialog stays open with
// everything typed, so nothing is lost without the user knowing.
class TFProductInfo : public TFbaseDialog
{
    Q_OBJECT
public:
    TFProductInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFProductInfo() override;

    // Set before the dialog is shown.
    void setMode(ProductDialogMode mode);
    ProductDialogMode mode() const { return m_mode; }
    // The product edited in every mode but New.
    void setProductId(const QString &productId);
    // A new product starts filed in this category (the one selected in the list's tree), and so does
    // the next one after "保存并新增". Set before the dialog is shown.
    void startInCategory(int sortId, const QString &caption);
    QString productId() const { return m_productId; }

    // Every product saved while the dialog was open, in order (the list refreshes and goes to the last).
    QStringList savedProductIds() const { return m_savedIds; }

    // The fields the dialog edits (the PRODUCT columns) with their editors and labels.
    static QStringList editedFields();
    QWidget *editor(const QString &field) const;
    QLabel *label(const QString &field) const;
    // The product as the editors hold it now.
    ProductRecord record() const;

    QPushButton *saveCloseButton() const { return m_saveClose; }
    QPushButton *saveNewButton() const { return m_saveNew; }
    QToolButton *saveSimilarButton() const { return m_saveSimilar; }
    QPushButton *closeButton() const { return m_close; }
    QAbstractButton *numberButton() const { return m_numberButton; }
    QAbstractButton *sortButton() const { return m_sortButton; }
    // actLoad, actOutput, actClear, actPreview, actStretch, actSetSimilar.
    QAction *action(const QString &name) const;

    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    bool isPictureStretched() const;
    bool categoriesChanged() const { return m_categoriesChanged; }

signals:
    void productSaved(const QString &productId);

public slots:
    // What happens when the dialog is shown: labels, hidden fields, the product loaded or a new one.
    void prepare();
    // Leaving the name and number editors.
    void checkName();
    void checkNumber();
    // The button beside the number editor.
    void proposeNumber();
    // The category editor's button: the category chooser.
    void chooseCategories();
    // "保存并关闭", "保存并新增", "保存并新增类似". False when nothing was saved.
    bool saveAndClose();
    bool saveAndNew();
    bool saveAndNewSimilar();
    // "设置类似内容": which fields "保存并新增类似" keeps.
    void setSimilarFields();

    void loadPicture();
    void exportPicture();
    void clearPicture();
    void previewPicture();
    void toggleStretch();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The parts of the dialog, built by the constructor in this order.
    void createEditors();
    void fillPickLists();
    QGroupBox *buildFieldGrid();
    QGroupBox *buildPicturePanel();
    QHBoxLayout *buildButtonRow();
    void layOutDialog(QGroupBox *details, QGroupBox *picture, QHBoxLayout *buttons);
    void connectEditorsAndButtons();

    enum class SaveButton { Close = 1, New = 2, Similar = 3 };
    bool save(SaveButton button);
    void applyModeButtons();
    void applyStartCategory();
    void applyLabelsAndHiddenFields();
    void fill(const ProductRecord &record);
    void clearFields();
    void setPicture(const QImage &image, const QByteArray &jpeg);

    Interaction &m_ui;
    ProductDialogMode m_mode = ProductDialogMode::New;
    QString m_productId;
    QStringList m_savedIds;
    QString m_loadedName;
    bool m_categoriesChanged = false;
    bool m_checking = false;

    QImage m_picture;  // as loaded, for the bitmap export
    QByteArray m_jpeg; // what is stored; kept as read so an unchanged picture is not re-encoded

    QLineEdit *m_newId;
    QLineEdit *m_oldId;
    QLineEdit *m_name;
    QLineEdit *m_sortView;
    int m_startSortId = -1; // the category new products start in, -1: none
    QString m_startSortCaption;
    QComboBox *m_spec;
    QComboBox *m_color;
    QComboBox *m_unit;
    QComboBox *m_trademark;
    QComboBox *m_factory;
    QDoubleSpinBox *m_price;
    QDoubleSpinBox *m_mprice;
    QDoubleSpinBox *m_minAmount;
    QPlainTextEdit *m_remark;
    QAbstractButton *m_numberButton;
    QAbstractButton *m_sortButton;
    ProductPictureBox *m_pictureBox;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QWidget *> m_editors;

    QPushButton *m_saveClose;
    QPushButton *m_saveNew;
    QToolButton *m_saveSimilar;
    QPushButton *m_close;
};

} // namespace quorlin
