/*
 * Fills a newly made, empty account book with plausible trading data: employees, three depots,
 * suppliers, clients, a category tree and products with variants, then a dated history of
 * purchases, returns, sales and transfers with edits, deletions and weekly audits, ending with a
 * stock count of one shop. DemoFiller draws every random choice from one DemoDice seeded from the
 * options, and writes through the program's own bill, transfer and count services in the order the
 * bill windows use: working lines first, then the save. It keeps its own model of stock per depot
 * and variant so that each sale, return, transfer, edit and deletion stays within stock on hand.
 * Work is committed in batches, and progress counts products plus bills. FillDemoBook runs it
 * under a demo operator name; MakeDemoBook creates the book first and removes it again when
 * filling throws.
 */
#include "demo_book.h"

#include "app/demo_catalogue.h"
#include "app/login_service.h"
#include "basic/variants.h"
#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "bills/stock_posting.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/money.h"
#include "data/progress.h"
#include "data/refusal.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "data/transaction.h"
#include "inventory/stock_count.h"
#include "inventory/transfer_service.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quorlin {

namespace {

// Depot numbers 0 to 2 are positions in m_depotIds and in every per-depot array, not database
// keys.
constexpr int kDepots = 3;
constexpr int kMainDepot = 0;    // receives most purchases, sells wholesale, supplies the shops
constexpr int kCountedDepot = 1; // the shop counted at the end
// Bills and products are committed in batches of these sizes, so a failure or a cancel loses only
// the batch under way.
constexpr int kBillsPerBatch = 200;
constexpr int kProductsPerBatch = 1000;

// Employee roles, in the order the employees are made.
enum Role { Manager, ShopLeadA, ShopClerkA, ShopLeadB, ShopClerkB, Buyer, Keeper, Accountant, RoleCount };

// The history starts on this day; nextTime starts from it and client registration dates count back
// from it.
QDate firstDay()
{
    return QDate(2025, 1, 2);
}

// Every amount the generator works out as a double becomes Money through round4 from a long
// double.
Money yuan(double value)
{
    return round4(static_cast<long double>(value));
}

// A purchase price as suppliers quote it: whole yuan, halves below 20.
Money quotedPrice(DemoDice &dice, int low, int high)
{
    // Drawn evenly on a log scale, so each factor of price is as likely as any other: for 10 to
    // 100, half the prices fall below about 31.6. Then 37.4 rounds to 37, and 12.3 rounds to the
    // half, 12.5.
    const double value = std::exp(dice.real(std::log(double(low)), std::log(double(high))));
    return yuan(value >= 20 ? std::round(value) : std::round(value * 2) / 2);
}

// A shelf price ending in 9 (199, 59, 9.9), at 1.6 to 2.4 times the purchase price.
Money shelfPrice(DemoDice &dice, Money price)
{
    // Tens and up end in 9: a price of 50 at 2.18 gives 109. Below 10 the price ends in .9: 5 at
    // 1.8 gives 9.9.
    const double value = price.toDouble() * dice.real(1.6, 2.4);
    return yuan(value >= 10 ? std::floor(value / 10) * 10 + 9 : std::floor(value) + 0.9);
}

// A price times a discount, to ten fen as a till rounds it.
Money discounted(Money price, double factor)
{
    // Rounded to a tenth of a yuan: 199 × 0.85 = 169.15 gives 169.2.
    return yuan(std::round(price.toDouble() * factor * 10) / 10);
}

QString joined(const QStringList &parts)
{
    // Specs and colours are stored as one text with backslashes between the items.
    return parts.join(u'\\');
}

// A product's position in m_products is the index given to makeProduct; supplier indexes the
// supplier vectors, top indexes the catalogue, and variants holds indexes into m_variants.
struct Product
{
    QString id;
    int top = 0;
    int supplier = 0;
    Money price;     // purchase price
    Money salePrice; // shelf price
    std::vector<int> variants;
};

// id is the key GetVariantID returned; product indexes m_products.
struct Variant
{
    QString id;
    int product = 0;
};

// variant indexes m_variants; price is per unit.
struct Line
{
    int variant = 0;
    double amount = 0;
    Money price;
};

// A bill as the generator remembers it, to return, edit, delete or audit it later.
struct Record
{
    // The flags below decide later picks: edits, deletions and customer returns take only records
    // without the flags they rule out.
    BillKind kind = BillKind::Purchase;
    int depot = 0;
    BillHeader header;
    std::vector<Line> lines;
    bool audited = false;
    bool deleted = false;
    bool returned = false; // a sale something was returned from, or a purchase partly sent back
};

// Credit lets paid() choose full, partial or no payment; Full always pays the whole amount due.
enum class Payment { Full, Credit };

// Stock changes by (depot, variant): what an operation would do to the stock on hand.
using Deltas = std::map<std::pair<int, int>, double>;

// Used once: constructed and then run, with all its memory of the generated book in its members.
class DemoFiller
{
public:
    // m_total is the whole of the work: 500 products and 2000 bills make 2500 steps. The product
    // count is at least one because makeProducts always makes one.
    DemoFiller(Session &session, const DemoOptions &options, Progress &progress)
        : m_session(session), m_book(session.book()), m_options(options), m_progress(progress),
          m_dice(options.seed), m_total(qint64(std::max(1, options.products)) + std::max(0, options.bills))
    {}

    DemoReport run();

private:
    // The work is counted in products and bills made; `text` (when not empty) names the stage. A
    // cancel throws out of here, and the batch under way is rolled back.
    void tell(qint64 done, const QString &text = {}) { m_progress.advance(done, m_total, text); }
    // m_batch holds the open Transaction; commit empties it so the next begin can put a new one in
    // its place.
    void begin() { m_batch.emplace(m_book); }
    void commit()
    {
        m_batch->commit();
        m_batch.reset();
    }
    void refuseUnlessEmpty();

    void makeEmployees();
    void makeDepots();
    void makeSuppliers();
    void makeClients();
    void makeCategories();
    void makeProducts();
    void makeProduct(int index, int top, const DemoLeaf &leaf);
    void makeHistory();
    void countStock();

    QDateTime nextTime();
    bool purchase(const QDateTime &when, bool opening);
    bool purchaseReturn(const QDateTime &when);
    bool sale(const QDateTime &when);
    bool customerReturn(const QDateTime &when);
    bool transfer(const QDateTime &when, int toDepot = -1);
    // Edits or deletes one of the last `depth` bills, trying up to `tries` of them.
    bool editRecent(int depth = 15, int tries = 1);
    bool deleteRecent(int depth = 15, int tries = 1);
    void auditBefore(const QDate &limit);

    void saveNew(Record &record, const QDateTime &when, Payment payment);
    void saved(Record &record);
    QList<BillLine> billLines(const std::vector<Line> &lines) const;
    Money paid(Money due, Payment payment);
    std::vector<int> pickStocked(int depot, int count);
    std::vector<int> recentRecords(int depth, const std::function<bool(const Record &)> &wanted) const;

    Deltas movement(const Record &record, int factor) const;
    bool feasible(const Deltas &deltas) const;
    void apply(const Deltas &deltas);
    void setStock(int depot, int variant, double amount);

    Session &m_session;
    Connection &m_book;
    const DemoOptions m_options;
    Progress &m_progress;
    DemoDice m_dice;
    const qint64 m_total;
    DemoReport m_report;
    // An optional so that a batch can be ended and the next one started in place.
    std::optional<Transaction> m_batch;

