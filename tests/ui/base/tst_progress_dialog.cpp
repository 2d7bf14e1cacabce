// The progress window of the long jobs: nothing for a quick job, a window-modal dialog with its
// Chinese text and 取消 once a job has run a while, 取消 heard by the job, and nothing left behind
// when the job ends.
#include "base/interaction.h"
#include "base/progress_dialog.h"
#include "data/progress.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;

namespace {

QList<QProgressDialog *> progressDialogs()
{
    QList<QProgressDialog *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            out << d;
    return out;
}

// Reports `rows` rows of `total` while at least `ms` pass.
void runFor(Progress &progress, int ms, qint64 total)
{
    QElapsedTimer timer;
    timer.start();
    qint64 done = 0;
    while (timer.elapsed() < ms) {
        progress.report(qMin(++done, total), total);
        QTest::qSleep(5);
    }
}

} // namespace

class TestProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void aQuickJobShowsNothing()
    {
        QMainWindow main;
        main.show();
        QtInteraction ui;
        {
            const std::unique_ptr<Progress> progress =
                ui.progress(QStringLiteral("导出"), QStringLiteral("正在导出……"));
            for (int i = 1; i <= 100; ++i)
                progress->advance(i, 100);
            QVERIFY(!progress->cancelled());
            for (QProgressDialog *d : progressDialogs())
                QVERIFY(!d->isVisible());
        }
        QVERIFY(progressDialogs().isEmpty());
    }

    void aLongJobShowsTheDialogAndHearsCancel()
    {
        QMainWindow main;
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QtInteraction ui;
        std::unique_ptr<Progress> progress =
            ui.progress(QStringLiteral("导入数据"), QStringLiteral("正在导入数据，请稍候……"));
        runFor(*progress, ProgressDialog::kShowAfterMs + 100, 1000);
        const QList<QProgressDialog *> dialogs = progressDialogs();
        QCOMPARE(dialogs.size(), 1);
        QProgressDialog *dialog = dialogs.first();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导入数据"));
        QCOMPARE(dialog->labelText(), QStringLiteral("正在导入数据，请稍候……"));
        QCOMPARE(dialog->maximum(), 1000);
        QVERIFY(dialog->value() > 0);
        auto *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QVERIFY(cancel->isVisible());

        // A new text shows at once.
        progress->report(600, 1000, QStringLiteral("正在导入第 600 行……"));
        QCOMPARE(dialog->labelText(), QStringLiteral("正在导入第 600 行……"));
        // The Chinese text and the button fit: nothing is cut off.
        auto *label = dialog->findChild<QLabel *>();
        QVERIFY(label);
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(cancel->width() >= cancel->sizeHint().width());
        QVERIFY(dialog->rect().contains(cancel->geometry()));

        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(dialog->grab().save(QDir(folder).filePath(QStringLiteral("progress_dialog.png"))));
        }

        QVERIFY(!progress->cancelled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(progress->cancelled());
        QVERIFY_THROWS_EXCEPTION(Cancelled, progress->advance(601, 1000));
        progress.reset();
        QVERIFY(progressDialogs().isEmpty());
    }

    // With no window to sit on, the dialog blocks the whole program while the job pumps events.
    void withoutAWindowItBlocksTheProgram()
    {
        ProgressDialog progress(QStringLiteral("导出"), QStringLiteral("正在导出……"), nullptr);
        QCOMPARE(progress.dialog()->windowModality(), Qt::ApplicationModal);
        progress.showNow();
        QVERIFY(progress.dialog()->isVisible());
        QVERIFY(!progress.cancelled());
    }

    // Without a window of its own the fallback of the interaction seam shows nothing and never cancels.
    void theFallbackNeverCancels()
    {
        struct Silent : QtInteraction
        {
            std::unique_ptr<Progress> progress(const QString &caption, const QString &text) override
            {
                return Interaction::progress(caption, text);
            }
        } ui;
        const std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("导出"), {});
        for (int i = 1; i <= 3; ++i)
            progress->advance(i, 3);
        QVERIFY(!progress->cancelled());
        QVERIFY(progressDialogs().isEmpty());
    }
};

QTEST_MAIN(TestProgressDialog)
#include "tst_progress_dialog.moc"
