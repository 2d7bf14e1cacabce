/*
 * Turns a parsed report template and its bound data sets into prepared pages of positioned text,
 * line, shape, picture and box items. PrepareReport runs one Layouter per pass. The Layouter
 * checks every page's paper and margins, records template features it will not honour, then for
 * each template page groups the header, group, master data and footer bands into sections and
 * walks each section row by row. Each band is first built into a BandInstance, with items relative
 * to the band top and with stretched and shifted objects, then placed at the current y, breaking
 * to a new page when it would cross the limit above the page footer. The Layouter is also the
 * ExpressionContext for memo expressions, answering fields at each data set's current row,
 * built-in variables such as page numbers, and aggregates over rows chosen by the scope of the
 * band being built.
 */
#include "report_layout.h"

#include "data/progress.h"
#include "report_error.h"
#include "report_expressions.h"
#include "report_format.h"
#include "report_text.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorlin {

namespace {

// Coordinates beyond this many pixels (about 26 m) are no real template; clamping them keeps a broken
// file from producing absurd geometry.
constexpr double kMaxCoordinate = 100000;
// Caps chains of child bands; the printBand check only rejects a band naming itself, so a loop
// through two bands stops at this depth instead of recursing without end.
constexpr int kMaxChildDepth = 8;
// Memo text is cut to this many characters before wrapping, which bounds the work WrapText does
// for one memo.
constexpr qsizetype kMaxMemoText = 100000;
// Cap on layout passes when a memo prints the total page count; if the count is still changing
// after this many passes, the last result is returned as it is.
constexpr int kMaxPasses = 3;

// Positions may be negative and keep their sign; clampSize below also forbids negative sizes.
double clampCoordinate(double v)
{
    return qBound(-kMaxCoordinate, v, kMaxCoordinate);
}

double clampSize(double v)
{
    return qBound(0.0, v, kMaxCoordinate);
}

// The kind of band being built; rangeFor uses it to decide which rows an aggregate covers.
enum class Where { Title, PageHeader, PageFooter, Summary, Header, Footer, GroupHeader, GroupFooter, Data };

// One master data band with the header, group headers, group footers and footer matched to it by
// vertical position in buildSections.
struct Section
{
    const ReportBand *header = nullptr;
    QList<const ReportBand *> groupHeaders; // outer to inner
    // Always the same length as groupHeaders, so each level can be indexed in both lists.
    QList<const ReportBand *> groupFooters; // per level; nullptr where there is none
    const ReportBand *data = nullptr;
    const ReportBand *footer = nullptr;
    // Also the key into m_rows; when it is empty, currentRow always answers 0 and setRow does
    // nothing.
    QString dataSetKey; // lower-cased user name; empty for a band without a data set
    int rows = 0;
    // One entry per group header; a blank condition is stored as a default Expression, which
    // groupKey treats as invalid and answers with an empty key.
    QList<Expression> conditions;
    // Set in runSection as each group header opens, before that header is built, so a group
    // aggregate in the header already covers the whole group.
    QList<int> groupStart; // the open group of each level: its first row and one past its last
    QList<int> groupEnd;
};

// The place of the band being built. buildBand and groupKey store it in m_scope before any
// expression runs; level is the group level index, row is the data row for Data and GroupHeader
// scopes, and -1 otherwise.
struct Scope
{
    Where where = Where::Title;
    const Section *section = nullptr;
    int level = -1;
    int row = -1;
};

struct BandInstance
{
    QList<PreparedItem> items; // y relative to the band's top
    double height = 0;
};

// sums[r] is the total of the numeric values of rows [0, r) and counts[r] is how many of them were
// numeric, so any range [from, to) costs two subtractions. whole stays true only while every
// numeric value has an integer type. error keeps the message of an expression failure met while
// filling, so the cached entry fails every later call the same way.
struct PrefixSums
{
    QList<long double> sums;
    QList<int> counts;
    bool whole = true;
    QString error;
};

// Attributes with a typed meaning. One that is still among an owner's extra attributes is reported
// by noteAttributes as carrying a value that was not recognised.
const QSet<QString> &typedAttributeNames()
{
    static const QSet<QString> names{QStringLiteral("HAlign"),
                                     QStringLiteral("VAlign"),
                                     QStringLiteral("StretchMode"),
                                     QStringLiteral("ShiftMode"),
                                     QStringLiteral("DisplayFormat.Kind"),
                                     QStringLiteral("Frame.Style"),
                                     QStringLiteral("Shape"),
                                     QStringLiteral("Orientation"),
                                     QStringLiteral("Visible"),
                                     QStringLiteral("WordWrap"),
                                     QStringLiteral("Clipped"),
                                     QStringLiteral("CanShrink"),
                                     QStringLiteral("ParentFont"),
                                     QStringLiteral("Diagonal"),
                                     QStringLiteral("Stretched"),
                                     QStringLiteral("KeepAspectRatio"),
                                     QStringLiteral("Center"),
                                     QStringLiteral("StartNewPage"),
                                     QStringLiteral("PrintOnFirstPage"),
                                     QStringLiteral("PrintOnLastPage"),
                                     QStringLiteral("ReprintOnNewPage"),
                                     QStringLiteral("PrintAtBottom"),
                                     QStringLiteral("KeepTogether"),
                                     QStringLiteral("AllowSplit"),
                                     QStringLiteral("TitleBeforeHeader")};
    return names;
}

// Matches names such as "OnBeforePrint" with a non-empty value; "Online" fails because its third
// character is lower case, and "On" alone fails the length test.
bool isEventAttribute(const XmlAttribute &a)
{
    return a.name.size() > 2 && a.name.startsWith(QLatin1String("On")) && a.name.at(2).isUpper() &&
           !a.value.isEmpty();
}

// Lower-cases and strips all whitespace, so "begin\n\nend." becomes "beginend." and counts as no
// code, just as an empty script does.
bool hasScriptCode(const QString &script)
{
    QString compact = script.toLower();
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return !compact.isEmpty() && compact != QLatin1String("beginend.") &&
           compact != QLatin1String("beginend;");
}

QString bandTitle(const ReportBand &band)
{
    return band.name.isEmpty() ? band.className : band.name;
}

// The rows laid out so far over every pass of a report, and the rows known to be coming: the total
// grows as each pass meets its data, so the count only ever goes up.
struct RowProgress
{
    // Shared by every pass of PrepareReport, so done and total keep counting across passes rather
    // than restarting.
    Progress &progress;
    qint64 done = 0;
    qint64 total = 0;
};

// One layout pass over the whole template. Results accumulate in m_result and the caches, so each
// pass needs a fresh instance.
class Layouter : public ExpressionContext
{
public:
    // Template variables are keyed in lower case, matching the lower-cased lookup in name(); blank
    // values are stored as a default Expression.
    Layouter(const ReportTemplate &report, const ReportDataSets &data, const PrepareOptions &options,
             int totalPages, RowProgress &rows)
        : m_report(report), m_data(data), m_options(options), m_totalPages(totalPages), m_rowProgress(rows)
    {
        for (const auto &[name, value] : report.variables())
            m_templateVariables.insert(name.toLower(),
                                       value.trimmed().isEmpty() ? Expression() : Expression::parse(value));
    }