    // Database keys of the depots, by depot number.
    std::array<int, kDepots> m_depotIds{};
    std::vector<int> m_employeeIds;
    std::vector<int> m_supplierIds;
    std::vector<QString> m_supplierNames;
    std::vector<int> m_supplierTops;
    // Supplier positions per catalogue top, and the product positions of each supplier.
    std::vector<std::vector<int>> m_suppliersOfTop;
    std::vector<std::vector<int>> m_productsOfSupplier;
    std::vector<int> m_retailClients; // the walk-in client first, then members
    std::vector<int> m_wholesaleClients;
    std::vector<int> m_topIds;
    std::vector<std::vector<int>> m_leafIds;

    std::vector<Product> m_products;
    QSet<QString> m_productNames;
    std::vector<Variant> m_variants;
    std::vector<int> m_opening; // products in the order the opening purchases stock them
    // The next position in m_opening; opening purchases move it on until every product has been
    // bought once.
    std::size_t m_openingCursor = 0;

    // Stock on hand as the generator expects it, so sales, returns and transfers stay within it.
    std::vector<std::array<double, kDepots>> m_stock;
    // Set whenever a bill touches a depot and variant, even when the stock there drops to zero, so
    // countStock takes every stock row the history made.
    std::vector<std::array<bool, kDepots>> m_hasRow;
    std::array<std::vector<int>, kDepots> m_stocked;   // variants with stock, per depot
    // With m_stocked this is an index list: setStock adds or removes a variant in constant time.
    std::vector<std::array<int, kDepots>> m_stockedAt; // position in m_stocked, or -1

    // Every bill saved, in the order saved; transfers are not kept, so they are never edited,
    // deleted or audited.
    std::vector<Record> m_records;
    // Records before this position have been through an audit round.
    std::size_t m_auditCursor = 0;

