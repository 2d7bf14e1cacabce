#pragma once

#include "report_error.h"
#include "report_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace quorlin {

class ReportDataSets;

// Expressions in report templates: the text between "[" and "]" in a memo, a group condition. The
// language is the small Pascal-like one templates use:
//   dbs."别名"  <dbs."别名">      a field of a bound data set by its alias (or field name)
//   Page#  TotalPages#  Page  TotalPages  Line#  Line  Date  Time  Now      system variables
//   <Name>  Name                  a report variable
//   12  3.5  'text'  "text"       literals ('' inside '...' is one quote)
//   + - * / div mod  = <> < > <= >=  and or xor not  ( )
//   SUM/AVG/MIN/MAX(expr[,Band[,flags]])  COUNT(Band[,flags])   aggregates (flags 2 = running total)
//   IIF(c,a,b)  FormatFloat(fmt,v)  Format(fmt,[a,b])  FormatDateTime(fmt,d)  DateToStr  TimeToStr
//   DateTimeToStr  IntToStr  FloatToStr  StrToFloat  StrToInt  Copy(s,i,n)  Length  Pos(sub,s)
//   UpperCase  LowerCase  Trim  Round  Trunc  Int  Frac  Abs
// "+" joins texts when either side is text; comparisons are numeric when both sides are numbers.

// A fault in one expression: it is reported (once) among the ignored things of a print and the
// expression prints as empty text.
class ExpressionError : public ReportError
{
public:
    using ReportError::ReportError;
};

enum class AggregateKind { Sum, Avg, Min, Max, Count };

class Expression;

struct AggregateCall
{
    AggregateKind kind = AggregateKind::Sum;
    const Expression *argument = nullptr; // null for COUNT
    QString bandName;                     // empty: the band the expression is printed in
    int flags = 0;                        // 2 = running total
    const void *key = nullptr;            // identifies the call, for caching
};

// What an expression can see. The layout implements it; BasicExpressionContext is a simple one.
class ExpressionContext
{
public:
    virtual ~ExpressionContext();

    // A field of a bound data set at its current row; nullopt when there is no such data set or field.
    virtual std::optional<QVariant> field(const QString &dataSet, const QString &fieldName) = 0;
    // A system or report variable; nullopt when the name is unknown.
    virtual std::optional<QVariant> name(const QString &variableName) = 0;
    // An aggregate; throws ExpressionError when it cannot be computed.
    virtual QVariant aggregate(const AggregateCall &call) = 0;
};

class Expression
{
public:
    Expression() = default;
    // Never throws: a text that does not parse gives an invalid expression with an error message.
    static Expression parse(const QString &text);

    bool isValid() const { return m_root != nullptr; }
    QString error() const { return m_error; }
    const QString &source() const { return m_source; }

    // Throws ExpressionError (also for an invalid expression).
    QVariant evaluate(ExpressionContext &context) const;
    // The data sets whose fields the expression reads, in order of appearance.
    QStringList dataSetsReferenced() const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_source;
    QString m_error;
};

// A memo text: literal text with [expressions], each optionally followed by an inline format
// ("[<dbs."总价"> #n%2.2n]", "[Date #dyyyy年m月d日]", "[<dbt."审核否"> #b否,是]").
class TextTemplate
{
public:
    static TextTemplate parse(const QString &text);

    // The text with every expression replaced by its value, shown by its inline format or else by
    // `memoFormat`. A failing expression prints as empty text and its message is appended to `errors`.
    QString evaluate(ExpressionContext &context, const ReportDisplayFormat &memoFormat,
                     QStringList *errors) const;

    bool hasExpressions() const;
    // True when the text refers to the total page count (such reports are laid out twice).
    bool usesTotalPages() const { return m_usesTotalPages; }

private:
    struct Segment
    {
        QString literal;
        Expression expression;
        bool isExpression = false;
        bool hasInlineFormat = false;
        ReportDisplayFormat inlineFormat;
    };
    QList<Segment> m_segments;
    bool m_usesTotalPages = false;
};

// A context over bound data sets without pages: each data set at a chosen row (0 unless set),
// aggregates over all rows of the data set the argument refers to, system variables as set.
class BasicExpressionContext : public ExpressionContext
{
public:
    explicit BasicExpressionContext(const ReportDataSets &data);

    void setRow(const QString &dataSet, int row);
    int row(const QString &dataSet) const;
    void setSystemValue(const QString &variableName, const QVariant &value); // "Page#", "Date", ...
    void setNow(const QDateTime &now) { m_now = now; }

    std::optional<QVariant> field(const QString &dataSet, const QString &fieldName) override;
    std::optional<QVariant> name(const QString &variableName) override;
    QVariant aggregate(const AggregateCall &call) override;

protected:
    const ReportDataSets &m_data;
    QHash<QString, int> m_rows;        // lower-cased data set name -> current row
    QHash<QString, QVariant> m_system; // lower-cased
    QDateTime m_now = QDateTime::currentDateTime();
};

// The value of an aggregate over row values (in order); used by the contexts.
QVariant AggregateValues(AggregateKind kind, const QList<QVariant> &values, int rowCount);

} // namespace quorlin