    // Every page is checked before any is laid out, so a bad page throws before any work is done.
    // Only the last template page is finished as the last page, which is what PrintOnLastPage
    // looks at.
    PreparedReport run()
    {
        for (const ReportPage &page : m_report.pages)
            checkPage(page);
        scanTemplate();
        for (qsizetype i = 0; i < m_report.pages.size(); ++i)
            runPage(m_report.pages.at(i), i + 1 == m_report.pages.size());
        m_result.ignored = m_ignored;
        return m_result;
    }

    // Answers nullopt for an unknown data set, a set without data or an unknown field. The row
    // comes from m_rows under the lower-cased set name and is 0 when no row has been set for it
    // yet.
    std::optional<QVariant> field(const QString &dataSet, const QString &fieldName) override
    {
        const BoundDataSet *set = m_data.find(dataSet);
        if (!set || !set->data())
            return std::nullopt;
        const int f = set->fieldForName(fieldName);
        if (f < 0)
            return std::nullopt;
        return set->data()->value(m_rows.value(dataSet.toLower(), 0), f);
    }

    // Resolution order: built-in names first, then variables supplied with the data, then template
    // variables, so each shadows the later ones of the same name. totalpages is 0 on a first pass
    // and whenever the template never prints it.
    std::optional<QVariant> name(const QString &variableName) override
    {
        const QString lower = variableName.toLower();
        if (lower == QLatin1String("page") || lower == QLatin1String("page#"))
            return m_pageNumber;
        if (lower == QLatin1String("totalpages") || lower == QLatin1String("totalpages#"))
            return m_totalPages;
        if (lower == QLatin1String("line"))
            return m_line;
        if (lower == QLatin1String("line#"))
            return m_lineInBand;
        if (lower == QLatin1String("date"))
            return m_options.now.date();
        if (lower == QLatin1String("time"))
            return m_options.now.time();
        if (lower == QLatin1String("now"))
            return m_options.now;
        const auto program = m_data.variables().constFind(lower);
        if (program != m_data.variables().constEnd())
            return *program;
        const auto variable = m_templateVariables.constFind(lower);
        if (variable == m_templateVariables.constEnd())
            return std::nullopt;
        if (variable->source().isEmpty())
            return QVariant(QString());
        // A variable whose evaluation reaches itself, directly or through other variables, throws
        // instead of recursing. Release removes the mark on every exit, exceptions included, so a
        // failed evaluation leaves no variable marked for later lookups.
        if (m_evaluatingVariables.contains(lower))
            throw ExpressionError(QStringLiteral("变量“%1”引用了自身").arg(variableName));
        m_evaluatingVariables.insert(lower);
        struct Release
        {
            QSet<QString> &set;
            QString key;
            ~Release() { set.remove(key); }
        } release{m_evaluatingVariables, lower};
        return variable->evaluate(*this);
    }

    // Picks the target section: a named band must be the master data band of a section on this
    // page; otherwise the section of the current scope, then the page's first section. The row
    // range comes from rangeFor and is clamped into [0, rows] with from never past to.
    QVariant aggregate(const AggregateCall &call) override
    {
        const Section *target = nullptr;
        if (!call.bandName.isEmpty()) {
            const ReportBand *band = m_page->findBand(call.bandName);
            if (!band)
                throw ExpressionError(QStringLiteral("找不到数据带“%1”").arg(call.bandName));
            for (const Section &s : m_sections) {
                if (s.data == band)
                    target = &s;
            }
            if (!target)
                throw ExpressionError(QStringLiteral("“%1”不是可汇总的主数据带").arg(call.bandName));
        } else if (m_scope.section) {
            target = m_scope.section;
        } else if (!m_sections.isEmpty()) {
            target = &m_sections.first();
        } else {
            throw ExpressionError(QStringLiteral("没有可汇总的数据带"));
        }

        auto [from, to] = rangeFor(*target, (call.flags & 2) != 0);
        from = qBound(0, from, target->rows);
        to = qBound(from, to, target->rows);
        if (call.kind == AggregateKind::Count)
            return static_cast<qlonglong>(to - from);
        if (!call.argument)
            throw ExpressionError(QStringLiteral("汇总函数缺少参数"));

        // Sum and Avg share one prefix table per call and band, built on first use, so each later
        // range costs two subtractions. Avg divides by the count of numeric values rather than
        // rows: values 2, "x", 4 give sum 6, count 2 and average 3; no numeric value gives 0.0.
        if (call.kind == AggregateKind::Sum || call.kind == AggregateKind::Avg) {
            const PrefixSums &p = prefixSums(call, *target);
            if (!p.error.isEmpty())
                throw ExpressionError(p.error);
            const long double sum = p.sums.at(to) - p.sums.at(from);
            const int count = p.counts.at(to) - p.counts.at(from);
            if (call.kind == AggregateKind::Avg)
                return count == 0 ? 0.0 : static_cast<double>(sum / count);
            // An integer result only when every numeric value had an integer type and the total is
            // below 9e15, where a double still holds whole numbers exactly.
            if (p.whole && std::fabs(static_cast<double>(sum)) < 9e15)
                return static_cast<qlonglong>(std::llround(static_cast<double>(sum)));
            return static_cast<double>(sum);
        }

        // Other kinds evaluate the argument for each row of the range and pass the values to
        // AggregateValues. Results are cached per call, band and range. The target's current row
        // is restored even when evaluation throws, so the row loop that called in keeps its place.
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(reinterpret_cast<quintptr>(call.key))
                                .arg(reinterpret_cast<quintptr>(target->data))
                                .arg(from)
                                .arg(to);
        const auto cached = m_extremes.constFind(key);
        if (cached != m_extremes.constEnd())
            return *cached;
        QList<QVariant> values;
        const int saved = currentRow(*target);
        try {
            for (int r = from; r < to; ++r) {
                setRow(*target, r);
                values.append(call.argument->evaluate(*this));
            }
        } catch (...) {
            setRow(*target, saved);
            throw;
        }
        setRow(*target, saved);
        const QVariant result = AggregateValues(call.kind, values, to - from);
        m_extremes.insert(key, result);
        return result;
    }

private:
    // ---- Checks and the list of ignored things ----