    // The day of the current bill, the next audit day, the slots used and offered today, and the
    // average number of bills per day that makeHistory sets.
    QDate m_day;
    QDate m_nextAudit;
    int m_slot = 0;
    int m_slotsToday = 0;
    int m_perDay = 3;
};

// The order matters: depot managers are employees, each product picks a supplier of its top and is
// filed under categories, and the history needs the stock arrays makeProducts sizes.
DemoReport DemoFiller::run()
{
    // Runs before anything is written, so a refused book is left untouched.
    refuseUnlessEmpty();
    m_report.operatorName = m_session.values.operatorName;
    m_report.firstDay = firstDay();
    // One batch is opened here; makeProducts and makeHistory commit and reopen it, and the commit
    // below ends the last one.
    begin();
    tell(0, QStringLiteral("基础资料"));
    makeEmployees();
    makeDepots();
    makeSuppliers();
    makeClients();
    makeCategories();
    makeProducts();
    makeHistory();
    countStock();
    // As after the last bill window closed: no working lines are left behind.
    ClearWorkingLines(m_book);
    commit();
    // Without any bill m_day was never set, so the first day stands in as the last.
    m_report.lastDay = m_day.isValid() ? m_day : firstDay();
    return m_report;
}

void DemoFiller::refuseUnlessEmpty()
{
    // A row in any of these tables refuses the whole run.
    static const char *const tables[] = {"PRODUCT",   "PRODSORT", "DEPOT",      "CLIENT",
                                         "PROVIDE",   "EMPLOYEE", "STOCK",      "SALE",
                                         "STOCKBACK", "SALEBACK", "SWITCHDEPOT"};
    for (const char *table : tables) {
        // Each table name goes through checkedName before it is put into the SQL text.
        const QString name = checkedName(QString::fromLatin1(table));
        if (m_book.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt() > 0)
            throw Refusal(RefusalReason::Invalid, QStringLiteral("演示数据只能填入新建的空账套。"));
    }
}

void DemoFiller::makeEmployees()
{
    struct RoleInfo
    {
        const char *department;
        const char *duty;
        const char *remark;
    };
    // Indexed by Role, so the employees are made in role order and m_employeeIds can be read by
    // role.
    static const RoleInfo roles[RoleCount] = {
        {"销售部", "经理", "负责批发客户"}, {"销售部", "主管", "湖滨门店"},
        {"销售部", "业务员", "湖滨门店"},   {"销售部", "主管", "武林门店"},
        {"销售部", "业务员", "武林门店"},   {"采购部", "采购员", ""},
        {"仓储部", "仓管员", "总仓库"},     {"财务部", "会计", ""},
    };
    QSet<QString> names;
    for (int role = 0; role < RoleCount; ++role) {
        QString name;
        // A name is drawn again until it differs from every earlier employee's.
        do
            name = RandomPerson(m_dice).name;
        while (names.contains(name));
        names.insert(name);
        const DemoPlace home = RandomLocalPlace(m_dice, true, true);
        // Only the manager is marked as the default employee.
        m_employeeIds.push_back(
            m_book
                .insertReturningKey(
                    QStringLiteral(
                        "INSERT INTO EMPLOYEE(Name,Department,Duty,Tel,Address,Remark,IsDefault,IsSelect,"
                        "HideFlag) VALUES(?,?,?,?,?,?,?,0,0)"),
                    {name, QString::fromUtf8(roles[role].department), QString::fromUtf8(roles[role].duty),
                     RandomMobile(m_dice), home.address, QString::fromUtf8(roles[role].remark),
                     role == Manager ? 1 : 0})
                .toInt());
    }
    m_report.employees = RoleCount;
}

void DemoFiller::makeDepots()
{
    struct DepotInfo
    {
        const char *name;
        int manager;
        const char *address;
        const char *remark;
    };
    // The manager is given by role; its name is read back from EMPLOYEE by key, since DEPOT keeps
    // the manager's name.
    static const DepotInfo depots[kDepots] = {
        {"总仓库", Keeper, "杭州市余杭区仁和街道东塘路8号", "进货入库、批发发货"},
        {"湖滨门店", ShopLeadA, "杭州市上城区平海路56号", "零售门店"},
        {"武林门店", ShopLeadB, "杭州市拱墅区武林路212号", "零售门店"},
    };
    for (int i = 0; i < kDepots; ++i) {
        const QString manager = m_book
                                    .scalar(QStringLiteral("SELECT Name FROM EMPLOYEE WHERE ID = ?"),
                                            {m_employeeIds[depots[i].manager]})
                                    .toString();
        // The main depot is the default; each phone number is 0571-8 followed by seven random
        // digits.
        m_depotIds[i] =
            m_book
                .insertReturningKey(
                    QStringLiteral("INSERT INTO DEPOT(Name,Man,Tel,Address,Remark,IsDefault,IsSelect) "
                                   "VALUES(?,?,?,?,?,?,0)"),
                    {QString::fromUtf8(depots[i].name), manager, QStringLiteral("0571-8") + m_dice.digits(7),
                     QString::fromUtf8(depots[i].address), QString::fromUtf8(depots[i].remark),
                     i == kMainDepot ? 1 : 0})
                .toInt();
    }
    m_report.depots = kDepots;
}

void DemoFiller::makeSuppliers()
{
    const std::vector<DemoTop> &catalogue = DemoCatalogue();
    const int tops = int(catalogue.size());
    // One supplier per 25 products, at least one per top and at most 40: 2000 products give 40,
    // and 100 products give as many as there are tops.
    const int count = std::clamp(m_options.products / 25, tops, 40);
    m_suppliersOfTop.assign(tops, {});
    QSet<QString> names;
    for (int i = 0; i < count; ++i) {
        // Suppliers go round the tops, so with at least as many suppliers as tops every top has
        // one for its products to pick.
        const int top = i % tops;
        const DemoTop &info = catalogue[top];
        const DemoPlace place = RandomSupplierPlace(m_dice, info);
        // The city is the area up to and including 市; an area without 市 gives an empty city.
        const QString city = place.area.left(place.area.indexOf(u'市') + 1);
        QString name;
        // A name already taken is drawn again; from the eleventh attempt the attempt number is
        // added, so the loop ends.
        for (int attempt = 0; name.isEmpty() || names.contains(name); ++attempt)
            name = city + RandomTradeName(m_dice) + info.trade +
                   (attempt > 10 ? QString::number(attempt) : QString());
        names.insert(name);
        const QString qq = RandomQQ(m_dice);
        QStringList leaves;
        for (const DemoLeaf &leaf : info.leaves)
            leaves << leaf.caption;
        QString remark = QStringLiteral("主营") + leaves.join(u'、');
        if (m_dice.chance(0.4))
            remark += QStringLiteral("，月结30天");
        // The fax is half of the time the phone number with its last digit redrawn; only the first
        // supplier is the default.
        const int id =
            m_book
                .insertReturningKey(
                    QStringLiteral(
                        "INSERT INTO PROVIDE(PName,PMName,PMob,PTel,PFax,PQQ,PEmail,PWeb,PPost,PAddress,"
                        "PRemark,IsDefault,IsSelete,IsSelect) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,0,0)"),
                    {name, RandomPerson(m_dice).name, RandomMobile(m_dice), place.tel,
                     m_dice.chance(0.5)
                         ? place.tel.left(place.tel.size() - 1) + QString::number(m_dice.between(0, 9))
                         : QString(),
                     qq, m_dice.chance(0.5) ? qq + QStringLiteral("@qq.com") : QString(), QString(),
                     place.post, place.address, remark, i == 0 ? 1 : 0})
                .toInt();
        m_supplierIds.push_back(id);
        m_supplierNames.push_back(name);
        m_supplierTops.push_back(top);
        m_suppliersOfTop[top].push_back(i);
    }
    // Sized only once the number of suppliers is known; makeProduct adds to it.
    m_productsOfSupplier.assign(count, {});
    m_report.suppliers = count;
}

void DemoFiller::makeClients()
{
    // One client per ten products, 12 to 300 in all; the walk-in client counts, so the loop makes
    // count − 1 more.
    const int count = std::clamp(m_options.products / 10, 12, 300);
    const QString insert = QStringLiteral(
        "INSERT INTO "
        "CLIENT(Name,Sex,Mobile,Tel,Fax,QQ,WoNumber,Email,Web,Post,Address,Comp,RegisterDate,Remark,"
        "IsDefault,IsSelect) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
    // Registered up to 700 days before the first day, between 9:00 and 20:59:59.
    const auto registered = [this] {
        const QDate day = firstDay().addDays(-m_dice.between(0, 700));
        const QTime time{m_dice.between(9, 20), m_dice.between(0, 59), m_dice.between(0, 59)};
        return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // Shops sell to passers-by under one walk-in client, the default of every sale.
    m_retailClients.push_back(
        m_book
            .insertReturningKey(insert,
                                {QStringLiteral("零售散客"), QString(), QString(), QString(), QString(),
                                 QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                 registered(), QStringLiteral("门店零售默认客户"), 1})
            .toInt());
    static const QStringList shopKinds =
        QString::fromUtf8("服饰店|鞋店|百货商行|精品店|商贸有限公司|服装批发部").split(u'|');
    static const QStringList memberRemarks = QString::fromUtf8("会员|VIP会员|老客户|").split(u'|');
    QSet<QString> names;
    for (int i = 1; i < count; ++i) {
        QString name;
        // A quarter become shops bought from in bulk; the rest are members.
        const bool shop = m_dice.chance(0.25);
        const DemoPlace place = RandomLocalPlace(m_dice, !shop);
        if (shop) {
            const QString city = place.area.left(place.area.indexOf(u'市') + 1);
            const QString trade = RandomTradeName(m_dice);
            const QString kind = m_dice.pick(shopKinds);
            QString company = city + trade + kind;
            // A company name already taken gets （2店）, then （3店） and so on.
            for (int n = 2; names.contains(company); ++n)
                company = city + trade + kind + QStringLiteral("（%1店）").arg(n);
            names.insert(company);
            const QString qq = RandomQQ(m_dice);
            const int id =
                m_book
                    .insertReturningKey(
                        insert,
                        {company, QString(), RandomMobile(m_dice), place.tel,
                         m_dice.chance(0.3) ? place.tel : QString(), qq,
                         m_dice.chance(0.4) ? trade + QStringLiteral("服饰专营店") : QString(),
                         m_dice.chance(0.5) ? qq + QStringLiteral("@qq.com") : QString(), QString(),
                         place.post, place.address, company, registered(),
                         m_dice.chance(0.5) ? QStringLiteral("批发客户，月结") : QStringLiteral("批发客户"),
                         0})
                    .toInt();
            m_wholesaleClients.push_back(id);
        } else {
            const DemoPerson person = RandomPerson(m_dice);
            const bool hasQQ = m_dice.chance(0.4);
            const QString qq = hasQQ ? RandomQQ(m_dice) : QString();
            const int id =
                m_book
                    .insertReturningKey(
                        insert,
                        {person.name, person.sex, RandomMobile(m_dice), QString(), QString(), qq, QString(),
                         hasQQ && m_dice.chance(0.5) ? qq + QStringLiteral("@qq.com") : QString(), QString(),
                         place.post, place.address, QString(), registered(), m_dice.pick(memberRemarks), 0})
                    .toInt();
            m_retailClients.push_back(id);
        }
    }
    // Without any shop, wholesale sales fall back on the retail clients, walk-in included, so
    // sale() always has someone to pick.
    if (m_wholesaleClients.empty())
        m_wholesaleClients = m_retailClients;
    m_report.clients = count;
}

void DemoFiller::makeCategories()
{
    const std::vector<DemoTop> &catalogue = DemoCatalogue();
    // Category keys are the program's own: counted up from 1, each its own sort position.
    int id = 0;
    // ID and SortOrder both take the counter; tops have PID 0 and leaves their top's ID.
    const auto add = [this, &id](int parent, const QString &caption) {
        ++id;
        m_book.exec(QStringLiteral("INSERT INTO PRODSORT (SortOrder,ID,PID,Caption) VALUES(?,?,?,?)"),
                    {id, id, parent, caption});
        return id;
    };
    for (const DemoTop &top : catalogue) {
        const int topId = add(0, top.caption);
        m_topIds.push_back(topId);
        std::vector<int> leaves;
        for (const DemoLeaf &leaf : top.leaves)
            leaves.push_back(add(topId, leaf.caption));
        m_leafIds.push_back(leaves);
    }
    // Tops and leaves together, since the counter went up once for each.
    m_report.categories = id;
}

void DemoFiller::makeProducts()
{
    const std::vector<DemoTop> &catalogue = DemoCatalogue();
    struct Slot
    {
        int top;
        int leaf;
    };
    // A leaf of weight 3 is three entries, so it is picked three times as often as a leaf of
    // weight 1.
    std::vector<Slot> shares; // one entry per unit of weight
    for (int t = 0; t < int(catalogue.size()); ++t)
        for (int l = 0; l < int(catalogue[t].leaves.size()); ++l)
            for (int w = 0; w < catalogue[t].leaves[l].weight; ++w)
                shares.push_back({t, l});

    // At least one product, even for products ≤ 0.
    const int count = std::max(1, m_options.products);
    m_products.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Slot slot = m_dice.pick(shares);
        makeProduct(i, slot.top, catalogue[slot.top].leaves[slot.leaf]);
        if ((i + 1) % kProductsPerBatch == 0) {
            commit();
            begin();
        }
        // Progress moves on for each product; the stage text changes only every 500 products and
        // on the last.
        tell(i + 1, (i + 1) % 500 == 0 || i + 1 == count ? QStringLiteral("商品 %1/%2").arg(i + 1).arg(count)
                                                         : QString());
    }
    m_report.products = count;
    m_report.variants = int(m_variants.size());

    // The stock model is sized once every variant exists, every amount zero and every variant
    // unstocked.
    m_stock.assign(m_variants.size(), {});
    m_hasRow.assign(m_variants.size(), {});
    m_stockedAt.assign(m_variants.size(), {});
    for (auto &at : m_stockedAt)
        at.fill(-1);

    // The opening purchases take each supplier's products together, suppliers in order.
    m_opening.resize(m_products.size());
    // stable_sort keeps each supplier's products in the order they were made.
    std::iota(m_opening.begin(), m_opening.end(), 0);
    std::stable_sort(m_opening.begin(), m_opening.end(),
                     [this](int a, int b) { return m_products[a].supplier < m_products[b].supplier; });
}

void DemoFiller::makeProduct(int index, int top, const DemoLeaf &leaf)
{
    const DemoTop &info = DemoCatalogue()[top];
    // A stem holds its name, then an optional unit, then optional specs, separated by ':'; missing
    // parts come from the leaf.
    const QStringList stem = m_dice.pick(leaf.stems).split(u':');
    const QString unit = stem.size() > 1 ? stem[1] : leaf.unit;
    const QStringList specs = SplitToItems(stem.size() > 2 ? stem[2] : leaf.specs);

    // Two to four of the leaf's colours, in the leaf's order.
    std::vector<int> colourOrder(leaf.colours.size());
    // Between min(2, n) and min(4, n) of the n colours are kept: the partial shuffle picks the
    // first colourCount positions and the sort puts them back in the leaf's order, so 3 colours
    // give 2 or 3.
    std::iota(colourOrder.begin(), colourOrder.end(), 0);
    const int colourCount =
        m_dice.between(std::min<int>(2, int(colourOrder.size())), std::min<int>(4, int(colourOrder.size())));
    for (int i = 0; i < colourCount; ++i)
        std::swap(colourOrder[i], colourOrder[m_dice.between(i, int(colourOrder.size()) - 1)]);
    std::sort(colourOrder.begin(), colourOrder.begin() + colourCount);
    QStringList colours;
    for (int i = 0; i < colourCount; ++i)
        colours << leaf.colours[colourOrder[i]];

    Product product;
    product.id = m_dice.guid();
    product.top = top;
    product.supplier = m_dice.pick(m_suppliersOfTop[top]);
    product.price = quotedPrice(m_dice, leaf.priceLow, leaf.priceHigh);
    product.salePrice = shelfPrice(m_dice, product.price);

    const QString brand = m_dice.pick(leaf.brands);
    const QString baseName = brand + m_dice.pick(leaf.modifiers) + stem[0];
    // The old ID is the top's code prefix with four random digits.
    const QString oldId = info.codePrefix + QStringLiteral("%1").arg(m_dice.between(1000, 9999));
    // Names may repeat (the product dialog only warns); the demo keeps them apart as shops do, by style
    // number.
    QString name = baseName;
    // A repeated name gets the old ID: "X" becomes "X 1234", then "X 1234-3" if that is taken too.
    for (int n = 2; m_productNames.contains(name); ++n)
        name = baseName + u' ' + oldId + (n > 2 ? QStringLiteral("-%1").arg(n) : QString());
    m_productNames.insert(name);
    const double price = product.price.toDouble();
    // The lowest stock per price band: 20 below 30 yuan, 10 below 150, else 5.
    const double minAmount = price < 30 ? 20 : (price < 150 ? 10 : 5);
    static const QStringList remarks =
        QString::fromUtf8("热销款|新品|季末清仓|网红爆款|经典长销款").split(u'|');
    const QString remark = m_dice.chance(0.1) ? m_dice.pick(remarks) : QString();
    // The pointer difference gives the leaf's position; leaf always comes from info.leaves, as
    // makeProducts passes it.
    const int leafIndex = int(&leaf - info.leaves.data());
    const QString sortView = info.caption + u'/' + leaf.caption;
    const int hnum = m_session.settings.hnum;

    // NewID is A plus the index + 1 in at least three digits: index 41 gives A042 and index 1499
    // gives A1500.
    m_book.execCached(
        QStringLiteral(
            "INSERT INTO PRODUCT(ID,NewID,OldID,Name,SortView,Unit,Spec,Color,Price,MPrice,Trademark,"
            "Factory,Remark,MinAmount,IsDel,IsSelect) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)"),
        {product.id, QStringLiteral("A%1").arg(index + 1, 3, 10, QLatin1Char('0')), oldId, name, sortView,
         unit, joined(specs), joined(colours), writtenMoney(product.price, hnum),
         writtenMoney(product.salePrice, hnum), brand, m_supplierNames[product.supplier], remark, minAmount});
    // Filed under its top category and its leaf, as the category chooser files it with both ticked.
    for (int sortId : {m_topIds[top], m_leafIds[top][leafIndex]})
        m_book.execCached(QStringLiteral("INSERT INTO PRODRECORD(ProdSortID,ProductID) VALUES(?,?)"),
                          {sortId, product.id});

    // One to five of its spec and colour pairs are in use, each a variant.
    const int pairs = int(specs.size() * colours.size());
    // Pair p stands for spec p / colours and colour p % colours: with 2 colours pair 3 is spec 1,
    // colour 1. The same partial shuffle as for colours keeps 1 to 5 pairs in order.
    const int wanted = std::min(pairs, m_dice.between(1, 5));
    std::vector<int> order(pairs);
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < wanted; ++i)
        std::swap(order[i], order[m_dice.between(i, pairs - 1)]);
    std::sort(order.begin(), order.begin() + wanted);
    for (int i = 0; i < wanted; ++i) {
        const int pair = order[i];
        const QString variantId =
            GetVariantID(m_book, product.id, specs[pair / colours.size()], colours[pair % colours.size()]);
        product.variants.push_back(int(m_variants.size()));
        m_variants.push_back({variantId, index});
    }
    // The product is listed under its supplier for later restocking purchases.
    m_productsOfSupplier[product.supplier].push_back(index);
    m_products.push_back(product);
}

QDateTime DemoFiller::nextTime()
{
    // A day ends when its slots are used; the next day offers between perDay/2 and perDay × 3/2
    // slots, at least one: 6 per day gives 3 to 9.
    if (m_slot >= m_slotsToday) {
        m_day = m_day.isValid() ? m_day.addDays(1) : firstDay();
        m_slotsToday = m_dice.between(std::max(1, m_perDay / 2), std::max(1, m_perDay * 3 / 2));
        m_slot = 0;
        // Once a week the manager audits what is older than a week.
        if (!m_nextAudit.isValid())
            m_nextAudit = firstDay().addDays(7);
        // The first audit comes seven days after the first day and each later one a week after the
        // last; it runs before the day's first bill and takes bills older than seven days.
        if (m_day >= m_nextAudit) {
            auditBefore(m_day.addDays(-7));
            m_nextAudit = m_day.addDays(7);
        }
    }
    // Shops open from nine to nine; the day's documents are spread over it.
    const int span = 12 * 3600 / m_slotsToday;
    // The twelve hours are split evenly among the slots: with 4 slots each spans 10,800 seconds,
    // so slot 2 falls between 15:00 and 17:59:59.
    const int seconds = 9 * 3600 + m_slot * span + m_dice.between(0, span - 1);
    ++m_slot;
    return QDateTime(m_day, QTime(0, 0).addSecs(seconds));
}

void DemoFiller::makeHistory()
{
    const int bills = std::max(0, m_options.bills);
    // One more bill per day for each 300 bills, 3 to 40: 3000 bills give 10 a day.
    m_perDay = std::clamp(bills / 300, 3, 40);
    // Opening purchases stock the catalogue first, but leave most of the history to trade.
    const int openingLimit = std::max(1, bills * 3 / 10);
    // Opening purchases take at most 30% of the bills (at least one): with 1000 bills, up to the
    // first 300, fewer if every product is stocked sooner.
    for (int i = 0; i < bills; ++i) {
        const QDateTime when = nextTime();
        if (m_openingCursor < m_opening.size() && i < openingLimit) {
            purchase(when, true);
        } else {
            // Every kind of document shows up at least once in any history of a few dozen bills.
            bool done = false;
            // With 5, 4, 3 or 2 bills left, a kind not yet made is forced; when it finds nothing
            // to do, the roll below decides instead.
            const int left = bills - i;
            if (left == 5 && m_report.sales == 0)
                done = sale(when);
            else if (left == 4 && m_report.purchaseReturns == 0)
                done = purchaseReturn(when);
            else if (left == 3 && m_report.customerReturns == 0)
                done = customerReturn(when);
            else if (left == 2 && m_report.transfers == 0)
                done = transfer(when);
            if (!done) {
                // Purchase 16%, purchase return 3%, customer return 7%, transfer 10%, sale the
                // rest; a kind that finds nothing to do falls back on a sale.
                const double roll = m_dice.real(0, 1);
                if (roll < 0.16)
                    done = purchase(when, false);
                else if (roll < 0.19)
                    done = purchaseReturn(when);
                else if (roll < 0.26)
                    done = customerReturn(when);
                else if (roll < 0.36)
                    done = transfer(when);
                if (!done)
                    sale(when);
            }
        }
        // Now and then a bill just saved turns out wrong: corrected, or thrown away.
        if (m_dice.chance(0.04))
            editRecent();
        // 4% of bills are followed by an edit and 2% by a deletion; neither counts as a bill.
        if (m_dice.chance(0.02))
            deleteRecent();
        // Progress counts every product plus the bills made so far.
        const qint64 done = qint64(m_report.products) + i + 1;
        if ((i + 1) % kBillsPerBatch == 0) {
            commit();
            begin();
            tell(done, QStringLiteral("单据 %1/%2").arg(i + 1).arg(bills));
        } else {
            tell(done);
        }
    }
    if (bills > 0) {
        // Ends with at least one edit, deletion and audit where possible: edit and delete search
        // every record with up to 20 tries, and an audit up to the day after the last reaches
        // every record, each still at 90%.
        if (m_report.edited == 0)
            editRecent(int(m_records.size()), 20);
        if (m_report.deleted == 0)
            deleteRecent(int(m_records.size()), 20);
        if (m_report.audited == 0 && !m_records.empty())
            auditBefore(m_day.addDays(1));
        // The final count when the last batch stops short of a batch boundary; its commit comes
        // from run.
        if (bills % kBillsPerBatch != 0)
            tell(m_total, QStringLiteral("单据 %1/%2").arg(bills).arg(bills));
    }
}

bool DemoFiller::purchase(const QDateTime &when, bool opening)
{
    Record record;
    record.kind = BillKind::Purchase;
    std::vector<int> chosen;
    int supplier = 0;
    if (opening) {
        // An opening purchase takes the next supplier's products in m_opening until the supplier
        // changes or the lines reach 6 to 18; whole products are taken, so the last one may go
        // past the limit.
        supplier = m_products[m_opening[m_openingCursor]].supplier;
        const int wantedLines = m_dice.between(6, 18);
        int lines = 0;
        while (m_openingCursor < m_opening.size() &&
               m_products[m_opening[m_openingCursor]].supplier == supplier && lines < wantedLines) {
            const int product = m_opening[m_openingCursor++];
            chosen.push_back(product);
            lines += int(m_products[product].variants.size());
        }
        // 80% go to the main depot, the rest to a shop.
        record.depot = m_dice.chance(0.8) ? kMainDepot : m_dice.between(1, kDepots - 1);
    } else {
        // Redraws until the supplier has products; some always do, since every product has a
        // supplier.
        do
            supplier = m_dice.between(0, int(m_supplierIds.size()) - 1);
        while (m_productsOfSupplier[supplier].empty());
        const std::vector<int> &pool = m_productsOfSupplier[supplier];
        const int wanted = std::min<int>(int(pool.size()), m_dice.between(1, 5));
        std::set<int> seen;
        // Distinct products only, in at most wanted × 4 draws, so fewer may come back.
        for (int attempt = 0; int(chosen.size()) < wanted && attempt < wanted * 4; ++attempt) {
            const int product = m_dice.pick(pool);
            if (seen.insert(product).second)
                chosen.push_back(product);
        }
        record.depot = m_dice.chance(0.7) ? kMainDepot : m_dice.between(1, kDepots - 1);
    }
    for (int p : chosen) {
        const Product &product = m_products[p];
        const double price = product.price.toDouble();
        for (int v : product.variants) {
            // Under 30 yuan: 20 to 100 in tens; under 150: 5 to 30; dearer: 3 to 12.
            const double amount = price < 30 ? m_dice.between(2, 10) * 10
                                             : (price < 150 ? m_dice.between(5, 30) : m_dice.between(3, 12));
            // 80% at the product's price, otherwise within ±5% of it, to a tenth of a yuan.
            const Money linePrice = m_dice.chance(0.8)
                                        ? product.price
                                        : yuan(std::round(price * m_dice.real(0.95, 1.05) * 10) / 10);
            record.lines.push_back({v, amount, linePrice});
        }
    }
    record.header.partnerId = m_supplierIds[supplier];
    record.header.employeeId = m_employeeIds[m_dice.chance(0.85) ? Buyer : Manager];
    // The supplier's delivery number: FH, the bill's yyMMdd and three digits.
    record.header.externalNumber =
        QStringLiteral("FH") + when.toString(QStringLiteral("yyMMdd")) + m_dice.digits(3);
    // The two empty entries leave 2 of 5 purchases without a remark.
    static const QStringList remarks = QString::fromUtf8("补货|新品到货|换季备货||").split(u'|');
    record.header.remark = opening ? QStringLiteral("期初进货") : m_dice.pick(remarks);
    saveNew(record, when, m_dice.chance(0.7) ? Payment::Full : Payment::Credit);
    return true;
}

bool DemoFiller::purchaseReturn(const QDateTime &when)
{
    // Purchases among the last 120 records, not deleted, at most 60 days old, with a line whose
    // variant still has at least 1 in that depot.
    const std::vector<int> candidates = recentRecords(120, [&](const Record &r) {
        if (r.kind != BillKind::Purchase || r.deleted || r.header.date.daysTo(when) > 60)
            return false;
        for (const Line &line : r.lines)
            if (m_stock[line.variant][r.depot] >= 1)
                return true;
        return false;
    });
    if (candidates.empty())
        return false;
    Record &source = m_records[m_dice.pick(candidates)];
    std::vector<Line> available;
    for (const Line &line : source.lines)
        if (m_stock[line.variant][source.depot] >= 1)
            available.push_back(line);
    Record record;
    record.kind = BillKind::PurchaseReturn;
    record.depot = source.depot;
    // One or two lines, each taking 1 to min(on hand, max(1, bought / 4)): 40 bought with 25 left
    // allows 1 to 10.
    const int count = std::min<int>(int(available.size()), m_dice.between(1, 2));
    for (int i = 0; i < count; ++i) {
        std::swap(available[i], available[m_dice.between(i, int(available.size()) - 1)]);
        const Line &line = available[i];
        const int most = int(std::min(m_stock[line.variant][source.depot], std::max(1.0, line.amount / 4)));
        record.lines.push_back({line.variant, double(m_dice.between(1, std::max(1, most))), line.price});
    }
    static const QStringList reasons =
        QString::fromUtf8("质量问题退货|尺码错发|颜色不符|滞销退货").split(u'|');
    record.header.partnerId = source.header.partnerId;
    record.header.employeeId = m_employeeIds[Buyer];
    // The return keeps the source's supplier and delivery number; its remark names the source
    // bill's number.
    record.header.externalNumber = source.header.externalNumber;
    record.header.remark = m_dice.pick(reasons) + QStringLiteral("（原单 %1）").arg(source.header.id);
    // Marked returned, so edits and deletions pass it by from now on.
    source.returned = true;
    saveNew(record, when, m_dice.chance(0.7) ? Payment::Full : Payment::Credit);
    return true;
}

bool DemoFiller::sale(const QDateTime &when)
{
    const double roll = m_dice.real(0, 1);
    // Main depot 12%, first shop 48%, second shop 40%.
    const int depot = roll < 0.12 ? kMainDepot : (roll < 0.6 ? 1 : 2);
    if (m_stocked[depot].empty()) {
        // Nothing left to sell there: the shop is restocked instead (or the main depot buys).
        if (depot != kMainDepot && transfer(when, depot))
            return true;
        return purchase(when, false);
    }
    // Every main-depot sale is wholesale, and 4% of shop sales are too.
    const bool wholesale = depot == kMainDepot || m_dice.chance(0.04);
    const int wanted = wholesale ? m_dice.between(3, 10) : (m_dice.chance(0.6) ? 1 : m_dice.between(2, 4));
    Record record;
    record.kind = BillKind::Sale;
    record.depot = depot;
    // pickStocked may return fewer variants than wanted.
    for (int v : pickStocked(depot, wanted)) {
        const double onHand = m_stock[v][depot];
        const double amount =
            std::min(onHand, double(wholesale ? m_dice.between(3, 20) : (m_dice.chance(0.8) ? 1 : 2)));
        const Product &product = m_products[m_variants[v].product];
        Money price;
        if (wholesale) {
            // 60 to 75% of the shelf price, but never below 115% of the purchase price.
            price = std::max(discounted(product.salePrice, m_dice.real(0.6, 0.75)),
                             discounted(product.price, 1.15));
        } else {
            const double roll2 = m_dice.real(0, 1);
            // 55% at the shelf price, 25% at 90%, 20% at 85%.
            price =
                roll2 < 0.55 ? product.salePrice : discounted(product.salePrice, roll2 < 0.8 ? 0.9 : 0.85);
        }
        record.lines.push_back({v, amount, price});
    }
    static const QStringList tills = QString::fromUtf8("微信支付|支付宝|现金|银联刷卡").split(u'|');
    if (wholesale) {
        record.header.partnerId = m_dice.pick(m_wholesaleClients);
        record.header.employeeId = m_employeeIds[Manager];
        record.header.externalNumber =
            m_dice.chance(0.3) ? QStringLiteral("PO") + m_dice.digits(6) : QString();
        record.header.remark = QStringLiteral("批发出货");
    } else {
        // 60% go to the walk-in client, and so does every sale when there are no members.
        record.header.partnerId = m_dice.chance(0.6) || m_retailClients.size() < 2
                                      ? m_retailClients.front()
                                      : m_retailClients[m_dice.between(1, int(m_retailClients.size()) - 1)];
        const int lead = depot == 1 ? ShopLeadA : ShopLeadB;
        // lead + 1 is the same shop's clerk, since Role lists each lead before its clerk.
        record.header.employeeId = m_employeeIds[m_dice.chance(0.5) ? lead : lead + 1];
        record.header.remark = m_dice.pick(tills);
    }
    // Wholesale goes on account; retail is paid at the till.
    saveNew(record, when, wholesale ? Payment::Credit : Payment::Full);
    return true;
}

bool DemoFiller::customerReturn(const QDateTime &when)
{
    // Sales among the last 80 records, at most 30 days old, not deleted, audited or returned
    // already.
    const std::vector<int> candidates = recentRecords(80, [&](const Record &r) {
        return r.kind == BillKind::Sale && !r.deleted && !r.audited && !r.returned &&
               r.header.date.daysTo(when) <= 30;
    });
    if (candidates.empty())
        return false;
    Record &sale = m_records[m_dice.pick(candidates)];
    Record record;
    record.kind = BillKind::CustomerReturn;
    record.depot = sale.depot;
    record.header.partnerId = sale.header.partnerId;
    record.header.employeeId = sale.header.employeeId;
    static const QStringList reasons =
        QString::fromUtf8("尺码不合适|颜色不喜欢|质量问题|七天无理由退货").split(u'|');
    record.header.remark = m_dice.pick(reasons) + QStringLiteral("（原单 %1）").arg(sale.header.id);
    record.header.date = when;
    record.header.depotId = m_depotIds[record.depot];

    // Cleared before either way of making the return, as a new bill window starts.
    ClearWorkingLines(m_book);
    // Sales of at most two lines come back whole 30% of the time, copied by CopyBillAsNew; the
    // record takes the sale's lines so the stock model matches.
    if (sale.lines.size() <= 2 && m_dice.chance(0.3)) {
        // The whole sale comes back: the return is made from the sale, lines and all.
        record.lines = sale.lines;
        record.header.id =
            CopyBillAsNew(m_session, BillKind::Sale, sale.header.id, BillKind::CustomerReturn, when);
    } else {
        const Line &line = sale.lines[m_dice.between(0, int(sale.lines.size()) - 1)];
        // 70% return one piece, the rest 1 to the amount sold, whole pieces.
        const double amount = m_dice.chance(0.7) ? 1 : m_dice.between(1, int(line.amount));
        record.lines.push_back({line.variant, amount, line.price});
        record.header.id = NewBillNumber(m_book, BillKind::CustomerReturn, when);
        AddWorkingLines(m_session, record.header.id, billLines(record.lines));
    }
    // The amount due comes from the working lines and is refunded in full.
    record.header.due = SumWorkingLines(m_book, record.header.id);
    record.header.payment = record.header.due;
    // Asked what becomes of the sale, the clerk mostly keeps it; sometimes it is locked against further
    // returns.
    const bool lockSale = m_dice.chance(0.15);
    // 15% lock the sale; the record and the count of audited bills follow that choice.
    SaveReturnFromSale(m_session, record.header, sale.header.id,
                       lockSale ? ReturnedSaleChoice::MarkSaleAudited : ReturnedSaleChoice::KeepSale);
    sale.returned = true;
    if (lockSale) {
        sale.audited = true;
        ++m_report.audited;
    }
    // saved rather than saveNew, since SaveReturnFromSale has already written the bill.
    saved(record);
    return true;
}

bool DemoFiller::transfer(const QDateTime &when, int toDepot)
{
    // 75% go from the main depot to a shop; the rest move between the two shops.
    int from = kMainDepot;
    int to = toDepot;
    if (to < 0) {
        if (m_dice.chance(0.75)) {
            to = m_dice.between(1, kDepots - 1);
        } else {
            from = m_dice.between(1, kDepots - 1);
            to = from == 1 ? 2 : 1;
        }
    }
    // Nothing moves when the target is the source or the source has nothing in stock.
    if (from == to || m_stocked[from].empty())
        return false;
    // The number is taken before the lines, which are added under it.
    const QString number = NewTransferNumber(m_book, when);
    int lines = 0;
    std::vector<std::pair<int, double>> moved;
    for (int v : pickStocked(from, m_dice.between(3, 10))) {
        const double onHand = m_stock[v][from];
        const double price = m_products[m_variants[v].product].price.toDouble();
        // Up to 20 for cheap goods and 8 otherwise, never more than on hand.
        const double amount = std::min(onHand, double(m_dice.between(1, price < 30 ? 20 : 8)));
        // The unit cost comes from the sending depot's stock row; zero when there is none.
        const std::optional<StockRow> row = ReadStockRow(m_book, m_depotIds[from], m_variants[v].id);
        // A transfer line carries the sending depot's unit cost.
        AddTransferLine(m_session, number, m_variants[v].id, amount, row ? row->figures.cost : Money());
        moved.push_back({v, amount});
        ++lines;
    }
    TransferHeader header;
    header.id = number;
    header.date = when;
    header.depotOutId = m_depotIds[from];
    header.depotInId = m_depotIds[to];
    header.employeeId = m_employeeIds[Keeper];
    header.remark = from == kMainDepot ? QStringLiteral("门店补货") : QStringLiteral("门店间调货");
    SaveTransfer(m_session, header);
    // The model moves only after SaveTransfer has returned.
    Deltas deltas;
    for (const auto &[v, amount] : moved) {
        deltas[{from, v}] -= amount;
        deltas[{to, v}] += amount;
    }
    apply(deltas);
    ++m_report.transfers;
    m_report.lines += lines;
    return true;
}

bool DemoFiller::editRecent(int depth, int tries)
{
    // Only purchases and sales are edited, and only while not deleted, audited or returned.
    const std::vector<int> candidates = recentRecords(depth, [](const Record &r) {
        return (r.kind == BillKind::Purchase || r.kind == BillKind::Sale) && !r.deleted && !r.audited &&
               !r.returned;
    });
    if (candidates.empty())
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        Record &record = m_records[m_dice.pick(candidates)];
        Record edited = record;
        Line &line = edited.lines[m_dice.between(0, int(edited.lines.size()) - 1)];
        if (record.kind == BillKind::Purchase) {
            // The delivery did not match the order: a line's quantity corrected, sometimes the depot too.
            const int change = m_dice.between(1, 5);
            // A purchase line moves by 1 to 5 and stays at least 1; 25% also move to another
            // depot: (depot + 1 or 2) % 3 is never the same depot.
            line.amount = std::max(1.0, line.amount + (m_dice.chance(0.5) ? change : -change));
            if (m_dice.chance(0.25))
                edited.depot = (record.depot + m_dice.between(1, kDepots - 1)) % kDepots;
        } else {
            // A sale line moves by one piece and stays at least 1.
            line.amount = line.amount > 1 && m_dice.chance(0.5) ? line.amount - 1 : line.amount + 1;
        }
        // The net change undoes the old bill and applies the edited one; raising a sale line from
        // 2 to 3 with nothing left is not feasible, and another record is tried.
        Deltas deltas = movement(record, -1);
        for (const auto &[key, change] : movement(edited, 1))
            deltas[key] += change;
        if (!feasible(deltas))
            continue;

        // As the bill window does: the bill's lines as edited become its working lines, then it is saved
        // again.
        ClearWorkingLines(m_book);
        // As the bill window does: the bill's lines as edited become its working lines, then it is
        // saved again.
        AddWorkingLines(m_session, edited.header.id, billLines(edited.lines));
        edited.header.depotId = m_depotIds[edited.depot];
        edited.header.due = SumWorkingLines(m_book, edited.header.id);
        // A bill that was paid in full stays paid in full; otherwise the old payment stays, capped
        // at the new amount due.
        edited.header.payment = record.header.payment == record.header.due
                                    ? edited.header.due
                                    : std::min(record.header.payment, edited.header.due);
        SaveEditedBill(m_session, edited.kind, edited.header);
        apply(deltas);
        // Replaced in place, so later picks see the edited bill.
        record = edited;
        ++m_report.edited;
        return true;
    }
    return false;
}

