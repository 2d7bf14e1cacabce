/*
 * Parses report expressions into a tree of Expression::Node and evaluates that tree against an
 * ExpressionContext. It also splits memo text into literal and bracketed expression segments.
 * Parser is recursive descent, with precedence rising from or/xor through and, not, a single
 * comparison, + and -, then * / div mod, unary signs, and primaries. Errors are thrown as
 * ExpressionError; Expression::parse catches them and stores the message, which evaluate rethrows.
 * BasicExpressionContext answers fields, names and aggregates from a ReportDataSets plus a current
 * row per data set.
 */
#include "report_expressions.h"

#include "report_data.h"
#include "report_format.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <limits>

namespace quorlin {

using NodePtr = std::shared_ptr<const Expression::Node>;

// One node type for every kind of expression; which members are meaningful depends on kind. Nodes
// are shared through const shared_ptr and never changed after parsing.
struct Expression::Node
{
    enum class Kind { Literal, Field, Name, Unary, Binary, Call, Aggregate, Array };
    Kind kind = Kind::Literal;
    QVariant value;  // Literal
    QString dataSet; // Field
    QString text;    // Field: field name; Name: the name; Unary/Binary: operator; Call: function (lower case)
    QList<NodePtr> args;
    AggregateKind aggregateKind = AggregateKind::Sum;
    // A separately parsed expression, so the context can evaluate it once per row without this
    // tree.
    Expression aggregateArgument; // Aggregate (invalid for COUNT)
    // For aggregates: the band text as written and the number given after it, both passed to the
    // context untouched.
    QString band;
    int flags = 0;
};

namespace {

// Nesting beyond this is no template expression; the limit keeps recursion bounded.
constexpr int kMaxNesting = 100;

[[noreturn]] void fail(const QString &message)
{
    // Every parse and evaluation error travels as this exception up to Expression::parse or to the
    // caller of evaluate.
    throw ExpressionError(message);
}

bool isIdentStart(QChar ch)
{
    return ch.isLetter() || ch == QLatin1Char('_');
}

bool isIdentChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// Names that carry a "#" as their last character.
bool takesHash(const QString &name)
{
    // Only these three names may end in "#". That lets readIdentifier accept "Page#", and lets
    // splitInlineFormat leave its "#" alone.
    const QString lower = name.toLower();
    return lower == QLatin1String("page") || lower == QLatin1String("totalpages") ||
           lower == QLatin1String("line");
}

bool isKeyword(const QString &lower)
{
    // Operator words are rejected where a value is expected, so "and" cannot become a variable
    // name.
    return lower == QLatin1String("and") || lower == QLatin1String("or") || lower == QLatin1String("xor") ||
           lower == QLatin1String("not") || lower == QLatin1String("div") || lower == QLatin1String("mod");
}

// Reads the whole text by recursive descent, keeping m_pos as its cursor. Every helper skips
// leading white space before it looks at the text.
class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text) {}