    void checkPage(const ReportPage &page) const
    {
        // Paper must be 10 to 5000 mm in each direction, margins must not be negative, and margins
        // must leave more than 5 mm each way. For example, 210 mm wide paper with margins of 100
        // and 106 mm leaves 4 mm and throws.
        const QString name = page.name.isEmpty() ? QStringLiteral("TfrxReportPage") : page.name;
        if (!(page.paperWidth >= 10 && page.paperWidth <= 5000 && page.paperHeight >= 10 &&
              page.paperHeight <= 5000)) {
            throw ReportError(QStringLiteral("模板页面“%1”的纸张尺寸无效（%2×%3毫米）。")
                                  .arg(name)
                                  .arg(page.paperWidth)
                                  .arg(page.paperHeight));
        }
        if (page.leftMargin < 0 || page.rightMargin < 0 || page.topMargin < 0 || page.bottomMargin < 0)
            throw ReportError(QStringLiteral("模板页面“%1”的页边距不能为负数。").arg(name));
        if (page.leftMargin + page.rightMargin > page.paperWidth - 5 ||
            page.topMargin + page.bottomMargin > page.paperHeight - 5)
            throw ReportError(QStringLiteral("模板页面“%1”的页边距太大，没有可打印的区域。").arg(name));
    }

    // Keeps the first-seen order and drops duplicates, so a message repeated for every row is
    // listed once.
    void note(const QString &what)
    {
        if (!m_ignored.contains(what))
            m_ignored.append(what);
    }

    // Of the owner's extra attributes, only event scripts, typed names (with the value cut to 30
    // characters) and non-empty embedded picture data are noted; any other extra attribute passes
    // silently.
    void noteAttributes(const XmlAttributes &extras, const QString &owner)
    {
        for (const XmlAttribute &a : extras) {
            if (isEventAttribute(a))
                note(QStringLiteral("%1的事件脚本 %2").arg(owner, a.name));
            else if (typedAttributeNames().contains(a.name))
                note(QStringLiteral("%1的属性 %2=“%3”（无法识别的取值）")
                         .arg(owner, a.name, a.value.left(30)));
            else if (a.name == QLatin1String("Picture.PropData") && !a.value.isEmpty())
                note(QStringLiteral("%1中嵌入的图片").arg(owner));
        }
    }

    // Only records what will be ignored; layout goes on regardless. Bands of unsupported kinds are
    // noted and their objects are not scanned. Objects of unknown classes are counted per class
    // name and reported once each with their count, in the QMap's sorted order.
    void scanTemplate()
    {
        if (hasScriptCode(m_report.rootAttribute(QStringLiteral("ScriptText.Text"))))
            note(QStringLiteral("报表脚本代码（ScriptText）"));
        noteAttributes(m_report.rootAttributes, QStringLiteral("报表"));
        QMap<QString, int> otherObjects;
        for (const ReportPage &page : m_report.pages) {
            const QString pageName = QStringLiteral("页面“%1”").arg(page.name);
            if (page.columns > 1)
                note(QStringLiteral("%1的多栏打印（Columns）").arg(pageName));
            noteAttributes(page.extraAttributes, pageName);
            for (const ReportBand &band : page.bands) {
                const QString owner = QStringLiteral("“%1”").arg(bandTitle(band));
                switch (band.kind) {
                case BandKind::DetailData:
                case BandKind::SubdetailData:
                case BandKind::ColumnHeader:
                case BandKind::ColumnFooter:
                case BandKind::Overlay:
                case BandKind::Other:
                    note(QStringLiteral("不支持的数据带 %1（%2）").arg(band.className, bandTitle(band)));
                    continue;
                default:
                    break;
                }
                if (!band.filter.trimmed().isEmpty())
                    note(QStringLiteral("数据带%1的筛选条件（Filter）").arg(owner));
                noteAttributes(band.extraAttributes, owner);
                for (const ReportObject &object : band.objects) {
                    if (object.kind == ObjectKind::Other) {
                        ++otherObjects[object.className];
                        continue;
                    }
                    noteAttributes(
                        object.extraAttributes,
                        QStringLiteral("“%1”").arg(object.name.isEmpty() ? object.className : object.name));
                }
            }
        }
        for (auto it = otherObjects.constBegin(); it != otherObjects.constEnd(); ++it)
            note(QStringLiteral("不支持的对象 %1（%2个）").arg(it.key()).arg(it.value()));
    }

    // ---- Pages ----