bool DemoFiller::deleteRecent(int depth, int tries)
{
    // A kind saved only once or twice so far keeps its bills, so a short history still shows every kind.
    const auto plentiful = [this](BillKind kind) {
        // A kind with fewer than three saved bills keeps them, so a short history still shows
        // every kind; deletions do not lower these counts.
        switch (kind) {
        case BillKind::Purchase:
            return m_report.purchases >= 3;
        case BillKind::PurchaseReturn:
            return m_report.purchaseReturns >= 3;
        case BillKind::Sale:
            return m_report.sales >= 3;
        case BillKind::CustomerReturn:
            return m_report.customerReturns >= 3;
        }
        return false;
    };
    const std::vector<int> candidates = recentRecords(depth, [&plentiful](const Record &r) {
        return !r.deleted && !r.audited && !r.returned && plentiful(r.kind);
    });
    if (candidates.empty())
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        Record &record = m_records[m_dice.pick(candidates)];
        // Deleting reverses the bill's movement, so a purchase whose goods have since been sold
        // cannot go.
        const Deltas deltas = movement(record, -1);
        if (!feasible(deltas))
            continue;
        DeleteBill(m_session, record.kind, record.header.id);
        apply(deltas);
        // The record stays in m_records, marked, so its position and the audit cursor are
        // unchanged.
        record.deleted = true;
        ++m_report.deleted;
        return true;
    }
    return false;
}

