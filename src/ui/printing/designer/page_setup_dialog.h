#pragma once

#include "printing/report_model.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace quorlin {

// Page setup of a template page: paper (named sizes or a custom size), orientation and margins.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const ReportPage &page, QWidget *parent = nullptr);

    // The page with the chosen paper, orientation and margins (bands untouched).
    ReportPage chosenPage() const;
    // True when the margins leave room to print.
    bool isValid() const;

    // Choices as the user makes them.
    void setPaper(int paperSize); // Windows paper code (9 = A4), 256 = custom
    void setOrientation(PageOrientation orientation);
    void setCustomSize(double widthMm, double heightMm);
    void setMargins(double left, double top, double right, double bottom);

    QComboBox *paperBox() const { return m_paper; }

    void accept() override;

private:
    void paperChosen();
    void orientationChosen(PageOrientation orientation);
    void validate();

    ReportPage m_page;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_bottom;
    QLabel *m_problem;
};

} // namespace quorlin