    void runPage(const ReportPage &page, bool lastTemplatePage)
    {
        m_page = &page;
        m_pageWidth = page.paperWidth * PixelsPerMm;
        m_pageHeight = page.paperHeight * PixelsPerMm;
        m_left = page.leftMargin * PixelsPerMm;
        m_top = page.topMargin * PixelsPerMm;
        m_bottom = m_pageHeight - page.bottomMargin * PixelsPerMm;

        // Only the first band of each of these four kinds is used; later ones of the same kind are
        // skipped.
        m_title = m_pageHeader = m_pageFooter = m_summary = nullptr;
        for (const ReportBand &band : page.bands) {
            const ReportBand **slot = nullptr;
            switch (band.kind) {
            case BandKind::ReportTitle:
                slot = &m_title;
                break;
            case BandKind::PageHeader:
                slot = &m_pageHeader;
                break;
            case BandKind::PageFooter:
                slot = &m_pageFooter;
                break;
            case BandKind::ReportSummary:
                slot = &m_summary;
                break;
            default:
                break;
            }
            if (slot && !*slot)
                *slot = &band;
        }
        // Body bands must end above a visible page footer, whose design height is reserved here;
        // finishPage later places the built footer against m_bottom, independent of m_curY.
        m_bottomLimit =
            m_bottom - (m_pageFooter && m_pageFooter->visible ? clampSize(m_pageFooter->height) : 0);
        buildSections(page);

        // newPage prints the title and page header before any section runs.
        m_firstPageOfRun = true;
        m_havePage = false;
        newPage();
        for (Section &section : m_sections)
            runSection(section);
        // A summary printed at the bottom sits flush against the body limit. With a limit of 1000,
        // m_curY 700 and height 100 it goes at 900; at m_curY 950 it does not fit, so a page with
        // a body gets a new page and the summary is rebuilt there, as the page number and page
        // aggregates have changed.
        if (m_summary && m_summary->visible) {
            const Scope scope{Where::Summary};
            if (m_summary->printAtBottom) {
                BandInstance summary = buildBand(*m_summary, scope);
                if (m_curY + summary.height > m_bottomLimit + 0.01 && m_pageHasBody) {
                    newPage();
                    summary = buildBand(*m_summary, scope);
                }
                place(summary, qMax(m_curY, m_bottomLimit - summary.height));
                m_curY = qMax(m_curY, m_bottomLimit);
            } else {
                printBand(m_summary, scope, true, true);
            }
        }
        finishPage(lastTemplatePage);
        // Sections point into this page's bands and are meaningless for the next template page.
        m_sections.clear();
    }

    void newPage()
    {
        // The previous page gets its footer before the new one starts.
        if (m_havePage)
            finishPage(false);
        // The limit guards against a template that keeps breaking pages without end.
        if (m_result.pages.size() >= m_options.maxPages) {
            throw ReportError(QStringLiteral("报表超过 %1 页，已停止生成。请检查模板的数据带设置。")
                                  .arg(m_options.maxPages));
        }
        PreparedPage page;
        page.paperWidth = m_page->paperWidth;
        page.paperHeight = m_page->paperHeight;
        page.orientation = m_page->orientation;
        m_result.pages.append(page);
        m_havePage = true;
        ++m_pageNumber;
        m_curY = m_top;
        m_pageHasBody = false;
        // A snapshot of rows printed before this page, read by page header aggregates in rangeFor.
        m_rowsBeforePage = m_rowsDone;
        m_pageRows.clear();

        const bool first = m_firstPageOfRun;
        m_firstPageOfRun = false;
        m_pageIsFirstOfRun = first;
        // The title prints only on the first page of this template page; titleBeforeHeader decides
        // whether it comes before or after the page header. Bands here are printed with allowBreak
        // false, so building them can never call newPage again.
        const bool titleHere = first && m_title && m_title->visible;
        if (titleHere && m_page->titleBeforeHeader)
            printBand(m_title, Scope{Where::Title}, false, true);
        if (m_pageHeader && (!first || m_pageHeader->printOnFirstPage))
            printBand(m_pageHeader, Scope{Where::PageHeader}, false, false);
        if (titleHere && !m_page->titleBeforeHeader)
            printBand(m_title, Scope{Where::Title}, false, true);

        // Headers of the data being printed are repeated where asked.
        if (m_activeSection) {
            const Section &s = *m_activeSection;
            if (m_reprintHeader)
                printBand(m_reprintHeader, Scope{Where::Header, &s}, false, false);
            for (int level = 0; level < m_openLevels && level < s.groupHeaders.size(); ++level) {
                const ReportBand *header = s.groupHeaders.at(level);
                if (header->reprintOnNewPage)
                    printBand(header, Scope{Where::GroupHeader, &s, level}, false, false);
            }
        }
    }

    void finishPage(bool lastPage)
    {
        m_havePage = false;
        if (!m_pageFooter || !m_pageFooter->visible)
            return;
        // The footer is skipped on the first page of a run unless printOnFirstPage is set, and on
        // the last page unless printOnLastPage is set.
        if ((m_pageIsFirstOfRun && !m_pageFooter->printOnFirstPage) ||
            (lastPage && !m_pageFooter->printOnLastPage))
            return;
        const BandInstance footer = buildBand(*m_pageFooter, Scope{Where::PageFooter});
        place(footer, m_bottom - footer.height);
    }

    // ---- Data sections ----

    void buildSections(const ReportPage &page)
    {
        // Only the bands that make up sections are kept, ordered by top; the stable sort keeps
        // file order for equal tops.
        m_sections.clear();
        QList<const ReportBand *> ordered;
        for (const ReportBand &band : page.bands) {
            switch (band.kind) {
            case BandKind::Header:
            case BandKind::Footer:
            case BandKind::MasterData:
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                ordered.append(&band);
                break;
            default:
                break;
            }
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const ReportBand *a, const ReportBand *b) { return a->top < b->top; });

        // A header and group headers wait for the next master data band. Each group footer fills
        // the innermost level still without one, and a footer closes the section. A header or
        // group header also closes an open section, so a section without a footer ends there;
        // group footers and footers met with no section open are dropped. For Header, GH1, GH2,
        // MasterData, GF, GF, Footer the first GF goes to level 1 and the second to level 0.
        const ReportBand *pendingHeader = nullptr;
        QList<const ReportBand *> pendingGroups;
        Section current;
        bool open = false;
        const auto close = [&] {
            if (open)
                m_sections.append(current);
            current = Section();
            open = false;
        };
        for (const ReportBand *band : ordered) {
            switch (band->kind) {
            case BandKind::Header:
                close();
                pendingHeader = band;
                break;
            case BandKind::GroupHeader:
                close();
                pendingGroups.append(band);
                break;
            case BandKind::MasterData:
                close();
                current.header = pendingHeader;
                current.groupHeaders = pendingGroups;
                current.groupFooters = QList<const ReportBand *>(pendingGroups.size(), nullptr);
                current.data = band;
                open = true;
                pendingHeader = nullptr;
                pendingGroups.clear();
                break;
            case BandKind::GroupFooter:
                if (open) {
                    for (qsizetype level = current.groupFooters.size() - 1; level >= 0; --level) {
                        if (!current.groupFooters.at(level)) {
                            current.groupFooters[level] = band;
                            break;
                        }
                    }
                }
                break;
            case BandKind::Footer:
                if (open && !current.footer) {
                    current.footer = band;
                    close();
                }
                break;
            default:
                break;
            }
        }
        close();