void DemoFiller::auditBefore(const QDate &limit)
{
    // Walks on from the cursor while bills are older than the limit; records come in date order,
    // and a bill passed over by the 10% chance is never audited later.
    for (; m_auditCursor < m_records.size() && m_records[m_auditCursor].header.date.date() < limit;
         ++m_auditCursor) {
        Record &record = m_records[m_auditCursor];
        // A few bills are left open: an audit round always misses some.
        if (record.deleted || record.audited || !m_dice.chance(0.9))
            continue;
        SetBillAudited(m_session, record.kind, record.header.id, true);
        record.audited = true;
        ++m_report.audited;
    }
}

void DemoFiller::countStock()
{
    if (m_variants.empty())
        return;
    tell(m_total, QStringLiteral("盘点"));
    // The year closes with a count of one shop: every stock row of it, a few found short or over.
    const int depotId = m_depotIds[kCountedDepot];
    std::vector<std::pair<int, double>> counted;
    int firstStocked = -1;
    for (int v = 0; v < int(m_variants.size()); ++v) {
        // Every variant that ever had a stock row there, rows at zero included.
        if (!m_hasRow[v][kCountedDepot])
            continue;
        const double onHand = m_stock[v][kCountedDepot];
        double amount = onHand;
        // 8% of stocked rows come up 1 or 2 short (never below zero); otherwise 2% of rows come up
        // one over.
        if (onHand >= 1 && m_dice.chance(0.08))
            amount = std::max(0.0, onHand - m_dice.between(1, 2));
        else if (m_dice.chance(0.02))
            amount = onHand + 1;
        if (firstStocked < 0 && onHand >= 1)
            firstStocked = int(counted.size());
        counted.push_back({v, amount});
        if (amount != onHand)
            ++m_report.countDifferences;
    }
    if (counted.empty())
        return;
    // A count that finds nothing wrong shows nothing: at least one line comes up short.
    if (m_report.countDifferences == 0 && firstStocked >= 0) {
        // Without any difference, the first row with stock comes up one short.
        counted[firstStocked].second -= 1;
        ++m_report.countDifferences;
    }
    // Count lines are added and then applied; the model takes the counted amounts afterwards.
    for (const auto &[v, amount] : counted)
        AddCountLine(m_session, m_variants[v].id, depotId, amount);
    ApplyStockCounts(m_session, depotId);
    for (const auto &[v, amount] : counted)
        setStock(kCountedDepot, v, amount);
    m_report.countDepotId = depotId;
    m_report.countLines = int(counted.size());
}

