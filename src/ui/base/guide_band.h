#pragma once

#include <QWidget>

class QLabel;

namespace quorlin {

// The header band of the guided dialogs as a widget of its own, for dialogs that keep their place
// (TFbaseDialog) and so cannot derive from TFBasicGuide: a bold title and a subtitle on the same
// vertical gradient, TFBasicGuide::HeaderHeight pixels high (more when the subtitle needs it), with a
// line below.
class GuideBand : public QWidget
{
    Q_OBJECT
public:
    explicit GuideBand(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace quorlin