        for (Section &s : m_sections) {
            // A bound set gives the row count and a key for m_rows. Otherwise the band's own
            // rowCount is used with no key, so every row reads row 0; an unbound named set with no
            // rows is noted.
            QString userName = s.data->dataSetName.isEmpty() ? s.data->dataSet : s.data->dataSetName;
            const BoundDataSet *set = userName.isEmpty() ? nullptr : m_data.find(userName);
            if (set) {
                s.dataSetKey = userName.toLower();
                s.rows = set->rowCount();
            } else {
                s.rows = s.data->rowCount;
                if (!userName.isEmpty() && s.rows == 0)
                    note(QStringLiteral("数据带“%1”使用的数据集“%2”没有绑定数据")
                             .arg(bandTitle(*s.data), userName));
            }
            for (const ReportBand *header : s.groupHeaders)
                s.conditions.append(header->condition.trimmed().isEmpty()
                                        ? Expression()
                                        : Expression::parse(header->condition));
            s.groupStart = QList<int>(s.groupHeaders.size(), 0);
            s.groupEnd = QList<int>(s.groupHeaders.size(), 0);
        }
    }

    int currentRow(const Section &s) const
    {
        return s.dataSetKey.isEmpty() ? 0 : m_rows.value(s.dataSetKey, 0);
    }

    void setRow(const Section &s, int row)
    {
        if (!s.dataSetKey.isEmpty())
            m_rows.insert(s.dataSetKey, row);
    }

    // A group's key is its condition's value as plain text. An invalid or failing condition is
    // noted and gives an empty key every time, so that level never changes after row 0. m_scope is
    // set first because the condition may call aggregates.
    QString groupKey(const Section &s, int level)
    {
        const Expression &condition = s.conditions.at(level);
        if (!condition.isValid()) {
            if (!condition.source().isEmpty())
                note(QStringLiteral("分组条件 %1：%2").arg(condition.source(), condition.error()));
            return QString();
        }
        try {
            m_scope = Scope{Where::GroupHeader, &s, level};
            return PlainText(condition.evaluate(*this));
        } catch (const ExpressionError &error) {
            note(QStringLiteral("分组条件 %1：%2").arg(condition.source(), error.message()));
            return QString();
        }
    }

    // Group boundaries are found in a first pass over all rows before anything prints, so group
    // headers can show aggregates over their whole group.
    void runSection(Section &s)
    {
        if (s.rows <= 0)
            return;
        const int levels = static_cast<int>(s.groupHeaders.size());
        const int rows = s.rows;

        // Where groups change: firstChange[r] is the outermost level whose condition changes at row r.
        QList<int> firstChange(rows, levels);
        // firstChange[0] is 0; for a later row it is the outermost level whose key differs from
        // the previous row's, or levels when none does. With two levels and keys (A,x), (A,y),
        // (B,y) it becomes [0, 1, 0].
        if (levels > 0) {
            QList<QString> previous(levels);
            for (int r = 0; r < rows; ++r) {
                setRow(s, r);
                for (int level = 0; level < levels; ++level) {
                    const QString key = groupKey(s, level);
                    if (r == 0 || (key != previous.at(level) && firstChange.at(r) == levels))
                        firstChange[r] = r == 0 ? 0 : level;
                    previous[level] = key;
                }
            }
        }
        // groupEnds[level][r]: one past the last row of the group of that level that starts at r.
        QList<QList<int>> groupEnds(levels, QList<int>(rows, rows));
        // Filled backwards: a group at a level ends where the next row changes that level or any
        // outer one. For firstChange [0, 1, 0] and three rows, level 0 gives [2, 2, 3] and level 1
        // gives [1, 2, 3].
        for (int level = 0; level < levels; ++level) {
            for (int r = rows - 2; r >= 0; --r)
                groupEnds[level][r] = firstChange.at(r + 1) <= level ? r + 1 : groupEnds.at(level).at(r + 1);
        }

        // The progress total grows as each section is met, so it only becomes complete near the
        // end.
        m_rowProgress.total += rows;
        m_activeSection = &s;
        m_openLevels = 0;
        // The header is built at row 0, so its fields show the first row.
        setRow(s, 0);
        printBand(s.header, Scope{Where::Header, &s}, true, true);
        // Set only after the header has printed, so a page break while printing the header does
        // not print it twice.
        m_reprintHeader = s.header && s.header->reprintOnNewPage ? s.header : nullptr;

        for (int r = 0; r < rows; ++r) {
            const int changed = r == 0 ? 0 : firstChange.at(r);
            // Groups from the changed level inward close first, with the row set back to their
            // last row so their footers show that row's fields.
            if (r > 0 && changed < levels) {
                setRow(s, r - 1);
                closeGroups(s, changed);
            }
            setRow(s, r);
            for (int level = changed; level < levels; ++level) {
                s.groupStart[level] = r;
                s.groupEnd[level] = groupEnds.at(level).at(r);
                printBand(s.groupHeaders.at(level), Scope{Where::GroupHeader, &s, level, r}, true, true);
                m_openLevels = level + 1;
            }
            // line is 1-based within the innermost open group, and line# is 1-based over the whole
            // band.
            m_line = r - (levels > 0 ? s.groupStart.at(levels - 1) : 0) + 1;
            m_lineInBand = r + 1;
            printBand(s.data, Scope{Where::Data, &s, -1, r}, true, true);
            // Tracks the first and one-past-last row of this band on the current page, for page
            // footer aggregates. It is recorded after printBand, so a row that forced a page break
            // is counted on the new page, whose newPage cleared the table.
            auto page = m_pageRows.find(s.data);
            if (page == m_pageRows.end())
                m_pageRows.insert(s.data, {r, r + 1});
            else
                page->second = r + 1;
            m_rowsDone.insert(s.data, r + 1);
            m_rowProgress.progress.advance(++m_rowProgress.done, m_rowProgress.total,
                                           QStringLiteral("正在排版第 %1 页……").arg(m_result.pages.size()));
        }
        setRow(s, rows - 1);
        closeGroups(s, 0);
        m_reprintHeader = nullptr;
        printBand(s.footer, Scope{Where::Footer, &s}, true, true);
        m_activeSection = nullptr;
    }