void DemoFiller::saveNew(Record &record, const QDateTime &when, Payment payment)
{
    // A bill window opens with no working lines and the next number of its kind at the bill's time.
    ClearWorkingLines(m_book);
    // The bill number is for the bill's own date and time, and the depot key is looked up by depot
    // number.
    record.header.id = NewBillNumber(m_book, record.kind, when);
    record.header.date = when;
    record.header.depotId = m_depotIds[record.depot];
    AddWorkingLines(m_session, record.header.id, billLines(record.lines));
    record.header.due = SumWorkingLines(m_book, record.header.id);
    // The amount due is read back from the working lines, so payment is worked out from what the
    // program totalled.
    record.header.payment = paid(record.header.due, payment);
    SaveNewBill(m_session, record.kind, record.header);
    saved(record);
}

void DemoFiller::saved(Record &record)
{
    // Every saved bill moves the model first, then counts, then is remembered.
    apply(movement(record, 1));
    switch (record.kind) {
    case BillKind::Purchase:
        ++m_report.purchases;
        break;
    case BillKind::PurchaseReturn:
        ++m_report.purchaseReturns;
        break;
    case BillKind::Sale:
        ++m_report.sales;
        break;
    case BillKind::CustomerReturn:
        ++m_report.customerReturns;
        break;
    }
    m_report.lines += int(record.lines.size());
    m_records.push_back(record);
}