    NodePtr parseAll()
    {
        // Parsing stops at the first character no rule accepts. Any text left after the expression
        // is an error; for example "a < b < c" fails at the second "<", since only one comparison
        // is allowed per level.
        NodePtr node = parseOr();
        skipSpace();
        if (m_pos < m_s.size())
            fail(QStringLiteral("第%1个字符“%2”处无法理解").arg(m_pos + 1).arg(m_s.at(m_pos)));
        return node;
    }

private:
    // Raises the shared nesting counter for the lifetime of one recursive call and lowers it again
    // on exit, including when an exception unwinds the stack. The limit of 100 counts only the
    // levels that create a Depth.
    struct Depth
    {
        explicit Depth(int &d) : depth(d)
        {
            if (++depth > kMaxNesting)
                fail(QStringLiteral("嵌套层次过深"));
        }
        ~Depth() { --depth; }
        int &depth;
    };

    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }

    bool atChar(QChar ch)
    {
        skipSpace();
        return m_pos < m_s.size() && m_s.at(m_pos) == ch;
    }

    bool takeChar(QChar ch)
    {
        if (!atChar(ch))
            return false;
        ++m_pos;
        return true;
    }

    void expectChar(QChar ch)
    {
        if (!takeChar(ch))
            fail(m_pos < m_s.size() ? QStringLiteral("缺少“%1”").arg(ch)
                                    : QStringLiteral("表达式不完整，缺少“%1”").arg(ch));
    }

    // A keyword operator (and, or, div, ...) at the current place.
    bool takeWord(const char *word)
    {
        // Matches the word without regard to letter case, and only when no identifier character
        // follows it. So "OR x" matches, while "origin" does not match "or".
        skipSpace();
        const QLatin1String w(word);
        if (m_s.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_s.size() && isIdentChar(m_s.at(end)))
            return false;
        m_pos = end;
        return true;
    }

    QString takeOperator(std::initializer_list<const char *> ops)
    {
        skipSpace();
        // The first listed operator that matches wins. Callers list "<=", ">=" and "<>" before "<"
        // and ">", so "<=" is never read as "<" followed by "=".
        for (const char *op : ops) {
            const QLatin1String o(op);
            if (m_s.mid(m_pos, o.size()) == o) {
                m_pos += o.size();
                return o;
            }
        }
        return QString();
    }

    static NodePtr binary(const QString &op, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Kind::Binary;
        node->text = op;
        node->args = {std::move(left), std::move(right)};
        return node;
    }

    NodePtr parseOr()
    {
        // or and xor share one level and associate to the left: "a or b xor c" is (a or b) xor c.
        Depth d(m_depth);
        NodePtr left = parseAnd();
        for (;;) {
            if (takeWord("or"))
                left = binary(QStringLiteral("or"), left, parseAnd());
            else if (takeWord("xor"))
                left = binary(QStringLiteral("xor"), left, parseAnd());
            else
                return left;
        }
    }

    NodePtr parseAnd()
    {
        // No Depth guard here, since parseNot, which this calls, guards itself.
        NodePtr left = parseNot();
        while (takeWord("and"))
            left = binary(QStringLiteral("and"), left, parseNot());
        return left;
    }

    NodePtr parseNot()
    {
        Depth d(m_depth);
        // "not" binds looser than comparisons, so "not a = b" is not (a = b).
        if (takeWord("not")) {
            auto node = std::make_shared<Expression::Node>();
            node->kind = Expression::Node::Kind::Unary;
            node->text = QStringLiteral("not");
            node->args = {parseNot()};
            return node;
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        // At most one comparison: the right side is an additive expression, and no loop follows.
        NodePtr left = parseAdditive();
        const QString op = takeOperator({"<=", ">=", "<>", "=", "<", ">"});
        if (op.isEmpty())
            return left;
        return binary(op, left, parseAdditive());
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            // Left-associative: "5 - 2 - 1" becomes (5 - 2) - 1 = 2.
            const QString op = takeOperator({"+", "-"});
            if (op.isEmpty())
                return left;
            left = binary(op, left, parseMultiplicative());
        }
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            QString op = takeOperator({"*", "/"});
            // Symbols are tried first, then the words div and mod, which need a word boundary
            // after them.
            if (op.isEmpty() && takeWord("div"))
                op = QStringLiteral("div");
            if (op.isEmpty() && takeWord("mod"))
                op = QStringLiteral("mod");
            if (op.isEmpty())
                return left;
            left = binary(op, left, parseUnary());
        }
    }

    NodePtr parseUnary()
    {
        Depth d(m_depth);
        // Signs nest to the right, so "- -3" is -(-3); each sign passes through Depth.
        const QString op = takeOperator({"-", "+"});
        if (op.isEmpty())
            return parsePrimary();
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Kind::Unary;
        node->text = op;
        node->args = {parseUnary()};
        return node;
    }

    QString readQuoted(QChar quote)
    {
        // At the opening quote; a doubled quote inside stands for one.
        ++m_pos;
        QString text;
        // A doubled quote stands for one quote: 'it''s' reads as it's. Reaching the end of the
        // text without a closing quote fails.
        while (m_pos < m_s.size()) {
            const QChar ch = m_s.at(m_pos++);
            if (ch == quote) {
                if (m_pos < m_s.size() && m_s.at(m_pos) == quote) {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                return text;
            }
            text += ch;
        }
        fail(QStringLiteral("引号没有结束"));
    }

    QString readIdentifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && isIdentChar(m_s.at(m_pos)))
            ++m_pos;
        QString name = m_s.mid(start, m_pos - start);
        // The "#" is taken only straight after page, totalpages or line, so "Page#" is one name
        // while "x#" stops before the "#".
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('#') && takesHash(name)) {
            ++m_pos;
            name += QLatin1Char('#');
        }
        return name;
    }

    static NodePtr literal(const QVariant &value)
    {
        // The default kind is Literal, so only the value needs to be set.
        auto node = std::make_shared<Expression::Node>();
        node->value = value;
        return node;
    }

    static NodePtr fieldNode(const QString &dataSet, const QString &field)
    {
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Kind::Field;
        node->dataSet = dataSet;
        node->text = field;
        return node;
    }

    static NodePtr nameNode(const QString &name)
    {
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Kind::Name;
        node->text = name;
        return node;
    }

    // After a data set name: ."field" or .field
    NodePtr fieldAfterDot(const QString &dataSet)
    {
        // A double-quoted field name may contain any character, including spaces; an unquoted one
        // follows the identifier rules.
        skipSpace();
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('"'))
            return fieldNode(dataSet, readQuoted(QLatin1Char('"')));
        if (m_pos < m_s.size() && isIdentStart(m_s.at(m_pos)))
            return fieldNode(dataSet, readIdentifier());
        fail(QStringLiteral("“%1.”后缺少字段名").arg(dataSet));
    }

    // <dbs."field"> or <Variable>: the text up to the matching ">" outside quotes.
    NodePtr parseReference()
    {
        // Scans to the first ">" outside single or double quotes, so <dbs."a>b"> names the field
        // a>b.
        const qsizetype start = m_pos;
        QChar quote;
        while (m_pos < m_s.size()) {
            const QChar ch = m_s.at(m_pos);
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
            } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                quote = ch;
            } else if (ch == QLatin1Char('>')) {
                break;
            }
            ++m_pos;
        }
        // A missing ">" fails rather than reading to the end of the text.
        if (m_pos >= m_s.size())
            fail(QStringLiteral("“<”没有对应的“>”"));
        const QString inner = m_s.mid(start, m_pos - start).trimmed();
        ++m_pos;
        if (inner.isEmpty())
            fail(QStringLiteral("“<>”中缺少名称"));
        // A dot after the first character splits a data set name from a field name: <dbs."Amount">
        // becomes a field node (dbs, Amount). Text without such a dot, including a leading dot,
        // becomes a name node.
        const qsizetype dot = inner.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString dataSet = inner.left(dot).trimmed();
            QString field = inner.mid(dot + 1).trimmed();
            // Only one pair of surrounding double quotes is stripped, and doubled quotes inside
            // are kept as written.
            if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
                field = field.mid(1, field.size() - 2);
            return fieldNode(dataSet, field);
        }
        return nameNode(inner);
    }

    NodePtr parsePrimary()
    {
        Depth d(m_depth);
        skipSpace();
        if (m_pos >= m_s.size())
            fail(QStringLiteral("表达式不完整"));
        const QChar ch = m_s.at(m_pos);

        // A leading dot counts as a number only when a digit follows it, as in ".5".
        if (ch.isDigit() || (ch == QLatin1Char('.') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit()))
            return parseNumber();
        // "$" starts a hexadecimal integer, for example "$1F" is 31. A bare "$", or digits beyond
        // 64 bits, fails.
        if (ch == QLatin1Char('$')) {
            const qsizetype start = ++m_pos;
            while (m_pos < m_s.size() && isxdigit(m_s.at(m_pos).toLatin1()))
                ++m_pos;
            bool ok = false;
            const qlonglong v = m_s.mid(start, m_pos - start).toLongLong(&ok, 16);
            if (!ok)
                fail(QStringLiteral("十六进制数不正确"));
            return literal(v);
        }
        // Single and double quotes both make text literals with the same doubling rule.
        if (ch == QLatin1Char('\''))
            return literal(readQuoted(ch));
        if (ch == QLatin1Char('"'))
            return literal(readQuoted(ch));
        if (ch == QLatin1Char('(')) {
            ++m_pos;
            NodePtr inner = parseOr();
            expectChar(QLatin1Char(')'));
            return inner;
        }
        // Array literals such as [a, b] parse anywhere, but evaluate only as the second argument
        // of Format.
        if (ch == QLatin1Char('[')) {
            ++m_pos;
            auto node = std::make_shared<Expression::Node>();
            node->kind = Expression::Node::Kind::Array;
            if (!takeChar(QLatin1Char(']'))) {
                do
                    node->args.append(parseOr());
                while (takeChar(QLatin1Char(',')));
                expectChar(QLatin1Char(']'));
            }
            return node;
        }
        if (ch == QLatin1Char('<')) {
            ++m_pos;
            return parseReference();
        }
        if (!isIdentStart(ch))
            fail(QStringLiteral("第%1个字符“%2”处无法理解").arg(m_pos + 1).arg(ch));

        const QString name = readIdentifier();
        const QString lower = name.toLower();
        // The keyword check runs on the lower-cased name, so "AND" is rejected as well.
        if (isKeyword(lower))
            fail(QStringLiteral("“%1”的位置不对").arg(name));
        // A name followed by "." is a data set, and the field comes next, as in dbs.Amount.
        if (takeChar(QLatin1Char('.')))
            return fieldAfterDot(name);
        // A name followed by "(" is a call. Its name is passed lower-cased, so callFunction
        // compares against lower-case names only.
        if (atChar(QLatin1Char('(')))
            return parseCall(lower);
        if (lower == QLatin1String("true"))
            return literal(true);
        if (lower == QLatin1String("false"))
            return literal(false);
        // null and nil both give an invalid QVariant, which truth treats as false and number
        // treats as 0.
        if (lower == QLatin1String("null") || lower == QLatin1String("nil"))
            return literal(QVariant());
        return nameNode(name);
    }

    NodePtr parseNumber()
    {
        const qsizetype start = m_pos;
        // Takes digits and dots together. "1.2.3" is read in full and then fails to convert,
        // instead of stopping at the second dot.
        while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        // An exponent is taken only when a digit follows "e" or its sign. In "2e", the "e" is left
        // unread, and parseAll then fails on it.
        if (m_pos < m_s.size() && (m_s.at(m_pos) == QLatin1Char('e') || m_s.at(m_pos) == QLatin1Char('E'))) {
            qsizetype p = m_pos + 1;
            if (p < m_s.size() && (m_s.at(p) == QLatin1Char('+') || m_s.at(p) == QLatin1Char('-')))
                ++p;
            if (p < m_s.size() && m_s.at(p).isDigit()) {
                m_pos = p;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
            }
        }
        const QString text = m_s.mid(start, m_pos - start);
        bool ok = false;
        // Plain digit strings become 64-bit integers. Those too long for 64 bits fall through to
        // double, for example "99999999999999999999" gives 1e20.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
            !text.contains(QLatin1Char('E'))) {
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return literal(v);
        }
        const double v = text.toDouble(&ok);
        // Infinite results such as "1e999" are rejected here, so no literal is infinite.
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("数字“%1”不正确").arg(text));
        return literal(v);
    }

    QString readBandName()
    {
        // A band name is raw text up to the next "," or ")"; it may contain spaces but no commas.
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && m_s.at(m_pos) != QLatin1Char(',') && m_s.at(m_pos) != QLatin1Char(')'))
            ++m_pos;
        return m_s.mid(start, m_pos - start).trimmed();
    }

    int readFlags()
    {
        skipSpace();
        const qsizetype start = m_pos;
        // Only unsigned digits are accepted; an empty or signed value fails.
        while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
            ++m_pos;
        bool ok = false;
        const int flags = m_s.mid(start, m_pos - start).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("汇总函数的第三个参数应为数字"));
        return flags;
    }

    NodePtr parseCall(const QString &function)
    {
        expectChar(QLatin1Char('('));
        auto node = std::make_shared<Expression::Node>();
        // Built once and shared by all parsers. Only these five names become aggregate nodes, and
        // every other name becomes an ordinary call.
        static const QHash<QString, AggregateKind> aggregates{
            {QStringLiteral("sum"), AggregateKind::Sum},     {QStringLiteral("avg"), AggregateKind::Avg},
            {QStringLiteral("min"), AggregateKind::Min},     {QStringLiteral("max"), AggregateKind::Max},
            {QStringLiteral("count"), AggregateKind::Count},
        };
        const auto aggregate = aggregates.constFind(function);
        if (aggregate != aggregates.constEnd()) {
            node->kind = Expression::Node::Kind::Aggregate;
            node->aggregateKind = *aggregate;
            node->text = function;
            // COUNT takes no expression; its first argument is the band name, as in Count(Band1,
            // 2).
            if (*aggregate == AggregateKind::Count) {
                node->band = readBandName();
            } else {
                // Checked in place, then kept as an expression of its own that the context evaluates per row.
                const qsizetype start = m_pos;
                // Parses the argument in place only to find where it ends; the tree is discarded.
                // A syntax error here aborts the whole parse.
                parseOr();
                node->aggregateArgument = Expression::parse(m_s.mid(start, m_pos - start));
                if (takeChar(QLatin1Char(',')))
                    node->band = readBandName();
            }
            // The flags come after the band, or for COUNT after its band name.
            if (takeChar(QLatin1Char(',')))
                node->flags = readFlags();
            expectChar(QLatin1Char(')'));
            return node;
        }
        node->kind = Expression::Node::Kind::Call;
        node->text = function;
        // "f()" gives a call with no arguments; expectArgs checks the count later, when the call
        // is evaluated.
        if (!takeChar(QLatin1Char(')'))) {
            do
                node->args.append(parseOr());
            while (takeChar(QLatin1Char(',')));
            expectChar(QLatin1Char(')'));
        }
        return node;
    }

    QString m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// ---- Values ----