    // Closes innermost first and lowers m_openLevels as each footer prints, so a page break during
    // a footer repeats only the headers of groups still open.
    void closeGroups(const Section &s, int downToLevel)
    {
        for (int level = m_openLevels - 1; level >= downToLevel; --level) {
            printBand(s.groupFooters.at(level), Scope{Where::GroupFooter, &s, level}, true, true);
            m_openLevels = level;
        }
    }

    // Data scope in the same section: from the innermost group's start (or 0 when running) through
    // the current row; group at row 4..9 and row 6 gives {4, 7}. Group header or footer: the whole
    // group, or from 0 when running. Page footer: this band's rows on this page, or from 0 when
    // running; a page without its rows gives an empty range, or all rows so far when running. Page
    // header: rows before this page. Anything else, including Data of another section: every row.
    std::pair<int, int> rangeFor(const Section &t, bool running) const
    {
        const bool same = m_scope.section == &t;
        switch (m_scope.where) {
        case Where::Data:
            if (same) {
                const int start = running || t.groupStart.isEmpty() ? 0 : t.groupStart.last();
                return {start, m_scope.row + 1};
            }
            break;
        case Where::GroupHeader:
        case Where::GroupFooter:
            if (same && m_scope.level >= 0 && m_scope.level < t.groupStart.size())
                return {running ? 0 : t.groupStart.at(m_scope.level), t.groupEnd.at(m_scope.level)};
            break;
        case Where::PageFooter: {
            const auto page = m_pageRows.constFind(t.data);
            if (page == m_pageRows.constEnd())
                return {0, running ? m_rowsDone.value(t.data, 0) : 0};
            return {running ? 0 : page->first, page->second};
        }
        case Where::PageHeader:
            return {0, m_rowsBeforePage.value(t.data, 0)};
        default:
            break;
        }
        return {0, t.rows};
    }

    // Built once per call and band over every row of the section, with the current row restored
    // afterwards. A non-numeric value adds 0 and is not counted. An expression error is stored
    // rather than thrown, so the cached entry reports it again on every call.
    const PrefixSums &prefixSums(const AggregateCall &call, const Section &t)
    {
        const QString key = QStringLiteral("%1|%2")
                                .arg(reinterpret_cast<quintptr>(call.key))
                                .arg(reinterpret_cast<quintptr>(t.data));
        const auto found = m_prefix.constFind(key);
        if (found != m_prefix.constEnd())
            return *found;
        PrefixSums p;
        p.sums = QList<long double>(t.rows + 1, 0);
        p.counts = QList<int>(t.rows + 1, 0);
        const int saved = currentRow(t);
        try {
            for (int r = 0; r < t.rows; ++r) {
                setRow(t, r);
                const QVariant v = call.argument->evaluate(*this);
                const std::optional<double> n = NumberOf(v);
                p.sums[r + 1] = p.sums.at(r) + (n ? *n : 0);
                p.counts[r + 1] = p.counts.at(r) + (n ? 1 : 0);
                if (n) {
                    const int type = v.metaType().id();
                    p.whole = p.whole && (type == QMetaType::Int || type == QMetaType::LongLong ||
                                          type == QMetaType::UInt || type == QMetaType::ULongLong);
                }
            }
        } catch (const ExpressionError &error) {
            p.error = error.message();
        }
        setRow(t, saved);
        return *m_prefix.insert(key, p);
    }

    // ---- Bands ----

    void printBand(const ReportBand *band, const Scope &scope, bool allowBreak, bool countsAsBody,
                   int depth = 0)
    {
        // A null or hidden band prints nothing, and neither do its children.
        if (!band || !band->visible)
            return;
        // A forced page break happens only after body content, so it never leaves a blank page.
        if (allowBreak && band->startNewPage && m_pageHasBody)
            newPage();
        BandInstance instance = buildBand(*band, scope);
        // A band that does not fit on a page that already has body goes to a new page and is
        // rebuilt, since page number and page aggregates may differ there. On a page with no body
        // it is placed even if it runs past the limit, which keeps an oversized band from breaking
        // pages without end. The 0.01 allows for rounding.
        if (allowBreak && m_pageHasBody && m_curY + instance.height > m_bottomLimit + 0.01) {
            newPage();
            instance = buildBand(*band, scope);
        }
        place(instance, m_curY);
        m_curY += instance.height;
        if (countsAsBody)
            m_pageHasBody = true;
        // Child bands follow with the same scope and break rules, but only a band of kind Child is
        // accepted.
        if (!band->child.isEmpty() && depth < kMaxChildDepth) {
            const ReportBand *child = m_page->findBand(band->child);
            if (child && child != band && child->kind == BandKind::Child)
                printBand(child, scope, allowBreak, countsAsBody, depth + 1);
        }
    }

    // Items are copied and shifted from band-relative y to page y on the last page.
    void place(const BandInstance &instance, double y)
    {
        QList<PreparedItem> &items = m_result.pages.last().items;
        for (PreparedItem item : instance.items) {
            item.rect.translate(0, y);
            item.line.translate(0, y);
            items.append(item);
        }
    }

    // Fonts are resolved once per name, height and style, and reused for later memos.
    const ResolvedFont &fontFor(const ReportFont &font)
    {
        const QString key = QStringLiteral("%1|%2|%3").arg(font.name).arg(font.height).arg(font.style);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.insert(key, ResolveReportFont(font));
        return *it;
    }