QList<BillLine> DemoFiller::billLines(const std::vector<Line> &lines) const
{
    QList<BillLine> result;
    result.reserve(qsizetype(lines.size()));
    for (const Line &line : lines)
        result.append({m_variants[line.variant].id,
                       line.amount,
                       line.price,
                       NewLineTotal(line.amount, line.price.toLongDouble()),
                       {}});
    return result;
}

Money DemoFiller::paid(Money due, Payment payment)
{
    if (payment == Payment::Full)
        return due;
    // On account: paid in full, half in round hundreds, or nothing yet.
    const double roll = m_dice.real(0, 1);
    if (roll < 0.6)
        return due;
    // Round hundreds near half: 1234.5 gives floor(6.17) × 100 = 600; anything due under 200 gives
    // 0.
    if (roll < 0.85)
        return yuan(std::floor(due.toDouble() / 200) * 100);
    return Money();
}

std::vector<int> DemoFiller::pickStocked(int depot, int count)
{
    const std::vector<int> &pool = m_stocked[depot];
    std::vector<int> picked;
    std::set<int> seen;
    // At most count × 4 draws, so a depot with few stocked variants gives fewer lines.
    for (int attempt = 0; int(picked.size()) < count && attempt < count * 4; ++attempt) {
        const int v = m_dice.pick(pool);
        if (seen.insert(v).second)
            picked.push_back(v);
    }
    return picked;
}

