/*
 * Turns the conditions of a grid's filter builder into one SQL condition with bound values, and
 * supplies the builder's operator menus, operator names and one-line description. FilterWhere
 * first rejects any condition that conditionProblem objects to. It then builds each condition's
 * test from the operator's positive form with positiveTest, and wraps negated operators so that a
 * null field also satisfies them. numberOf, dateOf and listOf parse the typed values. Dates are
 * stored as text, so each date test compares the field with day-boundary text.
 */
#include "grid_filter.h"

#include "data/connection.h"
#include "data/dialect.h"

#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

namespace quorlin {

namespace {

using Op = FilterOperator;

// True for the seven negated operators; FilterWhere wraps their positive test instead of building
// its own.
bool isNegated(Op op)
{
    switch (op) {
    case Op::NotEqual:
    case Op::NotLike:
    case Op::NotBetween:
    case Op::NotIn:
    case Op::NotBeginsWith:
    case Op::NotEndsWith:
    case Op::NotContains:
        return true;
    default:
        return false;
    }
}

// The positive form of a negated operator: "不包含" is "not (包含)", with blanks counted as not containing.
Op positiveOf(Op op)
{
    // Every other operator, including the relative dates and the blank tests, maps to itself.
    switch (op) {
    case Op::NotEqual:
        return Op::Equal;
    case Op::NotLike:
        return Op::Like;
    case Op::NotBetween:
        return Op::Between;
    case Op::NotIn:
        return Op::In;
    case Op::NotBeginsWith:
        return Op::BeginsWith;
    case Op::NotEndsWith:
        return Op::EndsWith;
    case Op::NotContains:
        return Op::Contains;
    default:
        return op;
    }
}

// Text is read the way the grid shows it: grouping commas and the ￥ sign are dropped and the rest
// is parsed with the C locale, so " ￥1,234.50 " gives 1234.5. Null, invalid and unparsable values
// give nullopt.
std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong)
        return value.toDouble();
    QString text = value.toString().trimmed();
    text.remove(QLatin1Char(','));
    text.remove(QStringLiteral("￥"));
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QDate> dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional<QDate>(value.toDate()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // The first ten characters as yyyy-MM-dd accept both a bare date and the stored date-time
    // text; after that, the whole text is tried as yyyy/M/d, which allows one-digit months and
    // days.
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QStringList listOf(const QVariant &value)
{
    // Splits on ASCII and full-width commas and semicolons and drops empty items, so "1，2;; 3"
    // gives three items and a blank value gives none.
    static const QRegularExpression separators(QStringLiteral("[,;，；]"));
    QStringList items;
    for (const QString &item : value.toString().split(separators)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

// The day range [from, to) of a relative date operator.
std::pair<QDate, QDate> relativeRange(Op op, const QDate &today)
{
    // dayOfWeek runs from 1 on Monday to 7 on Sunday, so on a Wednesday the week starts two days
    // back and on a Sunday six days back.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    switch (op) {
    case Op::Yesterday:
        return {today.addDays(-1), today};
    case Op::Today:
        return {today, today.addDays(1)};
    case Op::Tomorrow:
        return {today.addDays(1), today.addDays(2)};
    case Op::LastWeek:
        return {weekStart.addDays(-7), weekStart};
    case Op::ThisWeek:
        return {weekStart, weekStart.addDays(7)};
    case Op::NextWeek:
        return {weekStart.addDays(7), weekStart.addDays(14)};
    case Op::LastMonth:
        // addMonths from the first of a month always lands on a first, so month ranges need no
        // clamping.
        return {monthStart.addMonths(-1), monthStart};
    case Op::ThisMonth:
        return {monthStart, monthStart.addMonths(1)};
    case Op::NextMonth:
        return {monthStart.addMonths(1), monthStart.addMonths(2)};
    case Op::LastYear:
        return {yearStart.addYears(-1), yearStart};
    case Op::ThisYear:
        return {yearStart, yearStart.addYears(1)};
    case Op::NextYear:
        return {yearStart.addYears(1), yearStart.addYears(2)};
    default:
        // Only reached for an operator that is not a relative date, which the callers in this file
        // never pass.
        return {today, today.addDays(1)};
    }
}

bool isRelativeDate(Op op)
{
    switch (op) {
    case Op::Yesterday:
    case Op::Today:
    case Op::Tomorrow:
    case Op::LastWeek:
    case Op::LastMonth:
    case Op::LastYear:
    case Op::ThisWeek:
    case Op::ThisMonth:
    case Op::ThisYear:
    case Op::NextWeek:
    case Op::NextMonth:
    case Op::NextYear:
        return true;
    default:
        return false;
    }
}

// Dates are stored as "yyyy-MM-dd HH:mm:ss" text, so a day is the text range [day, next day).
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString conditionProblem(const FilterCondition &c)
{
    // Checks the positive form, so a negated operator needs the same values, and blank tests and
    // relative dates need none.
    const Op op = positiveOf(c.op);
    const int operands = FilterOperandCount(op);
    if (operands == 0)
        return {};
    // An In list only has to keep one item after listOf; positiveTest skips items that do not
    // parse.
    if (op == Op::In)
        return listOf(c.value).isEmpty() ? QStringLiteral("无效的值") : QString();
    // value2 is checked only for between, so a leftover second value on another operator is
    // ignored.
    const QList<QVariant> values =
        operands == 2 ? QList<QVariant>{c.value, c.value2} : QList<QVariant>{c.value};
    for (const QVariant &v : values) {
        switch (c.kind) {
        case FilterValueKind::Number:
            // Number columns accept any text for the pattern operators, which match the number's
            // text. Dates must parse for every operator, pattern ones included. Flags and text are
            // never rejected.
            if (op != Op::Like && op != Op::Contains && op != Op::BeginsWith && op != Op::EndsWith &&
                !numberOf(v))
                return QStringLiteral("无效的值");
            break;
        case FilterValueKind::Date:
            if (!dateOf(v))
                return QStringLiteral("无效的值");
            break;
        case FilterValueKind::Flag:
        case FilterValueKind::Text:
            break;
        }
    }
    return {};
}

QVariant boundValue(FilterValueKind kind, const QVariant &value)
{
    switch (kind) {
    case FilterValueKind::Number:
        // Dereferences numberOf, so this must only see values that conditionProblem or the In loop
        // has accepted.
        return *numberOf(value);
    case FilterValueKind::Flag:
        return value.toBool() ? 1 : 0;
    case FilterValueKind::Date:
    case FilterValueKind::Text:
        break;
    }
    return value.toString().trimmed();
}

// The positive test of one condition.
QString positiveTest(const FilterCondition &c, Op op, const QString &f, const Dialect &dialect,
                     const QDate &today, QVariantList &values)
{
    // Numbers and flags are matched and blank-tested as their text: a server compares a number with
    // text only after reading the text as a number, which an empty text or a pattern is not.
    const bool numeric = c.kind == FilterValueKind::Number || c.kind == FilterValueKind::Flag;
    // Adds the pattern as the next value. Number and flag fields go through dialect.likeNumber.
    auto like = [&](const QString &pattern) {
        values << pattern;
        return numeric ? dialect.likeNumber(f) : dialect.like(f);
    };
    const QString text = c.value.toString().trimmed();

    const QString asText = numeric ? dialect.numberTextOf.arg(f) : f;
    if (op == Op::Blank)
        return QStringLiteral("(%1 IS NULL OR %2 = '')").arg(f, asText);
    if (op == Op::NotBlank)
        return QStringLiteral("(%1 IS NOT NULL AND %2 <> '')").arg(f, asText);

    if (c.kind == FilterValueKind::Date) {
        std::pair<QDate, QDate> range;
        if (isRelativeDate(op)) {
            range = relativeRange(op, today);
        } else if (op == Op::Between) {
            // Between takes whole days at both ends: a reversed pair is swapped, and the upper end
            // becomes the next day's start. Days D to E therefore match D 00:00:00 through E
            // 23:59:59.
            QDate from = *dateOf(c.value);
            QDate to = *dateOf(c.value2);
            if (to < from)
                std::swap(from, to);
            range = {from, to.addDays(1)};
        } else if (op == Op::In) {
            // Each valid day adds its own half-open range and two values. Items that are not dates
            // are skipped, and a list with none left matches nothing through (1 = 0).
            QStringList tests;
            for (const QString &item : listOf(c.value)) {
                const auto day = dateOf(item);
                if (!day)
                    continue;
                tests << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(f);
                values << dayText(*day) << dayText(day->addDays(1));
            }
            return tests.isEmpty() ? QStringLiteral("(1 = 0)")
                                   : QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            const QDate day = *dateOf(c.value);
            switch (op) {
            // A date-time on day D sorts at or after D's text. So Less binds D itself, LessEqual
            // binds D+1 with "<", and Greater binds D+1 with ">=".
            case Op::Less:
                values << dayText(day);
                return f + QStringLiteral(" < ?");
            case Op::LessEqual:
                values << dayText(day.addDays(1));
                return f + QStringLiteral(" < ?");
            case Op::Greater:
                values << dayText(day.addDays(1));
                return f + QStringLiteral(" >= ?");
            case Op::GreaterEqual:
                values << dayText(day);
                return f + QStringLiteral(" >= ?");
            case Op::Like:
            case Op::Contains:
            case Op::BeginsWith:
            case Op::EndsWith:
                break; // text tests on the stored text, below
            default:
                range = {day, day.addDays(1)};
                break;
            }
            // Only Equal reaches here with a range set; the pattern operators leave it empty and
            // go on to the general switch.
            if (op == Op::Equal) {
                values << dayText(range.first) << dayText(range.second);
                return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(f);
            }
        }
        if (isRelativeDate(op) || op == Op::Between) {
            values << dayText(range.first) << dayText(range.second);
            return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(f);
        }
    }

    switch (op) {
    case Op::Equal:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: {
        // The index follows the order Equal, Less, LessEqual, Greater, GreaterEqual.
        static const char *const symbols[] = {" = ?", " < ?", " <= ?", " > ?", " >= ?"};
        const int index = op == Op::Equal       ? 0
                          : op == Op::Less      ? 1
                          : op == Op::LessEqual ? 2
                          : op == Op::Greater   ? 3
                                                : 4;
        values << boundValue(c.kind, c.value);
        // COALESCE counts a null flag as 0, so Equal with false (bound as 0) also matches rows
        // whose flag was never set.
        if (c.kind == FilterValueKind::Flag)
            return QStringLiteral("COALESCE(%1, 0)").arg(f) + QLatin1String(symbols[index]);
        return f + QLatin1String(symbols[index]);
    }
    case Op::Between: {
        QVariant low = boundValue(c.kind, c.value);
        QVariant high = boundValue(c.kind, c.value2);
        // Only number ends are put in order; text ends are bound as typed.
        if (c.kind == FilterValueKind::Number && high.toDouble() < low.toDouble())
            std::swap(low, high);
        values << low << high;
        return QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(f);
    }
    case Op::In: {
        QStringList marks;
        for (const QString &item : listOf(c.value)) {
            // A word in a list of numbers matches no number; a server would refuse to compare it with one.
            if (c.kind == FilterValueKind::Number && !numberOf(item))
                continue;
            marks << QStringLiteral("?");
            values << boundValue(c.kind == FilterValueKind::Number ? c.kind : FilterValueKind::Text, item);
        }
        // An empty IN () cannot be written, so a list with no usable item becomes the always-false
        // (1 = 0).
        if (marks.isEmpty())
            return QStringLiteral("(1 = 0)");
        return f + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Like binds the user's pattern with its own % and _. The three operators below put their own
    // % around the typed text after escapeLike.
    case Op::Like:
        return like(text);
    case Op::BeginsWith:
        return like(escapeLike(text) + QLatin1Char('%'));
    case Op::EndsWith:
        return like(QLatin1Char('%') + escapeLike(text));
    case Op::Contains:
        return like(QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'));
    default:
        break;
    }
    // Any operator that has no test above matches every row.
    return QStringLiteral("(1 = 1)");
}

} // namespace

// The display format decides first. Only a field whose format is none of these falls back to its
// value type.
FilterValueKind FilterKindOf(const FieldConfig &field)
{
    switch (field.displayFormat) {
    case DisplayFormat::Date:
        return FilterValueKind::Date;
    case DisplayFormat::CheckBox:
        return FilterValueKind::Flag;
    case DisplayFormat::Number:
    case DisplayFormat::Currency:
        return FilterValueKind::Number;
    default:
        break;
    }
    return field.isNumeric() ? FilterValueKind::Number : FilterValueKind::Text;
}

QString FilterOperatorText(FilterOperator op)
{
    switch (op) {
    case Op::Equal:
        return QStringLiteral("等于");
    case Op::NotEqual:
        return QStringLiteral("不等于");
    case Op::Less:
        return QStringLiteral("小于");
    case Op::LessEqual:
        return QStringLiteral("小于等于");
    case Op::Greater:
        return QStringLiteral("大于");
    case Op::GreaterEqual:
        return QStringLiteral("大于等于");
    case Op::Like:
        return QStringLiteral("匹配");
    case Op::NotLike:
        return QStringLiteral("不匹配");
    case Op::Between:
        return QStringLiteral("介于");
    case Op::NotBetween:
        return QStringLiteral("不介于");
    case Op::In:
        return QStringLiteral("位于");
    case Op::NotIn:
        return QStringLiteral("不位于");
    case Op::Yesterday:
        return QStringLiteral("是昨天");
    case Op::Today:
        return QStringLiteral("是今天");
    case Op::Tomorrow:
        return QStringLiteral("是明天");
    case Op::LastWeek:
        return QStringLiteral("是上周");
    case Op::LastMonth:
        return QStringLiteral("是上个月");
    case Op::LastYear:
        return QStringLiteral("是去年");
    case Op::ThisWeek:
        return QStringLiteral("是本周");
    case Op::ThisMonth:
        return QStringLiteral("是本月");
    case Op::ThisYear:
        return QStringLiteral("是今年");
    case Op::NextWeek:
        return QStringLiteral("是下周");
    case Op::NextMonth:
        return QStringLiteral("是下个月");
    case Op::NextYear:
        return QStringLiteral("是明年");
    case Op::Blank:
        return QStringLiteral("空");
    case Op::NotBlank:
        return QStringLiteral("非空");
    case Op::BeginsWith:
        return QStringLiteral("起始于");
    case Op::NotBeginsWith:
        return QStringLiteral("不起始于");
    case Op::EndsWith:
        return QStringLiteral("结束于");
    case Op::NotEndsWith:
        return QStringLiteral("不结束于");
    case Op::Contains:
        return QStringLiteral("包含");
    case Op::NotContains:
        return QStringLiteral("不包含");
    }
    return {};
}

QString FilterJoinText(bool matchAny)
{
    return matchAny ? QStringLiteral("或") : QStringLiteral("与");
}

int FilterOperandCount(FilterOperator op)
{
    // Goes by the positive form, so NotBetween takes two values like Between. Relative dates are
    // tested on op itself, which positiveOf leaves unchanged.
    switch (positiveOf(op)) {
    case Op::Between:
        return 2;
    case Op::Blank:
    case Op::NotBlank:
        return 0;
    default:
        return isRelativeDate(op) ? 0 : 1;
    }
}

QList<FilterOperator> FilterOperatorsFor(FilterValueKind kind)
{
    const QList<Op> compare = {Op::Equal,     Op::NotEqual, Op::Less,
                               Op::LessEqual, Op::Greater,  Op::GreaterEqual};
    // Flags get only equality. Dates get the twelve relative operators but no lists or patterns.
    // Text lists its pattern operators first.
    switch (kind) {
    case FilterValueKind::Flag:
        return {Op::Equal, Op::NotEqual};
    case FilterValueKind::Number:
        return compare + QList<Op>{Op::Between, Op::NotBetween, Op::In, Op::NotIn, Op::Blank, Op::NotBlank};
    case FilterValueKind::Date:
        return compare + QList<Op>{Op::Between,   Op::NotBetween, Op::Yesterday, Op::Today,
                                   Op::Tomorrow,  Op::LastWeek,   Op::ThisWeek,  Op::NextWeek,
                                   Op::LastMonth, Op::ThisMonth,  Op::NextMonth, Op::LastYear,
                                   Op::ThisYear,  Op::NextYear,   Op::Blank,     Op::NotBlank};
    case FilterValueKind::Text:
        break;
    }
    return QList<Op>{Op::Contains,      Op::NotContains, Op::BeginsWith,
                     Op::NotBeginsWith, Op::EndsWith,    Op::NotEndsWith} +
           compare + QList<Op>{Op::Like, Op::NotLike, Op::Between, Op::NotBetween,
                               Op::In,   Op::NotIn,   Op::Blank,   Op::NotBlank};
}

QString FilterProblem(const GridFilter &filter)
{
    // Returns the message of the first failing condition, in condition order.
    for (const FilterCondition &c : filter.conditions) {
        const QString problem = conditionProblem(c);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

SearchCondition FilterWhere(const GridFilter &filter, const Dialect &dialect, const QDate &today)
{
    if (filter.isEmpty())
        return {};
    // Validating first means no SQL is built for a bad value; positiveTest and boundValue rely on
    // this.
    if (!FilterProblem(filter).isEmpty())
        throw std::invalid_argument("filter condition with an invalid value");
    SearchCondition where;
    QStringList tests;
    for (const FilterCondition &c : filter.conditions) {
        // The field name is the only condition text spliced into the SQL; typed values reach the
        // SQL only as placeholders.
        const QString f = checkedName(c.field);
        // Each condition's values are appended right after its test, so the values follow the
        // order of the placeholders in the joined text.
        QVariantList values;
        QString test = positiveTest(c, positiveOf(c.op), f, dialect, today, values);
        // A negated test puts the positive one under NOT and accepts null, so a row with no value
        // passes "不等于". Other tests are parenthesised when they are not already, so "a < ?" cannot
        // mix with the joining AND or OR. Two conditions with matchAny give ((a < ?) OR (b IS NULL
        // OR NOT (...))).
        if (isNegated(c.op))
            test = QStringLiteral("(%1 IS NULL OR NOT (%2))").arg(f, test);
        else if (!test.startsWith(QLatin1Char('(')))
            test = QLatin1Char('(') + test + QLatin1Char(')');
        tests << test;
        where.values << values;
    }
    where.sql = QLatin1Char('(') +
                tests.join(filter.matchAny ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) +
                QLatin1Char(')');
    return where;
}

QString FilterDescription(const GridFilter &filter)
{
    if (filter.isEmpty())
        return QStringLiteral("无筛选");
    QStringList parts;
    for (const FilterCondition &c : filter.conditions) {
        // Uses the field name when the condition has no caption.
        QString part =
            (c.caption.isEmpty() ? c.field : c.caption) + QLatin1Char(' ') + FilterOperatorText(c.op);
        // Flags show as 是 or 否, QDate values as yyyy-MM-dd, and anything else as trimmed text.
        auto shown = [&](const QVariant &v) {
            if (c.kind == FilterValueKind::Flag)
                return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
            if (v.typeId() == QMetaType::QDate)
                return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            return v.toString().trimmed();
        };
        // Relative dates and blank tests show no value, even when value holds one. A between joins
        // its two ends with the "与" word, whatever the filter's own join word is.
        const int operands = FilterOperandCount(c.op);
        if (operands >= 1)
            part += QLatin1Char(' ') + shown(c.value);
        if (operands == 2)
            part += QLatin1Char(' ') + FilterJoinText(false) + QLatin1Char(' ') + shown(c.value2);
        parts << part;
    }
    return parts.join(QLatin1Char(' ') + FilterJoinText(filter.matchAny) + QLatin1Char(' '));
}

} // namespace quorlin