    // A data field memo shows the field value through its display format; a missing field is noted
    // and shows nothing. Otherwise the text is parsed once per distinct text and cached; text
    // without expressions is returned unchanged, and evaluation errors are noted while the
    // resulting text is still used.
    QString memoText(const ReportObject &object, const ReportBand &band)
    {
        if (!object.dataField.isEmpty()) {
            QString dataSet = object.dataSetName.isEmpty() ? band.dataSetName : object.dataSetName;
            const std::optional<QVariant> value = field(dataSet, object.dataField);
            if (!value) {
                note(QStringLiteral("“%1”的字段 %2.\"%3\" 找不到")
                         .arg(object.name, dataSet, object.dataField));
                return QString();
            }
            return ApplyDisplayFormat(*value, object.displayFormat);
        }
        auto it = m_templates.find(object.text);
        if (it == m_templates.end())
            it = m_templates.insert(object.text, TextTemplate::parse(object.text));
        if (!it->hasExpressions())
            return object.text;
        QStringList errors;
        const QString text = it->evaluate(*this, object.displayFormat, &errors);
        for (const QString &error : std::as_const(errors))
            note(error);
        return text;
    }

    // Only QImage, QPixmap and encoded bytes become an image; any other value, a missing field or
    // no data field gives a null image.
    QImage pictureFor(const ReportObject &object, const ReportBand &band)
    {
        if (object.dataField.isEmpty())
            return QImage();
        const QString dataSet = object.dataSetName.isEmpty() ? band.dataSetName : object.dataSetName;
        const std::optional<QVariant> value = field(dataSet, object.dataField);
        if (!value)
            return QImage();
        if (value->metaType().id() == QMetaType::QImage)
            return value->value<QImage>();
        if (value->metaType().id() == QMetaType::QPixmap)
            return value->value<QPixmap>().toImage();
        if (value->metaType().id() == QMetaType::QByteArray)
            return QImage::fromData(value->toByteArray());
        return QImage();
    }

    struct ObjectBox
    {
        const ReportObject *object = nullptr;
        // originalTop and originalBottom are design positions; top is after shifting, growth is
        // the change of height from stretching, and shift is how far the object moved down.
        double originalTop = 0;
        double originalBottom = 0;
        double top = 0;
        double height = 0;
        double growth = 0;
        double shift = 0;
        PreparedItem item;
    };

    BandInstance buildBand(const ReportBand &band, const Scope &scope)
    {
        // The scope is stored first so every expression evaluated while building sees the band
        // being built.
        m_scope = scope;
        BandInstance instance;
        const double bandLeft = m_left + clampCoordinate(band.left);
        const double designHeight = clampSize(band.height);
        const ReportFont &bandFont = band.parentFont ? m_page->font : band.font;

        QList<ObjectBox> boxes;
        bool anyShrink = false;
        for (const ReportObject &object : band.objects) {
            if (!object.visible || object.kind == ObjectKind::Other)
                continue;
            ObjectBox box;
            box.object = &object;
            box.originalTop = clampCoordinate(object.top);
            box.top = box.originalTop;
            box.height =
                object.kind == ObjectKind::Line ? clampCoordinate(object.height) : clampSize(object.height);
            box.originalBottom = box.originalTop + qMax(0.0, box.height);
            PreparedItem &item = box.item;
            item.frame = object.frame;
            item.frame.width = qBound(0.0, object.frame.width, 100.0);
            item.fillColor = object.fillColor;
            switch (object.kind) {
            case ObjectKind::Memo: {
                item.kind = PreparedItem::Kind::Text;
                item.font = object.parentFont ? bandFont : object.font;
                QString text = memoText(object, band);
                if (text.size() > kMaxMemoText)
                    text.truncate(kMaxMemoText);
                item.text = text;
                item.hAlign = object.hAlign;
                item.vAlign = object.vAlign;
                item.gapX = qBound(0.0, object.gapX, 1000.0);
                item.gapY = qBound(0.0, object.gapY, 1000.0);
                item.lineSpacing = qBound(0.0, object.lineSpacing, 1000.0);
                item.clipped = object.clipped;
                const ResolvedFont &font = fontFor(item.font);
                item.lines =
                    WrapText(text, font.font, clampSize(object.width) - 2 * item.gapX, object.wordWrap);
                // Needed height is lines times (line height plus spacing) plus both vertical gaps:
                // 3 lines of 16 with spacing 2 and gapY 2 give 58, so a 20-high memo grows by 38.
                // Only canShrink lets the height drop below the design height; empty text needs 0.
                if (band.stretched && object.stretchMode != StretchMode::DontStretch) {
                    const double needed =
                        text.isEmpty()
                            ? 0
                            : item.lines.size() * (font.box.height + item.lineSpacing) + 2 * item.gapY;
                    const double newHeight = clampSize(object.canShrink ? needed : qMax(box.height, needed));
                    anyShrink = anyShrink || object.canShrink;
                    box.growth = newHeight - box.height;
                    box.height = newHeight;
                }
                break;
            }
            case ObjectKind::Line:
                item.kind = PreparedItem::Kind::Line;
                break;
            case ObjectKind::Shape:
                item.kind = PreparedItem::Kind::Shape;
                item.shape = object.shape;
                break;
            case ObjectKind::Picture:
                item.kind = PreparedItem::Kind::Picture;
                item.image = pictureFor(object, band);
                item.stretchPicture = object.stretchPicture;
                item.keepAspectRatio = object.keepAspectRatio;
                item.center = object.center;
                break;
            case ObjectKind::Other:
                break;
            }
            boxes.append(box);
        }

        // Objects below a grown object move down with it.
        std::stable_sort(boxes.begin(), boxes.end(), [](const ObjectBox &a, const ObjectBox &b) {
            return a.originalTop < b.originalTop;
        });
        // Objects are taken in design order. Each shifting object moves down by the largest shift
        // plus growth of an earlier moved object whose design bottom is at most 0.5 below its top;
        // WhenOverlapped also needs horizontal overlap. A memo at 0 with height 20 growing by 38
        // moves an object at 25 down to 63.
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            ObjectBox &b = boxes[i];
            if (b.object->shiftMode == ShiftMode::DontShift)
                continue;
            double shift = 0;
            for (qsizetype j = 0; j < i; ++j) {
                const ObjectBox &s = boxes.at(j);
                if ((s.growth == 0 && s.shift == 0) || s.originalBottom > b.originalTop + 0.5)
                    continue;
                if (b.object->shiftMode == ShiftMode::WhenOverlapped) {
                    const double l1 = s.object->left, r1 = s.object->left + s.object->width;
                    const double l2 = b.object->left, r2 = b.object->left + b.object->width;
                    if (r1 <= l2 || r2 <= l1)
                        continue;
                }
                shift = qMax(shift, s.shift + s.growth);
            }
            b.shift = shift;
            b.top = b.originalTop + shift;
        }