bool isText(const QVariant &v)
{
    // Only a real QString counts as text; numbers, dates and null values do not, whatever they
    // contain.
    return v.metaType().id() == QMetaType::QString;
}

bool truth(const QVariant &v)
{
    // Null is false, and a bool is itself. Text is true only when it trims to "true" in any letter
    // case, or to the one other word listed here. Anything else is true when its number is
    // non-zero; values with no number are false.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("是");
    }
    return NumberOf(v).value_or(0) != 0;
}

double number(const QVariant &v)
{
    // Null counts as 0 in arithmetic, so "null + 1" is 1.
    if (!v.isValid() || v.isNull())
        return 0;
    if (const std::optional<double> n = NumberOf(v))
        return *n;
    // Blank text also counts as 0; any other text without a number fails, quoting at most 30
    // characters.
    if (isText(v) && v.toString().trimmed().isEmpty())
        return 0;
    fail(QStringLiteral("“%1”不是数字").arg(PlainText(v).left(30)));
}

// The whole part of a number as 64 bits, for div, mod, Trunc, Round and the integer conversions; a
// number beyond that (or no number at all) has none, and converting it would be undefined.
qint64 wholeNumber(double v)
{
    // Truncates first, then checks the range. NaN fails because both comparisons are false, and
    // 1e19 fails because it is not below 2^63.
    const double whole = std::trunc(v);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(whole >= -limit && whole < limit))
        fail(QStringLiteral("计算结果超出范围"));
    return static_cast<qint64>(whole);
}

