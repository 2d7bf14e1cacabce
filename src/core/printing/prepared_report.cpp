/*
 * Serves two read-only queries over a laid-out report: a page's texts in reading order, for find
 * and checks, and one user message built from the ignored entries.
 */
#include "prepared_report.h"

#include <algorithm>

namespace quorlin {

namespace {

constexpr int kMaxListed = 15;

} // namespace

QString PreparedPage::text() const
{
    QList<const PreparedItem *> texts;
    for (const PreparedItem &item : items) {
        if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
            texts.append(&item);
    }
    // Items whose tops differ by at most 0.5 px count as one row and are ordered left to right, so
    // tops of 10.0 and 10.4 share a row. The stable sort keeps item order for equal positions.
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList lines;
    for (const PreparedItem *item : texts)
        lines.append(item->text);
    return lines.join(QLatin1Char('\n'));
}

QString PreparedReport::warningMessage() const
{
    if (ignored.isEmpty())
        return QString();
    QString message = QStringLiteral("模板中有以下内容不受支持或无法计算，打印时已忽略：");
    for (qsizetype i = 0; i < ignored.size() && i < kMaxListed; ++i)
        message += QStringLiteral("\n· ") + ignored.at(i);
    // With 20 ignored entries the loop lists 15 and this line adds "……另有5项".
    if (ignored.size() > kMaxListed)
        message += QStringLiteral("\n……另有%1项").arg(ignored.size() - kMaxListed);
    return message;
}

} // namespace quorlin