        // A stretched band changes by as much as its lowest object bottom moved; it can end
        // shorter than designed only when some object can shrink.
        double bandHeight = designHeight;
        if (band.stretched && !boxes.isEmpty()) {
            double originalMax = 0;
            double newMax = 0;
            for (const ObjectBox &b : std::as_const(boxes)) {
                originalMax = qMax(originalMax, b.originalBottom);
                newMax = qMax(newMax, b.top + qMax(0.0, b.height));
            }
            const double delta = newMax - originalMax;
            bandHeight = clampSize(anyShrink ? designHeight + delta : designHeight + qMax(0.0, delta));
        }
        // MaxHeight objects reach down to the band's final bottom, which is only known now.
        for (ObjectBox &b : boxes) {
            if (b.object->stretchMode == StretchMode::MaxHeight)
                b.height = qMax(0.0, bandHeight - b.top);
        }

        // The band's own fill and frame are drawn first, so every object paints over it; a band
        // width of 0 uses the page's printable width.
        if (band.fillColor != ColorNone || band.frame.sides != 0) {
            PreparedItem back;
            back.kind = PreparedItem::Kind::Box;
            back.rect = QRectF(bandLeft, 0, band.width > 0 ? clampSize(band.width) : m_page->printableWidth(),
                               bandHeight);
            back.frame = band.frame;
            back.fillColor = band.fillColor;
            instance.items.append(back);
        }
        // Drawn in the file's order, so later objects paint over earlier ones as designed.
        std::stable_sort(boxes.begin(), boxes.end(),
                         [&](const ObjectBox &a, const ObjectBox &b) { return a.object < b.object; });
        for (ObjectBox &b : boxes) {
            const ReportObject &o = *b.object;
            const double x = bandLeft + clampCoordinate(o.left);
            if (o.kind == ObjectKind::Line) {
                const double w = clampCoordinate(o.width);
                const double h =
                    b.object->stretchMode == StretchMode::MaxHeight ? b.height : clampCoordinate(o.height);
                QLineF line;
                // A line that is not diagonal becomes horizontal or vertical by its larger
                // dimension; its rect is the normalized box of the two endpoints.
                if (o.diagonal)
                    line = QLineF(x, b.top, x + w, b.top + h);
                else if (std::fabs(w) >= std::fabs(h))
                    line = QLineF(x, b.top, x + w, b.top);
                else
                    line = QLineF(x, b.top, x, b.top + h);
                b.item.line = line;
                b.item.rect = QRectF(line.p1(), line.p2()).normalized();
            } else {
                b.item.rect = QRectF(x, b.top, clampSize(o.width), b.height);
            }
            instance.items.append(b.item);
        }
        instance.height = bandHeight;
        return instance;
    }

    const ReportTemplate &m_report;
    const ReportDataSets &m_data;
    const PrepareOptions &m_options;
    // 0 when the page count is not yet known or not printed.
    const int m_totalPages;
    RowProgress &m_rowProgress;

    PreparedReport m_result;
    QStringList m_ignored;

    const ReportPage *m_page = nullptr;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    // Lowest y body bands may reach: the bottom margin edge, less a visible page footer's design
    // height.
    double m_bottomLimit = 0;
    const ReportBand *m_title = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_summary = nullptr;
    QList<Section> m_sections;

    bool m_havePage = false;
    // m_firstPageOfRun says the next page is the first of this template page; m_pageIsFirstOfRun
    // remembers that for the page now open, for finishPage.
    bool m_firstPageOfRun = false;
    bool m_pageIsFirstOfRun = false;
    // True once a band that counts as body is on the page; it decides whether a page break is
    // allowed.
    bool m_pageHasBody = false;
    double m_curY = 0;
    int m_pageNumber = 0;
    int m_line = 0;
    int m_lineInBand = 0;

    Scope m_scope;
    const Section *m_activeSection = nullptr;
    const ReportBand *m_reprintHeader = nullptr;
    int m_openLevels = 0;

    QHash<QString, int> m_rows;                                // data set -> current row
    QHash<const ReportBand *, std::pair<int, int>> m_pageRows; // rows printed on this page
    QHash<const ReportBand *, int> m_rowsDone;                 // rows printed so far
    QHash<const ReportBand *, int> m_rowsBeforePage;

    QHash<QString, Expression> m_templateVariables;
    QSet<QString> m_evaluatingVariables;
    QHash<QString, TextTemplate> m_templates;
    QHash<QString, ResolvedFont> m_fonts;
    QHash<QString, PrefixSums> m_prefix;
    // Cached non-sum aggregate results, keyed by call, band and row range.
    QHash<QString, QVariant> m_extremes;
};

// Any memo whose text contains "totalpages" in any case, even as literal text, turns on the
// multi-pass layout.
bool usesTotalPages(const ReportTemplate &report)
{
    for (const ReportPage &page : report.pages) {
        for (const ReportBand &band : page.bands) {
            for (const ReportObject &object : band.objects) {
                if (object.kind == ObjectKind::Memo &&
                    object.text.contains(QLatin1String("totalpages"), Qt::CaseInsensitive))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

PreparedReport PrepareReport(const ReportTemplate &report, const ReportDataSets &data,
                             const PrepareOptions &options)
{
    // One progress record is shared by all passes, so its row count keeps growing over passes.
    RowProgress rows{options.progress ? *options.progress : NoProgress()};
    if (!usesTotalPages(report))
        return Layouter(report, data, options, 0, rows).run();
    // The total is known only after a first layout; a second one prints it. Should the printed total
    // change the page count (a wider number wrapping a line), one more pass settles it.
    int total = 0;
    PreparedReport result;
    // Pass one runs with a total of 0 and gives N pages; pass two prints N and stops if it still
    // gives N pages. Otherwise a third pass prints the new count, and its result is returned
    // whether or not it agrees.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        result = Layouter(report, data, options, total, rows).run();
        if (result.pages.size() == total)
            break;
        total = static_cast<int>(result.pages.size());
    }
    return result;
}

} // namespace quorlin