// For example, 2.5 gives 3 and -2.5 gives -3.
qint64 roundedNumber(double v)
{
    // Half away from zero, as llround, without its unspecified result beyond 64 bits.
    return wholeNumber(std::round(v));
}

// A position or count of Copy: from 1 up to one past the end; NaN and anything beyond are clamped.
qsizetype textIndex(double v, qsizetype lowest, qsizetype highest)
{
    // With Copy('abcdef', 3, 2) the start is 3 and the count is 2, giving "cd". A start of 0 or
    // NaN is clamped to 1, and a count beyond the text is clamped to its length.
    if (!(v >= double(lowest)))
        return lowest;
    if (v >= double(highest))
        return highest;
    return static_cast<qsizetype>(v);
}

bool isWholeNumberType(const QVariant &v)
{
    // Integer storage types only. Doubles and text holding whole values are not included, so
    // arithmetic on them goes through double.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QVariant numberValue(double v)
{
    // Each double result passes through here, so inf or NaN from overflow is reported instead of
    // printed.
    if (!std::isfinite(v))
        fail(QStringLiteral("计算结果超出范围"));
    return v;
}

// <0, 0, >0. Numbers compare as numbers unless both sides are text; dates as dates; the rest as text.
int compareValues(const QVariant &a, const QVariant &b)
{
    const std::optional<double> na = NumberOf(a);
    const std::optional<double> nb = NumberOf(b);
    // Two texts are compared as text even when both hold digits, while text against a number is
    // compared numerically.
    if (na && nb && !(isText(a) && isText(b)))
        return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    // Dates are tried only when at least one side is not text. When both sides parse as dates,
    // they compare as dates.
    if (!isText(a) || !isText(b)) {
        const std::optional<QDateTime> da = DateTimeOf(a);
        const std::optional<QDateTime> db = DateTimeOf(b);
        if (da && db)
            return *da < *db ? -1 : (*da > *db ? 1 : 0);
    }
    // The last resort is a case-sensitive comparison of the printed text.
    return QString::compare(PlainText(a), PlainText(b));
}

// Declared ahead because argument and callFunction recurse into it.
QVariant evaluateNode(const Expression::Node &node, ExpressionContext &context, int depth);

QVariant argument(const Expression::Node &node, int i, ExpressionContext &context, int depth)
{
    // A missing argument fails with the function name. This happens only when expectArgs allowed
    // fewer arguments than the function reads.
    if (i >= node.args.size())
        fail(QStringLiteral("函数 %1 缺少参数").arg(node.text));
    return evaluateNode(*node.args.at(i), context, depth + 1);
}

void expectArgs(const Expression::Node &node, int min, int max)
{
    // An argument count outside min..max fails before any argument is evaluated.
    if (node.args.size() < min || node.args.size() > max)
        fail(QStringLiteral("函数 %1 的参数个数不对").arg(node.text));
}

QDateTime dateArgument(const QVariant &v)
{
    if (const std::optional<QDateTime> dt = DateTimeOf(v))
        return *dt;
    // A bare time gets a fixed base day, so that the date functions can format it.
    if (v.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    fail(QStringLiteral("“%1”不是日期").arg(PlainText(v).left(30)));
}

QVariant callFunction(const Expression::Node &node, ExpressionContext &context, int depth)
{
    const QString &f = node.text;
    // Arguments are evaluated lazily on each arg(i) call. A function that uses one argument twice
    // evaluates it twice.
    const auto arg = [&](int i) { return argument(node, i, context, depth); };

    if (f == QLatin1String("iif")) {
        expectArgs(node, 3, 3);
        // Only the chosen branch is evaluated, so iif(x <> 0, 1 / x, 0) never divides by zero.
        return truth(arg(0)) ? arg(1) : arg(2);
    }
    if (f == QLatin1String("formatfloat")) {
        expectArgs(node, 2, 2);
        return FormatFloatPattern(PlainText(arg(0)), number(arg(1)));
    }
    if (f == QLatin1String("format")) {
        expectArgs(node, 1, 2);
        QVariantList values;
        // When the second argument is written as an array literal, its items are evaluated one by
        // one. This is the only place an Array node is accepted; any other single value becomes a
        // one-item list.
        if (node.args.size() == 2) {
            const Expression::Node &list = *node.args.at(1);
            if (list.kind == Expression::Node::Kind::Array) {
                for (const NodePtr &item : list.args)
                    values.append(evaluateNode(*item, context, depth + 1));
            } else {
                values.append(arg(1));
            }
        }
        return FormatSpec(PlainText(arg(0)), values);
    }
    if (f == QLatin1String("formatdatetime")) {
        expectArgs(node, 2, 2);
        // The value must be convertible to a date or a time; otherwise dateArgument fails.
        return FormatDateTimePattern(PlainText(arg(0)), dateArgument(arg(1)));
    }
    if (f == QLatin1String("datetostr")) {
        expectArgs(node, 1, 1);
        return dateArgument(arg(0)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (f == QLatin1String("timetostr")) {
        expectArgs(node, 1, 1);
        return dateArgument(arg(0)).toString(QStringLiteral("HH:mm:ss"));
    }
    if (f == QLatin1String("datetimetostr")) {
        expectArgs(node, 1, 1);
        return dateArgument(arg(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (f == QLatin1String("inttostr")) {
        expectArgs(node, 1, 1);
        // Rounds half away from zero: IntToStr(2.5) is "3".
        return QString::number(roundedNumber(number(arg(0))));
    }
    if (f == QLatin1String("floattostr") || f == QLatin1String("currtostr") ||
        f == QLatin1String("vartostr")) {
        expectArgs(node, 1, 1);
        return PlainText(arg(0));
    }
    if (f == QLatin1String("strtofloat") || f == QLatin1String("strtocurr")) {
        expectArgs(node, 1, 1);
        return numberValue(number(arg(0)));
    }
    if (f == QLatin1String("strtoint")) {
        expectArgs(node, 1, 1);
        return static_cast<qlonglong>(roundedNumber(number(arg(0))));
    }
    if (f == QLatin1String("copy")) {
        expectArgs(node, 2, 3);
        const QString s = PlainText(arg(0));
        // Copy and Pos count from 1. Start may be one past the end, and then Copy gives empty
        // text.
        const qsizetype from = textIndex(number(arg(1)), 1, s.size() + 1);
        const qsizetype count = node.args.size() == 3 ? textIndex(number(arg(2)), 0, s.size()) : s.size();
        return s.mid(from - 1, count);
    }
    if (f == QLatin1String("length")) {
        expectArgs(node, 1, 1);
        return static_cast<qlonglong>(PlainText(arg(0)).size());
    }
    if (f == QLatin1String("pos")) {
        expectArgs(node, 2, 2);
        // indexOf gives -1 when the text is absent, so Pos returns 0 when not found and 1 for a
        // match at the start.
        return static_cast<qlonglong>(PlainText(arg(1)).indexOf(PlainText(arg(0))) + 1);
    }
    if (f == QLatin1String("uppercase")) {
        expectArgs(node, 1, 1);
        return PlainText(arg(0)).toUpper();
    }
    if (f == QLatin1String("lowercase")) {
        expectArgs(node, 1, 1);
        return PlainText(arg(0)).toLower();
    }
    if (f == QLatin1String("trim")) {
        expectArgs(node, 1, 1);
        return PlainText(arg(0)).trimmed();
    }
    if (f == QLatin1String("round")) {
        expectArgs(node, 1, 1);
        return static_cast<qlonglong>(roundedNumber(number(arg(0))));
    }
    // Trunc checks the range and returns an integer. Int keeps a double, so Int(1e20) works where
    // Trunc(1e20) fails.
    if (f == QLatin1String("trunc") || f == QLatin1String("int")) {
        expectArgs(node, 1, 1);
        const double v = number(arg(0));
        return f == QLatin1String("trunc") ? QVariant(static_cast<qlonglong>(wholeNumber(v)))
                                           : QVariant(std::trunc(v));
    }
    if (f == QLatin1String("frac")) {
        expectArgs(node, 1, 1);
        const double v = number(arg(0));
        // The fraction keeps the sign: Frac(-2.75) is -0.75.
        return v - std::trunc(v);
    }
    if (f == QLatin1String("abs")) {
        expectArgs(node, 1, 1);
        const QVariant v = arg(0);
        // Integer storage stays an integer; anything else becomes a double through number.
        if (isWholeNumberType(v))
            return qAbs(v.toLongLong());
        return std::fabs(number(v));
    }
    if (f == QLatin1String("now") || f == QLatin1String("date") || f == QLatin1String("time")) {
        expectArgs(node, 0, 0);
        // Now, Date and Time are read through the context's names. When the context has no value,
        // the call falls through to the unknown-function error.
        if (std::optional<QVariant> v = context.name(f))
            return *v;
    }
    fail(QStringLiteral("未知的函数“%1”").arg(f));
}

QVariant evaluateBinary(const Expression::Node &node, ExpressionContext &context, int depth)
{
    const QString &op = node.text;
    // and and or short-circuit: the right side is not evaluated when the left side decides the
    // result.
    if (op == QLatin1String("and"))
        return truth(evaluateNode(*node.args.at(0), context, depth + 1)) &&
               truth(evaluateNode(*node.args.at(1), context, depth + 1));
    if (op == QLatin1String("or"))
        return truth(evaluateNode(*node.args.at(0), context, depth + 1)) ||
               truth(evaluateNode(*node.args.at(1), context, depth + 1));

    // xor, arithmetic and comparisons evaluate both sides, left side first.
    const QVariant a = evaluateNode(*node.args.at(0), context, depth + 1);
    const QVariant b = evaluateNode(*node.args.at(1), context, depth + 1);
    if (op == QLatin1String("xor"))
        return truth(a) != truth(b);
    // When either side is text, "+" joins the printed texts: 'No. ' + 5 gives "No. 5".
    if (op == QLatin1String("+")) {
        if (isText(a) || isText(b))
            return PlainText(a) + PlainText(b);
        // Two integer-typed values add as 64-bit integers; any other pair adds as doubles.
        if (isWholeNumberType(a) && isWholeNumberType(b))
            return a.toLongLong() + b.toLongLong();
        return numberValue(number(a) + number(b));
    }
    if (op == QLatin1String("-")) {
        if (isWholeNumberType(a) && isWholeNumberType(b))
            return a.toLongLong() - b.toLongLong();
        return numberValue(number(a) - number(b));
    }
    if (op == QLatin1String("*")) {
        // Multiplies as integers only when both sides are below 2^31 in size, so the product fits
        // in 64 bits. 3 * 4 gives integer 12, while 3000000000 * 2 goes through double.
        if (isWholeNumberType(a) && isWholeNumberType(b) && qAbs(a.toLongLong()) < (1LL << 31) &&
            qAbs(b.toLongLong()) < (1LL << 31))
            return a.toLongLong() * b.toLongLong();
        return numberValue(number(a) * number(b));
    }
    // "/" always gives a double, so 7 / 2 is 3.5; a zero divisor fails.
    if (op == QLatin1String("/")) {
        const double divisor = number(b);
        if (divisor == 0)
            fail(QStringLiteral("除数为零"));
        return numberValue(number(a) / divisor);
    }
    // div and mod truncate both sides to integers first, then use truncating division: 7 div 2 is
    // 3, and -7 mod 2 is -1.
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        const qint64 x = wholeNumber(number(a));
        const qint64 y = wholeNumber(number(b));
        if (y == 0)
            fail(QStringLiteral("除数为零"));
        // The one integer quotient that does not fit in 64 bits is rejected.
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            fail(QStringLiteral("计算结果超出范围"));
        return op == QLatin1String("div") ? x / y : x % y;
    }
    // Anything left after the cases above is a comparison operator.
    const int c = compareValues(a, b);
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    // ">=" is the only operator left at this point.
    return c >= 0;
}

QVariant evaluateNode(const Expression::Node &node, ExpressionContext &context, int depth)
{
    // Bounds evaluation recursion separately from the parser's count: depth rises by one per child
    // node, up to 400.
    if (depth > kMaxNesting * 4)
        fail(QStringLiteral("嵌套层次过深"));
    using Kind = Expression::Node::Kind;
    switch (node.kind) {
    case Kind::Literal:
        return node.value;
    case Kind::Field: {
        // The context returns nullopt for an unknown data set or field, which becomes an error
        // naming both.
        std::optional<QVariant> v = context.field(node.dataSet, node.text);
        if (!v)
            fail(QStringLiteral("找不到字段 %1.\"%2\"").arg(node.dataSet, node.text));
        return *v;
    }
    case Kind::Name: {
        std::optional<QVariant> v = context.name(node.text);
        if (!v)
            fail(QStringLiteral("未知的名称“%1”").arg(node.text));
        return *v;
    }
    case Kind::Unary: {
        const QVariant v = evaluateNode(*node.args.at(0), context, depth + 1);
        if (node.text == QLatin1String("not"))
            return !truth(v);
        if (node.text == QLatin1String("-")) {
            // Negating an integer keeps it an integer. The lowest 64-bit value has no integer
            // negation, so it goes through double.
            if (isWholeNumberType(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
                return -v.toLongLong();
            return numberValue(-number(v));
        }
        // Unary "+" still converts its operand through number, so +'x' fails on text without a
        // number.
        return numberValue(number(v));
    }
    case Kind::Binary:
        return evaluateBinary(node, context, depth);
    case Kind::Call:
        return callFunction(node, context, depth);
    case Kind::Aggregate: {
        AggregateCall call;
        call.kind = node.aggregateKind;
        // COUNT has no argument expression; the context then counts rows instead of evaluating per
        // row.
        call.argument = node.aggregateKind == AggregateKind::Count ? nullptr : &node.aggregateArgument;
        call.bandName = node.band;
        call.flags = node.flags;
        // Passes the node's address as the key.
        call.key = &node;
        // An argument that failed its separate parse reports that parse error now, before the
        // context is asked.
        if (call.argument && !call.argument->isValid())
            fail(call.argument->error());
        return context.aggregate(call);
    }
    // Reached only when an array appears anywhere other than Format's second argument.
    case Kind::Array:
        fail(QStringLiteral("“[...]”只能用作 Format 的参数"));
    }
    return QVariant();
}

void collectDataSets(const Expression::Node &node, QStringList &out)
{
    // Collects data set names in first-seen order, skipping names already present in a different
    // letter case.
    if (node.kind == Expression::Node::Kind::Field && !out.contains(node.dataSet, Qt::CaseInsensitive))
        out.append(node.dataSet);
    for (const NodePtr &child : node.args)
        collectDataSets(*child, out);
}

// Splits "expr #n%2.2f" into the expression and its inline format; false when there is none.
bool splitInlineFormat(const QString &inner, QString &expression, ReportDisplayFormat &format)
{
    QChar quote;
    // Stops one character short of the end, because a format marker needs a letter after its "#".
    // Text inside quotes is skipped, so '#n' in a literal is never taken as a marker.
    for (qsizetype i = 0; i + 1 < inner.size(); ++i) {
        const QChar ch = inner.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            continue;
        }
        if (ch != QLatin1Char('#'))
            continue;
        const QChar kind = inner.at(i + 1).toLower();
        // Only #n, #d and #b start a format, in either letter case; any other "#" stays part of
        // the expression.
        if (kind != QLatin1Char('n') && kind != QLatin1Char('d') && kind != QLatin1Char('b'))
            continue;
        // "Page#" and its kin keep their "#".
        qsizetype start = i;
        // Walks back over the identifier before the "#". If that identifier is Page, TotalPages or
        // Line, the "#" belongs to the name.
        while (start > 0 && isIdentChar(inner.at(start - 1)))
            --start;
        if (start < i && takesHash(inner.mid(start, i - start)))
            continue;
        // In "Amount #n%2.2f" the expression is "Amount", the kind is numeric, and the pattern is
        // "%2.2f"; a later "#" stays inside the pattern.
        expression = inner.left(i).trimmed();
        format.formatStr = inner.mid(i + 2).trimmed();
        format.kind = kind == QLatin1Char('n')   ? FormatKind::Numeric
                      : kind == QLatin1Char('d') ? FormatKind::DateTime
                                                 : FormatKind::Boolean;
        return true;
    }
    return false;
}

} // namespace

ExpressionContext::~ExpressionContext() = default;

// Never throws: a failed parse returns an Expression with no root and the message stored, and
// evaluate reports it.
Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    try {
        // Blank text is an error as well, so an empty bracket can never produce a valid
        // expression.
        if (text.trimmed().isEmpty())
            fail(QStringLiteral("表达式为空"));
        e.m_root = Parser(text).parseAll();
    } catch (const ExpressionError &error) {
        e.m_root.reset();
        e.m_error = error.message();
    }
    return e;
}

QVariant Expression::evaluate(ExpressionContext &context) const
{
    // A failed parse fails again on every evaluation, with the same message.
    if (!m_root)
        fail(m_error.isEmpty() ? QStringLiteral("表达式为空") : m_error);
    return evaluateNode(*m_root, context, 0);
}

// Splits text into literal runs and bracketed expressions. For example, "Total: [x] yuan" gives
// three segments.
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('[')) {
            literal += ch;
            ++i;
            continue;
        }
        // Find the matching "]", counting nested brackets and skipping quoted text.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        // Counts nested "[" and "]" outside quotes, so an array inside Format, as in
        // "[Format('%s', [a])]", stays one segment.
        for (; j < n; ++j) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        const QString inner = j < n ? text.mid(i + 1, j - i - 1) : QString();
        // An unclosed "[" copies only itself and scanning continues after it, while "[]" or "[ ]"
        // is copied whole; both stay part of the literal text.
        if (j >= n || inner.trimmed().isEmpty()) {
            // An unclosed or empty bracket is printed as written.
            const qsizetype end = j < n ? j + 1 : i + 1;
            literal += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (!literal.isEmpty()) {
            t.m_segments.append({literal, {}, false, false, {}});
            literal.clear();
        }
        Segment segment;
        segment.isExpression = true;
        QString expression = inner;
        // The inline format, if any, is removed before parsing, so the expression never sees
        // "#n...".
        segment.hasInlineFormat = splitInlineFormat(inner, expression, segment.inlineFormat);
        segment.expression = Expression::parse(expression);
        // A plain substring test on the bracket text, quotes included. Any mention of totalpages,
        // in any letter case, marks the template.
        if (inner.contains(QLatin1String("totalpages"), Qt::CaseInsensitive))
            t.m_usesTotalPages = true;
        t.m_segments.append(segment);
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_segments.append({literal, {}, false, false, {}});
    return t;
}

bool TextTemplate::hasExpressions() const
{
    for (const Segment &s : m_segments) {
        if (s.isExpression)
            return true;
    }
    return false;
}

QString TextTemplate::evaluate(ExpressionContext &context, const ReportDisplayFormat &memoFormat,
                               QStringList *errors) const
{
    QString out;
    for (const Segment &s : m_segments) {
        if (!s.isExpression) {
            out += s.literal;
            continue;
        }
        try {
            const QVariant value = s.expression.evaluate(context);
            // An inline format takes the place of the memo's format for this segment only.
            out += ApplyDisplayFormat(value, s.hasInlineFormat ? s.inlineFormat : memoFormat);
        } catch (const ExpressionError &error) {
            // A failing expression prints nothing and the rest of the text continues. The error is
            // recorded only when a list is given.
            if (errors)
                errors->append(QStringLiteral("表达式 [%1]：%2").arg(s.expression.source(), error.message()));
        }
    }
    return out;
}

// ---- BasicExpressionContext ----

BasicExpressionContext::BasicExpressionContext(const ReportDataSets &data) : m_data(data) {}

void BasicExpressionContext::setRow(const QString &dataSet, int row)
{
    // Data set names are lower-cased here and in row(), so "DBS" and "dbs" share one current row.
    m_rows.insert(dataSet.toLower(), row);
}

int BasicExpressionContext::row(const QString &dataSet) const
{
    // A data set whose row was never set reads row 0.
    return m_rows.value(dataSet.toLower(), 0);
}

void BasicExpressionContext::setSystemValue(const QString &variableName, const QVariant &value)
{
    m_system.insert(variableName.toLower(), value);
}

std::optional<QVariant> BasicExpressionContext::field(const QString &dataSet, const QString &fieldName)
{
    // Returns nullopt for an unknown data set or field. A row out of range instead gives a null
    // value through the data set's value.
    const BoundDataSet *set = m_data.find(dataSet);
    if (!set || !set->data())
        return std::nullopt;
    const int f = set->fieldForName(fieldName);
    if (f < 0)
        return std::nullopt;
    return set->data()->value(row(dataSet), f);
}

std::optional<QVariant> BasicExpressionContext::name(const QString &variableName)
{
    const QString lower = variableName.toLower();
    // Lookup order: system values first, then date, time and now taken from m_now, and only then
    // the variables bound with the data sets.
    const auto system = m_system.constFind(lower);
    if (system != m_system.constEnd())
        return *system;
    if (lower == QLatin1String("date"))
        return m_now.date();
    if (lower == QLatin1String("time"))
        return m_now.time();
    if (lower == QLatin1String("now"))
        return m_now;
    // Variables were stored lower-cased by setVariable, so this lower-cased lookup finds them in
    // any letter case.
    const auto variable = m_data.variables().constFind(lower);
    if (variable != m_data.variables().constEnd())
        return *variable;
    return std::nullopt;
}

QVariant BasicExpressionContext::aggregate(const AggregateCall &call)
{
    QStringList sets;
    if (call.argument && call.argument->isValid())
        sets = call.argument->dataSetsReferenced();
    // An aggregate walks the first data set its argument references. COUNT, or an argument naming
    // no field, walks the main set. Sum(<dbs."Qty"> * 2) over quantities 3 and 4 evaluates 6 and
    // 8.
    const QString dataSet = sets.isEmpty() ? QString::fromLatin1(MainDataSetName) : sets.first();
    const BoundDataSet *set = m_data.find(dataSet);
    const int rows = set ? set->rowCount() : 0;
    QList<QVariant> values;
    if (call.argument) {
        // Each row is made current in turn so that the argument reads that row. The previous row
        // is put back afterwards, so the surrounding expression sees its own row again.
        const int saved = row(dataSet);
        for (int r = 0; r < rows; ++r) {
            setRow(dataSet, r);
            values.append(call.argument->evaluate(*this));
        }
        setRow(dataSet, saved);
    }
    // The row count goes along for COUNT, and is 0 when the data set is not bound.
    return AggregateValues(call.kind, values, rows);
}

QStringList Expression::dataSetsReferenced() const
{
    QStringList out;
    if (m_root)
        collectDataSets(*m_root, out);
    return out;
}

// Reduces per-row values to one result. Sum and Avg skip values with no number, and Min and Max
// skip nulls.
QVariant AggregateValues(AggregateKind kind, const QList<QVariant> &values, int rowCount)
{
    switch (kind) {
    case AggregateKind::Count:
        // COUNT ignores the values and returns the number of rows.
        return static_cast<qlonglong>(rowCount);
    case AggregateKind::Sum:
    case AggregateKind::Avg: {
        long double sum = 0;
        int count = 0;
        bool whole = true;
        for (const QVariant &v : values) {
            // Sums in long double to limit rounding, and counts only the values that gave a
            // number.
            if (const std::optional<double> n = NumberOf(v)) {
                sum += *n;
                ++count;
                whole = whole && isWholeNumberType(v);
            }
        }
        // Avg of no numbers is 0.0; Avg of the integers 2 and 3 is 2.5.
        if (kind == AggregateKind::Avg)
            return count == 0 ? 0.0 : static_cast<double>(sum / count);
        // A sum of integer-typed values stays an integer while it is below 9e15, where a double
        // still holds it exactly. So 2 + 3 gives integer 5, while 2 + 0.5 gives the double 2.5.
        if (whole && std::fabs(static_cast<double>(sum)) < 9e15)
            return static_cast<qlonglong>(sum);
        return static_cast<double>(sum);
    }
    case AggregateKind::Min:
    case AggregateKind::Max: {
        QVariant best;
        for (const QVariant &v : values) {
            if (!v.isValid() || v.isNull())
                continue;
            if (!best.isValid()) {
                best = v;
                continue;
            }
            const int c = compareValues(v, best);
            // Uses the same comparison as "<" and ">". On a tie the earlier value is kept, and
            // with no non-null value the result is null.
            if ((kind == AggregateKind::Min && c < 0) || (kind == AggregateKind::Max && c > 0))
                best = v;
        }
        return best;
    }
    }
    return QVariant();
}

} // namespace quorlin
