#pragma once

#include "grid_config.h"
#include "grid_queries.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace quorlin {

struct Dialect;

// The conditions a user builds in a grid's filter builder, turned into a WHERE condition with bound
// values over the grid's result columns. Field names come from VIEWCFG rows and go through
// checkedName(); what the user typed is only ever a bound value.

enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like, // the user's own pattern: % any run of characters, _ any single character
    NotLike,
    Between, // both ends included
    NotBetween,
    In, // a list of values separated by commas or semicolons
    NotIn,
    Yesterday,
    Today,
    Tomorrow,
    LastWeek,
    LastMonth,
    LastYear,
    ThisWeek,
    ThisMonth,
    ThisYear,
    NextWeek,
    NextMonth,
    NextYear,
    Blank, // null or empty text
    NotBlank,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
    Contains,
    NotContains,
};

// What a column holds, as far as filtering is concerned.
enum class FilterValueKind {
    Text,
    Number, // quantities, money and other numbers: compared as numbers
    Date,   // ISO date-time text: compared by calendar day
    Flag,   // 1/0
};

// The kind of a configured field: dates (DisplayFormat 3), flags (9), numbers (DisplayFormat 4 or 5, or a
// numeric ValueType), text otherwise.
FilterValueKind FilterKindOf(const FieldConfig &field);

// The Chinese name of an operator as the filter builder shows it ("等于", "包含", "是今天", ...).
QString FilterOperatorText(FilterOperator op);
// The Chinese words joining conditions: "与" (all must hold) and "或" (any may hold).
QString FilterJoinText(bool matchAny);

// How many values an operator takes: 0 (blank tests, relative dates), 1, or 2 (between).
int FilterOperandCount(FilterOperator op);
// The operators offered for a kind of column, in menu order.
QList<FilterOperator> FilterOperatorsFor(FilterValueKind kind);

struct FilterCondition
{
    QString field;   // the result column, e.g. "Operator"
    QString caption; // what the user sees, e.g. "操作员"
    FilterValueKind kind = FilterValueKind::Text;
    FilterOperator op = FilterOperator::Equal;
    QVariant value;  // text, number, QDate or bool, as typed
    QVariant value2; // the upper end of a between
};

struct GridFilter
{
    bool matchAny = false; // "或" instead of "与"
    QList<FilterCondition> conditions;

    bool isEmpty() const { return conditions.isEmpty(); }
};

// Why a condition cannot be used: a number that is no number, a date that is no date, an empty list.
// Empty when every condition is fine.
QString FilterProblem(const GridFilter &filter);

// The condition of a filter, parenthesised, with its values in placeholder order, spelled for the book's
// engine (`dialect`); empty for an empty filter. `today` anchors the relative date operators (weeks
// start on Monday). Throws DbError for a field name that is not a plain identifier and
// std::invalid_argument for a condition FilterProblem complains about.
SearchCondition FilterWhere(const GridFilter &filter, const Dialect &dialect,
                            const QDate &today = QDate::currentDate());

// The filter as one line for the filter bar: "操作员 等于 Admin 与 时间 是今天"; "无筛选" when empty.
QString FilterDescription(const GridFilter &filter);

} // namespace quorlin
