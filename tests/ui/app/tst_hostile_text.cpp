// Awkward text typed where users type: quotes, LIKE's wildcards and escape, brackets, SQL fragments,
// 10,000 characters, control characters and a lone surrogate. Stored through the program's own services
// as names, typed into the keyword box of every list window of the main menu: each search finds exactly
// the rows holding the text (a wildcard matches itself only) and never ends in a database error; the
// product dialog stores what was typed into every text field as it was typed (the partner dialogs have
// their own test of awkward names and remarks).
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "basic/partners.h"
#include "basic/product_info_dialog.h"
#include "data/connection.h"
#include "data/text_helpers.h"
#include "data/write_log.h"
#include "gridviews/browse_window.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace quorlin;
using namespace quorlin::test;

namespace {

struct Hostile
{
    const char *label;
    QString text;
};

QList<Hostile> hostileTexts()
{
    QString surrogate = QStringLiteral("孤");
    surrogate += QChar(0xD800); // a high surrogate with no low one after it
    surrogate += QStringLiteral("字");
    return {
        {"quote", QStringLiteral("O'Neil\"s")},
        {"percent", QStringLiteral("100%")},
        {"underscore", QStringLiteral("a_b")},
        {"escape", QStringLiteral("c:\\x\\")},
        {"brackets", QStringLiteral("[x]^")},
        {"sql", QStringLiteral("'; DROP TABLE PRODUCT; --")},
        {"sql or", QStringLiteral("\" OR 1=1 OR \"")},
        {"long", QString(10000, QChar(0x957F))}, // 长
        {"control", QStringLiteral("a\tb\x01"
                                   "c\x1f"
                                   "d\x7f")},
        {"lone surrogate", surrogate},
    };
}

// A name for every kind of row the list windows show, each ending in the awkward text, plus a plain
// row that a wildcard must not find.
struct Books
{
    BookFixture f;
    ScriptedInteraction ui;

    Books()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("管理员"), 0);
        Connection &book = f.book();
        int n = 0;
        for (const Hostile &h : hostileTexts()) {
            ++n;
            f.addProduct(h.text, QStringLiteral("H%1").arg(n, 3, 10, QLatin1Char('0')));
            for (PartnerKind kind :
                 {PartnerKind::Client, PartnerKind::Supplier, PartnerKind::Employee, PartnerKind::Depot})
                SavePartner(book, kind, 0, {{partnerKindInfo(kind).nameColumn, h.text}}, false);
            WriteLog(book, QStringLiteral("管理员"), h.text);
        }
        f.addProduct(QStringLiteral("平常商品"), QStringLiteral("P001"));
        for (PartnerKind kind :
             {PartnerKind::Client, PartnerKind::Supplier, PartnerKind::Employee, PartnerKind::Depot})
            SavePartner(book, kind, 0, {{partnerKindInfo(kind).nameColumn, QStringLiteral("平常")}}, false);
    }
};

// What a text reads back as: a surrogate without its partner cannot be stored and becomes U+FFFD,
// nothing else changes.
QString stored(const QString &typed)
{
    return WithoutLoneSurrogates(typed);
}

// Every value of a column the list shows.
QStringList columnValues(TFBrowseBase &w, const QString &field)
{
    GridModel *model = w.grid()->model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->value(row, field).toString();
    return out;
}

// The field of a list that holds the names stored above; empty for lists that only must not fail (stock
// on hand lists stock rows, the bill lists bills, and the book has none).
QString nameFieldOf(const TFBrowseBase &w)
{
    const QString cls = QString::fromLatin1(w.metaObject()->className());
    if (cls == u"quorlin::TFProduct")
        return QStringLiteral("Name");
    if (cls == u"quorlin::TFProvide")
        return QStringLiteral("PName");
    if (cls == u"quorlin::TFClient" || cls == u"quorlin::TFEmployee" || cls == u"quorlin::TFDepot")
        return QStringLiteral("Name");
    if (cls == u"quorlin::TFLog")
        return QStringLiteral("Remark");
    return {};
}

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT

private slots:
    void storedAsTyped()
    {
        // What the services stored reads back as typed; the character after a lone surrogate is kept.
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        int n = 0;
        for (const Hostile &h : hostileTexts()) {
            const QString number = QStringLiteral("H%1").arg(++n, 3, 10, QLatin1Char('0'));
            QCOMPARE(b.f.book()
                         .scalar(QStringLiteral("SELECT Name FROM PRODUCT WHERE NewID = ?"), {number})
                         .toString(),
                     stored(h.text));
            QCOMPARE(b.f.book()
                         .scalar(QStringLiteral("SELECT count(*) FROM PROVIDE WHERE PName = ?"), {h.text})
                         .toInt(),
                     1);
        }
        QCOMPARE(stored(hostileTexts().last().text), QStringLiteral("孤\uFFFD字"));
    }

    void everyKeywordBoxFindsExactlyItsText()
    {
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        TFmain main(b.f.session(), b.ui, ProgramWindows());
        main.resize(1280, 800);
        main.show();
        int listsSearched = 0;
        int listsChecked = 0;
        for (const WindowTagInfo &info : WindowTagTable()) {
            auto *w = qobject_cast<TFBrowseBase *>(main.openWindowByTag(info.tag));
            if (!w)
                continue;
            // The bill lists have a keyword box of their own beside their dates.
            QLineEdit *box = w->findChild<QLineEdit *>(QStringLiteral("keywordBox"));
            if (!box && w->searchBox()->isVisibleTo(w))
                box = w->searchBox();
            if (!box)
                continue;
            ++listsSearched;
            const QString field = nameFieldOf(*w);
            if (!field.isEmpty())
                ++listsChecked;
            for (const Hostile &h : hostileTexts()) {
                const QByteArray where = info.tabCaption.trimmed().toUtf8() + " / " + h.label;
                // Typed, then Enter, as a user runs the keyword search.
                box->setText(h.text);
                QTest::keyClick(box, Qt::Key_Return);
                QVERIFY2(b.ui.failures.isEmpty(), where + ": " + b.ui.failures.join(u'|').toUtf8());
                QVERIFY2(b.ui.texts().isEmpty(), where + ": " + b.ui.texts().join(u'|').left(200).toUtf8());
                if (field.isEmpty())
                    continue;
                const QStringList found = columnValues(*w, field);
                QVERIFY2(found.contains(stored(h.text)), where);
                for (const QString &value : found)
                    QVERIFY2(value.contains(stored(h.text), Qt::CaseInsensitive),
                             where + ": also " + value.toUtf8());
            }
            box->clear();
            QTest::keyClick(box, Qt::Key_Return);
        }
        // The basic lists, the log, stock on hand, the count and the four bill lists.
        QVERIFY2(listsSearched >= 12, QByteArray::number(listsSearched));
        QVERIFY2(listsChecked >= 6, QByteArray::number(listsChecked));
    }

    void productDialogStoresEveryTextFieldAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        for (const Hostile &h : hostileTexts())
            QTest::newRow(h.label) << h.text;
    }
    void productDialogStoresEveryTextFieldAsTyped()
    {
        QFETCH(QString, text);
        Books b;
        QVERIFY2(b.f.ok(), qPrintable(b.f.error()));
        TFProductInfo dialog(b.f.session(), b.ui);
        dialog.setMode(ProductDialogMode::New);
        dialog.show();
        QStringList fields;
        for (const QString &field : TFProductInfo::editedFields()) {
            QWidget *box = dialog.editor(field);
            // Each field gets the text with its name in front, so name and number stay unique.
            const QString value = field + text;
            if (auto *line = qobject_cast<QLineEdit *>(box); line && !line->isReadOnly())
                line->setText(value);
            else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->isEditable())
                combo->setEditText(value);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
                plain->setPlainText(value);
            else if (auto *rich = qobject_cast<QTextEdit *>(box))
                rich->setPlainText(value);
            else
                continue;
            fields << field;
        }
        QVERIFY(fields.contains(QStringLiteral("Name")));
        QVERIFY(fields.contains(QStringLiteral("Remark")));
        dialog.saveCloseButton()->click();
        QVERIFY2(b.ui.texts().isEmpty(), qPrintable(b.ui.texts().join(u'|').left(300)));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        for (const QString &field : std::as_const(fields)) {
            const QString sql = QStringLiteral("SELECT %1 FROM PRODUCT WHERE ID = ?").arg(field);
            QVERIFY2(b.f.book().scalar(sql, {dialog.productId()}).toString() == stored(field + text),
                     qPrintable(field));
        }
    }
};

QTEST_MAIN(TestHostileText)
#include "tst_hostile_text.moc"