std::vector<int> DemoFiller::recentRecords(int depth, const std::function<bool(const Record &)> &wanted) const
{
    std::vector<int> found;
    const int last = int(m_records.size()) - 1;
    // Newest first, stopping after depth records.
    for (int i = last; i >= 0 && i > last - depth; --i)
        if (wanted(m_records[i]))
            found.push_back(i);
    return found;
}

Deltas DemoFiller::movement(const Record &record, int factor) const
{
    // Incoming kinds add and the others take away; factor −1 undoes the bill.
    const double sign = billKindInfo(record.kind).direction == StockDirection::In ? 1 : -1;
    Deltas deltas;
    for (const Line &line : record.lines)
        deltas[{record.depot, line.variant}] += factor * sign * line.amount;
    return deltas;
}

bool DemoFiller::feasible(const Deltas &deltas) const
{
    for (const auto &[key, change] : deltas)
        if (m_stock[key.second][key.first] + change < -1e-9)
            return false;
    return true;
}

void DemoFiller::apply(const Deltas &deltas)
{
    for (const auto &[key, change] : deltas) {
        // Every depot and variant a bill touches is marked as having a row.
        m_hasRow[key.second][key.first] = true;
        setStock(key.first, key.second, m_stock[key.second][key.first] + change);
    }
}

void DemoFiller::setStock(int depot, int variant, double amount)
{
    m_stock[variant][depot] = amount;
    std::vector<int> &list = m_stocked[depot];
    int &at = m_stockedAt[variant][depot];
    // A variant counts as stocked from 1 upward, so a fraction left over is never picked for a
    // sale or transfer.
    if (amount >= 1 && at < 0) {
        at = int(list.size());
        list.push_back(variant);
    } else if (amount < 1 && at >= 0) {
        // Swap-remove: the list's last variant takes the free position and its index is updated.
        const int moved = list.back();
        list[at] = moved;
        m_stockedAt[moved][depot] = at;
        list.pop_back();
        at = -1;
    }
}

// Writes under the demo operator while the filler runs, and gives the session its name back afterwards.
class OperatorScope
{
public:
    // The demo name is used only when the session has no operator; the destructor puts back what
    // was there, an empty name included.
    explicit OperatorScope(Session &session) : m_session(session), m_previous(session.values.operatorName)
    {
        if (m_previous.isEmpty())
            session.values.operatorName = QStringLiteral("演示");
    }
    ~OperatorScope() { m_session.values.operatorName = m_previous; }
    OperatorScope(const OperatorScope &) = delete;
    OperatorScope &operator=(const OperatorScope &) = delete;

private:
    Session &m_session;
    QString m_previous;
};

} // namespace

DemoReport FillDemoBook(Session &session, const DemoOptions &options, Progress &progress)
{
    OperatorScope scope(session);
    return DemoFiller(session, options, progress).run();
}

DemoReport FillDemoBook(Session &session, const DemoOptions &options, std::function<void(QString)> progress)
{
    // Passes on only the stage texts; the counts are dropped.
    ProgressFunction stages([&](qint64, qint64, const QString &text) {
        if (progress && !text.isEmpty())
            progress(text);
    });
    return FillDemoBook(session, options, stages);
}

QString MakeDemoBook(Session &session, const QString &bookName, const QString &creator,
                     const DemoOptions &options, Progress &progress, DemoReport &report)
{
    // CreateAccountBook gets the number of books now listed in the login database.
    const QString file = CreateAccountBook(session, int(ListBooks(session.login()).entries.size()), bookName,
                                           creator, QString());
    try {
        // The session is pointed at the new book, with the creator as operator, before the scratch
        // tables are opened and the book filled; OperatorScope then leaves that name alone unless
        // creator is empty.
        session.values.bookName = bookName;
        session.values.bookPath = file;
        session.values.operatorName = creator;
        OpenScratchTables(session.book());
        report = FillDemoBook(session, options, progress);
    } catch (...) {
        // A half-filled book is of no use: it goes with its list entry.
        session.book().close();
        // On any exception the book is closed and its file and log companions removed, then its
        // list entry; a DbError from removing the entry is dropped so the original exception is
        // the one thrown again.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        try {
            RemoveBookEntry(session.login(), file);
        } catch (const DbError &) {
        }
        throw;
    }
    return file;
}

} // namespace quorlin
