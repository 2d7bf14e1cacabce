#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorlin {

// The seeded random source of a demo book: every choice the demo generator makes is drawn from it in
// a fixed order, so one seed always gives one book.
class DemoDice
{
public:
    explicit DemoDice(quint32 seed) : m_generator(seed) {}

    // A whole number from lo to hi, both included.
    int between(int lo, int hi) { return lo >= hi ? lo : m_generator.bounded(lo, hi + 1); }
    bool chance(double p) { return m_generator.generateDouble() < p; }
    double real(double lo, double hi) { return lo + (hi - lo) * m_generator.generateDouble(); }
    template <typename List> const auto &pick(const List &list)
    {
        return list.at(between(0, int(list.size()) - 1));
    }
    // n decimal digits, the first not 0.
    QString digits(int n);
    // A GUID text in the form the products use ("{XXXXXXXX-XXXX-4XXX-XXXX-XXXXXXXXXXXX}").
    QString guid();

private:
    QRandomGenerator m_generator;
};

// One leaf category of the demo catalogue with what its products look like.
struct DemoLeaf
{
    QString caption;
    // Product stems, each "name", "name:unit" or "name:unit:spec\spec..." when it differs from the leaf.
    QStringList stems;
    QStringList modifiers;
    QString specs; // the leaf's specs, "\"-separated as products keep them
    QStringList colours;
    QString unit;
    QStringList brands;
    int priceLow = 10; // purchase price range in yuan
    int priceHigh = 100;
    int weight = 1; // share of the products filed here
};

// A top-level category, its leaves and the kind of supplier that delivers them.
struct DemoTop
{
    QString caption;
    QString codePrefix;         // start of a product's original number (OldID)
    QString trade;              // end of its suppliers' company names: "服饰有限公司"
    QStringList supplierPlaces; // "city and district:area code:post code"
    std::vector<DemoLeaf> leaves;
};

const std::vector<DemoTop> &DemoCatalogue();

struct DemoPerson
{
    QString name;
    QString sex; // "男" or "女"
};
DemoPerson RandomPerson(DemoDice &dice);
QString RandomMobile(DemoDice &dice);
QString RandomQQ(DemoDice &dice);

// An address with a telephone number and post code of the same city.
struct DemoPlace
{
    QString area; // city and district: "杭州市西湖区"
    QString address;
    QString tel;
    QString post;
};
// A place in the business's own province, or in its own city (Hangzhou) with `sameCity`; `home` adds
// building, unit and flat.
DemoPlace RandomLocalPlace(DemoDice &dice, bool home, bool sameCity = false);
// A place where suppliers of `top` are found, with the trade's usual streets.
DemoPlace RandomSupplierPlace(DemoDice &dice, const DemoTop &top);
// A trade name ("锦绣", "恒信") for company and shop names.
QString RandomTradeName(DemoDice &dice);

} // namespace quorlin
