#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorlin {

// The print kinds and the templates their menus offer: the file sys/report.json under the program
// folder, edited in the print configuration window. Templates are ".fr3" files in report/ under the
// program folder; the list names them by file name only, so the program folder can move.
//
// The file is one JSON object {"filepath": {kind: [file name, ...], ...}}, written as UTF-16LE with a
// byte-order mark, indented, non-ASCII characters as they are. Kinds keep the order of the file.

// The print kinds the program prints (names as users see them in the configuration window).
namespace printkind {
inline constexpr auto DepotSummary = "仓库汇总";           // stock on hand, template menu
inline constexpr auto ProductSummary = "商品汇总";         // product list, template menu
inline constexpr auto SaleBill = "销售单据打印";           // sale bill window
inline constexpr auto SaleBillSummary = "销售单据汇总";    // sale list, by bill
inline constexpr auto SaleProductSummary = "销售商品汇总"; // sale list, by product
inline constexpr auto SaleBackBill = "销售退货单据打印";
inline constexpr auto SaleBackBillSummary = "销售退货单据汇总";
inline constexpr auto SaleBackProductSummary = "销售退货商品汇总";
inline constexpr auto StockBill = "采购单据打印";           // purchase bill window
inline constexpr auto StockBillSummary = "采购单据汇总";    // purchase list, by bill
inline constexpr auto StockProductSummary = "采购商品汇总"; // purchase list, by product
inline constexpr auto StockBackBill = "采购退货单据打印";
inline constexpr auto StockBackBillSummary = "采购退货单据汇总";
inline constexpr auto StockBackProductSummary = "采购退货商品汇总";
inline constexpr auto ClientSummary = "客户汇总";    // client list, template menu
inline constexpr auto ProvideSummary = "供应商汇总"; // supplier list, template menu
} // namespace printkind

// One print kind and its template file names (relative to report/), in menu order.
struct PrintKind
{
    QString name;
    QStringList templates;

    bool operator==(const PrintKind &) const = default;
};

class ReportConfig
{
public:
    // The sixteen kinds, each with its one default template ("仓库汇总" with "depot.fr3", ...): the
    // content of a fresh installation, and what is used when the file is missing or unreadable.
    static ReportConfig defaults();
    // The default template file of a kind; empty for a kind the program does not know.
    static QString defaultTemplate(const QString &kind);

    // The configuration read from file content; nothing when it is not such a file (not JSON, no
    // "filepath" object, a kind whose value is not an array of texts). Accepts UTF-16 with a
    // byte-order mark (what we write) and UTF-8 with or without one.
    static std::optional<ReportConfig> fromFileContent(const QByteArray &content);
    // The file content: byte-order mark and UTF-16LE text of toJsonText().
    QByteArray toFileContent() const;
    // The indented JSON text, kinds in their order, non-ASCII characters unescaped.
    QString toJsonText() const;

    // The index of the kind of exactly that name, or -1.
    int indexOf(const QString &kind) const;
    QStringList kindNames() const;
    // The templates of a kind; nothing when the kind is not listed.
    std::optional<QStringList> templatesOf(const QString &kind) const;

    // The default kinds that are not listed, appended with their default template: a kind cannot be
    // added in the configuration window, so one missing from a hand-edited file comes back this way.
    // Returns how many were added.
    int addMissingDefaultKinds();

    QList<PrintKind> kinds;

    bool operator==(const ReportConfig &) const = default;
};

enum class ReportConfigStatus { Loaded, Missing, Unreadable };

struct LoadedReportConfig
{
    ReportConfig config; // the file's content, or the defaults when it is missing or unreadable
    ReportConfigStatus status = ReportConfigStatus::Missing;
};

// sys/report.json under the program folder (given with its trailing "/").
QString ReportConfigPath(const QString &appDir);
// report/ under the program folder, with a trailing "/".
QString ReportTemplateDir(const QString &appDir);

LoadedReportConfig LoadReportConfig(const QString &path);
// Writes the whole configuration in one step (a failed write leaves the old file as it was), making
// the folder when needed. On failure returns false and, when asked, a Chinese sentence for the user.
bool SaveReportConfig(const ReportConfig &config, const QString &path, QString *error = nullptr);

// The template entries of one kind straight from the file, for a template menu: nothing when the file
// is missing, cannot be read, or has no array of texts for the kind (other kinds may be broken).
std::optional<QStringList> ReadTemplateEntries(const QByteArray &content, const QString &kind);

// ---- Template menus ----------------------------------------------------------------------------

// The caption of a template entry in the menus: its file name without folder and extension; an entry
// without an extension gives an empty caption. Folders are cut at "/" and "\" (files written on
// Windows).
QString TemplateCaption(const QString &entry);
// The template a menu item of that caption prints: report/<caption>.fr3 under the program folder.
QString TemplatePathForCaption(const QString &appDir, const QString &caption);

struct TemplateMenuItem
{
    QString caption;
    QString templatePath;

    bool operator==(const TemplateMenuItem &) const = default;
};

struct TemplateMenuPlan
{
    enum class Outcome {
        Items,         // fill the menu with `items`
        ConfigMissing, // no sys/report.json: tell the user and open the configuration window
        Unreadable,    // the kind's list cannot be read: leave the menu as it is, silently
    };
    Outcome outcome = Outcome::Unreadable;
    QList<TemplateMenuItem> items;
};

// What the template menu of a kind offers, from sys/report.json under the program folder.
TemplateMenuPlan PlanTemplateMenu(const QString &appDir, const QString &kind);

// ---- Editing the template list of a kind ---------------------------------------------------------

// The name 复制 gives a copy: the part before the first "." plus "_copy." plus the rest ("depot.fr3"
// gives "depot_copy.fr3", "a.b.fr3" gives "a_copy.b.fr3"); a name without "." gets "_copy" appended.
QString CopyTemplateName(const QString &name);
// The name without its extension (after the last "."), as 重命名 offers it for editing.
QString TemplateNameWithoutExtension(const QString &name);

enum class TemplateFileResult {
    Done,
    SourceMissing, // the entry's file is not in report/
    Failed,        // the target exists or cannot be written
};

struct TemplateFileChange
{
    TemplateFileResult result = TemplateFileResult::Failed;
    QString newName; // Done: the entry's new name
};

bool TemplateFileExists(const QString &templateDir, const QString &name);
// Copies report/<name> to report/<CopyTemplateName(name)>, never overwriting.
TemplateFileChange CopyTemplateFile(const QString &templateDir, const QString &name);
// Renames report/<name> to report/<newBaseName + name's extension>, never overwriting. A new name with
// a folder separator fails; the same name again is Done without touching the file.
TemplateFileChange RenameTemplateFile(const QString &templateDir, const QString &name,
                                      const QString &newBaseName);

struct MovedEntries
{
    QStringList entries;
    QList<int> selected; // the rows of the moved entries afterwards, ascending
    bool moved = false;
};

// 向上移 / 向下移: every selected row one place up (down), unless the first (last) row is selected, in
// which case nothing moves. Rows out of range are ignored.
MovedEntries MoveTemplateEntries(const QStringList &entries, const QList<int> &selectedRows, bool up);

} // namespace quorlin
