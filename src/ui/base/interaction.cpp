/*
 * Implements the Qt side of Interaction. Every question goes through one helper, which builds a
 * QMessageBox over the active window with the requested icon, buttons and default, then maps the
 * pressed button back to a bool or an Answer. File choosers use QFileDialog, and text and password
 * input use the TFAddDict dialog. Progress returns a ProgressDialog here, while the base-class
 * fallback returns a ProgressFunction built from an empty function.
 */
#include "interaction.h"

#include "add_dict_dialog.h"
#include "data/progress.h"
#include "progress_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace quorlin {

namespace {

// MsgIcon::None, and any value outside the enum, fall through to NoIcon.
QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton run(const QString &text, const QString &caption, MsgIcon icon,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    // An empty caption is replaced by ProgramName(), which is how plain() messages get the
    // program's title.
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? ProgramName() : caption, text, buttons,
                    QApplication::activeWindow());
    box.setDefaultButton(def);
    // A short text makes a narrow box whose title the window manager cuts ("沃…"): keep room for it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(280, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    // exec() returns the StandardButton value of the pressed button, which is cast back here.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QString ProgramName()
{
    return QStringLiteral("沃拓进销存");
}

void QtInteraction::message(const QString &text, const QString &caption, MsgIcon icon)
{
    run(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtInteraction::askYesNo(const QString &text, const QString &caption, MsgIcon icon, bool defaultNo)
{
    // defaultNo only changes which button Enter presses; the result is true for Yes alone.
    return run(text, caption, icon, QMessageBox::Yes | QMessageBox::No,
               defaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtInteraction::askOkCancel(const QString &text, const QString &caption, MsgIcon icon)
{
    return run(text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

Answer QtInteraction::askYesNoCancel(const QString &text, const QString &caption, MsgIcon icon,
                                     Answer defaultAnswer)
{
    // Answer::Yes, and any value other than No or Cancel, preselect Yes.
    const QMessageBox::StandardButton def = defaultAnswer == Answer::No       ? QMessageBox::No
                                            : defaultAnswer == Answer::Cancel ? QMessageBox::Cancel
                                                                              : QMessageBox::Yes;
    switch (run(text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, def)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel and any other return value count as Cancel.
    default:
        return Answer::Cancel;
    }
}

bool QtInteraction::askOkCancelDefaultCancel(const QString &text, const QString &caption, MsgIcon icon)
{
    return run(text, caption, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString QtInteraction::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtInteraction::saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                    ExistingFile existing, QString *selectedFilter)
{
    // Refused turns off Qt's overwrite confirmation; AskToReplace keeps the default options.
    const QFileDialog::Options options =
        existing == ExistingFile::Refused ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter, selectedFilter,
                                        options);
}

std::optional<QString> QtInteraction::inputText(const QString &caption, const QString &prompt,
                                                const QString &initial)
{
    TFAddDict dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setPrompt(prompt);
    dialog.setText(initial);
    // A cancel yields no value, so an accepted empty entry can still be told apart from a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

std::optional<QString> QtInteraction::inputPassword(const QString &caption, const QString &prompt)
{
    TFAddDict dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setPrompt(prompt);
    dialog.setMasked(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The password is taken from rawText(), not from text() as in inputText.
    return dialog.rawText();
}

int QtInteraction::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

std::unique_ptr<Progress> Interaction::progress(const QString &, const QString &)
{
    // The fallback wraps an empty function, so the job's reports go nowhere.
    return std::make_unique<ProgressFunction>(ProgressFunction::Function());
}

std::unique_ptr<Progress> QtInteraction::progress(const QString &caption, const QString &text)
{
    // The dialog is parented to the window that is active at the time of the call, and the caller
    // owns the returned object.
    return std::make_unique<ProgressDialog>(caption, text, QApplication::activeWindow());
}

} // namespace quorlin
