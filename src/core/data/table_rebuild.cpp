/*
 * Changes one column's declared type and NULL constraint in an SQLite table by rebuilding the
 * whole table. A small tokenizer splits DDL into words, quoted names, parenthesised groups and
 * punctuation. RewriteColumnDefinition cuts the column list at top-level commas and has
 * redefineColumn rewrite the single matching column. Inside a Transaction, RebuildTableColumn
 * first collects the old definition, the table's own indexes and triggers, the views and triggers
 * that depend on it, and its AUTOINCREMENT counter. It then creates a scratch copy, copies the
 * rows, drops the dependants and the old table, renames the copy, and re-creates everything it
 * saved before committing. It returns false on any DbError, before the commit is reached.
 */
#include "table_rebuild.h"

#include "connection.h"
#include "transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace quorlin {

namespace {

// A just-good-enough reader of SQLite DDL: enough to find the column definitions of a CREATE TABLE and
// the clauses inside one, never to understand expressions (a parenthesised group is one token).
enum class TokenKind { Word, Quoted, Group, Punct };

// Offsets into the tokenized string; begin and end bound a half-open range.
struct Token
{
    TokenKind kind;
    qsizetype begin;
    qsizetype end; // one past the last character
};

bool isWordChar(QChar c)
{
    // '.' is included so that a qualified name such as main.t stays one word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.';
}

bool isQuote(QChar c)
{
    // '[' opens a bracketed name that closes with ']'.
    return c == u'\'' || c == u'"' || c == u'`' || c == u'[';
}

// Position after the quoted text opening at `i`; a doubled closing quote stays inside.
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    // Example: in 'it''s' the doubled quote is skipped and the token ends after the last quote.
    // Brackets have no doubling, so the first ']' closes one. An unclosed quote runs to the end of
    // the string.
    const QChar close = s[i] == u'[' ? u']' : s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != close)
            continue;
        if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

// Position after a comment opening at `i`, or `i` when none opens there.
qsizetype skipComment(const QString &s, qsizetype i)
{
    // A line comment ends after its newline. An unclosed block comment swallows the rest of the
    // text.
    if (s.mid(i, 2) == QLatin1String("--")) {
        const qsizetype eol = s.indexOf(u'\n', i);
        return eol < 0 ? s.size() : eol + 1;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
        return close < 0 ? s.size() : close + 2;
    }
    return i;
}

// Returns the position after the ')' that matches the '(' at `i`, or the end of the string when
// none matches. Quoted text and comments are skipped, so parentheses inside them do not count.
// Example: "(a, '(', (b))" moves depth 1, 2, 1, 0 and returns after the last ')'.
qsizetype skipGroup(const QString &s, qsizetype i)
{
    int depth = 0;
    qsizetype j = i;
    while (j < s.size()) {
        const qsizetype afterComment = skipComment(s, j);
        if (afterComment != j) {
            j = afterComment;
            continue;
        }
        const QChar c = s[j];
        if (isQuote(c)) {
            j = skipQuoted(s, j);
            continue;
        }
        ++j;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return j;
    }
    return s.size();
}

// Whitespace and comments produce no token. Any character that is not a quote, '(' or word
// character becomes a one-character Punct, which covers ',' and stray ')'.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype afterComment = skipComment(s, i);
        if (afterComment != i) {
            i = afterComment;
            continue;
        }
        qsizetype end = i + 1;
        TokenKind kind = TokenKind::Punct;
        if (isQuote(c)) {
            kind = TokenKind::Quoted;
            end = skipQuoted(s, i);
        } else if (c == u'(') {
            kind = TokenKind::Group;
            end = skipGroup(s, i);
        } else if (isWordChar(c)) {
            kind = TokenKind::Word;
            while (end < s.size() && isWordChar(s[end]))
                ++end;
        }
        tokens.push_back({kind, i, end});
        i = end;
    }
    return tokens;
}

QString upperWord(const QString &s, const Token &t)
{
    // Non-word tokens give empty text, so a quoted name such as "NOT" never matches a keyword.
    return t.kind == TokenKind::Word ? s.mid(t.begin, t.end - t.begin).toUpper() : QString();
}

// The name a token stands for: a bare word as written, a quoted one without its quotes.
QString identifierOf(const QString &s, const Token &t)
{
    // Example: [Order Qty] gives Order Qty, and "a""b" gives a"b. A token shorter than two
    // characters is returned as written.
    const QString text = s.mid(t.begin, t.end - t.begin);
    if (t.kind != TokenKind::Quoted || text.size() < 2)
        return text;
    const QChar close = text.back();
    QString inner = text.mid(1, text.size() - 2);
    if (close != u']')
        inner.replace(QString(2, close), QString(close));
    return inner;
}

bool isSign(const QString &s, const Token &t)
{
    // This lets DEFAULT -1 consume both the sign and the number.
    return t.kind == TokenKind::Punct && (s[t.begin] == u'-' || s[t.begin] == u'+');
}

// One column definition of `body` (tokens `t`, text from `begin` to `end`) with its declared type
// replaced and its NULL / NOT NULL clauses taken out (a CONSTRAINT name and ON CONFLICT clause with them).
QString redefineColumn(const QString &body, const std::vector<Token> &t, qsizetype begin, const QString &type,
                       bool notNull)
{
    // These words start the constraint part of a column definition. Every token between the name
    // and the first of them is the old type, which gets replaced.
    static const QSet<QString> constraintWords = {
        QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("NOT"),
        QStringLiteral("NULL"),       QStringLiteral("UNIQUE"),  QStringLiteral("CHECK"),
        QStringLiteral("DEFAULT"),    QStringLiteral("COLLATE"), QStringLiteral("REFERENCES"),
        QStringLiteral("GENERATED"),  QStringLiteral("AS")};
    const qsizetype n = qsizetype(t.size());
    // Scanning starts at 1 because t[0] is the column name.
    qsizetype k = 1;
    while (k < n && !constraintWords.contains(upperWord(body, t[k])))
        ++k;

    // The original text is kept up to the end of the name. Example: " Qty INTEGER NOT NULL DEFAULT
    // 0" with type REAL and notNull false becomes " Qty REAL DEFAULT 0".
    QString out = body.mid(begin, t[0].end - begin) + u' ' + type;
    if (k < n) {
        std::vector<std::pair<qsizetype, qsizetype>> dropped; // token index ranges, inclusive
        qsizetype named = -1;
        for (qsizetype j = k; j < n;) {
            const QString w = upperWord(body, t[j]);
            // A CONSTRAINT name is held back. It is dropped with the clause after it when that
            // clause is NULL or NOT NULL, and kept otherwise.
            if (w == QLatin1String("CONSTRAINT")) {
                named = j;
                j += 2;
                continue;
            }
            const qsizetype first = named >= 0 ? named : j;
            named = -1;
            qsizetype last = -1;
            if (w == QLatin1String("NOT") && j + 1 < n && upperWord(body, t[j + 1]) == QLatin1String("NULL"))
                last = j + 1;
            else if (w == QLatin1String("NULL"))
                last = j;
            if (last >= 0) {
                // ON CONFLICT takes one more word, such as ABORT, capped at the last token.
                if (last + 2 < n && upperWord(body, t[last + 1]) == QLatin1String("ON") &&
                    upperWord(body, t[last + 2]) == QLatin1String("CONFLICT"))
                    last = std::min(last + 3, n - 1);
                dropped.emplace_back(first, last);
                j = last + 1;
                continue;
            }
            if (w == QLatin1String("DEFAULT")) {
                // The value may be NULL, which is no clause of its own; a signed number is two tokens.
                ++j;
                if (j < n && isSign(body, t[j]))
                    ++j;
                ++j;
                continue;
            }
            // The collation name is skipped so that it is never examined as a clause word.
            if (w == QLatin1String("COLLATE")) {
                j += 2;
                continue;
            }
            ++j;
        }
        // The original text between dropped ranges is spliced back, so the kept clauses keep their
        // spelling and spacing.
        QString kept;
        qsizetype pos = t[k].begin;
        for (const auto &[first, last] : dropped) {
            kept += body.mid(pos, t[first].begin - pos);
            pos = t[last].end;
        }
        if (pos < t[n - 1].end)
            kept += body.mid(pos, t[n - 1].end - pos);
        kept = kept.trimmed();
        if (!kept.isEmpty())
            out += u' ' + kept;
    }
    // A single NOT NULL goes at the end, standing in for any that were removed.
    if (notNull)
        out += QStringLiteral(" NOT NULL");
    return out;
}

// One row of sqlite_master: its kind, its name, and the SQL that re-creates it.
struct SchemaObject
{
    QString type;
    QString name;
    QString sql;
};

std::optional<SchemaObject> tableDefinition(Connection &c, const QString &table)
{
    // Both sides are lowered, so the name matches regardless of case. The name is returned as it
    // is stored.
    QSqlQuery q = c.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                        "AND lower(name) = lower(?)"),
                         {table});
    if (!q.next())
        return std::nullopt;
    return SchemaObject{QStringLiteral("table"), q.value(0).toString(), q.value(1).toString()};
}

// Example: when new_Stock is taken, new_Stock2, new_Stock3 and so on are tried. Every kind of
// object is checked because tables, indexes, views and triggers share one namespace.
QString unusedTableName(Connection &c, const QString &base)
{
    QString name = base;
    for (int n = 2;
         !c.isEmpty(QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)"), {name}); ++n)
        name = base + QString::number(n);
    return name;
}

// Indexes and triggers of the table itself: dropped with it, so they are made again afterwards.
std::vector<SchemaObject> ownObjects(Connection &c, const QString &table)
{
    std::vector<SchemaObject> objects;
    // sql IS NOT NULL leaves out the automatic indexes behind UNIQUE and PRIMARY KEY, which the
    // new CREATE TABLE makes itself. Ordering by rowid keeps the creation order.
    QSqlQuery q = c.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                        "AND type IN ('index', 'trigger') AND lower(tbl_name) = lower(?) "
                                        "ORDER BY rowid"),
                         {table});
    while (q.next())
        objects.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return objects;
}

bool mentions(const QString &sql, const QSet<QString> &names)
{
    for (const QString &name : names) {
        // Matches a whole word, ignoring case. Example: Stock matches in "FROM Stock s" and in
        // "Stock", but not in "StockLog".
        const QRegularExpression word(
            QStringLiteral("(?<![A-Za-z0-9_$])%1(?![A-Za-z0-9_$])").arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption);
        if (word.match(sql).hasMatch())
            return true;
    }
    return false;
}

// Views and triggers of other tables that name the table, directly or through such a view. SQLite
// refuses the rename of the rebuilt table while any of them points at a table that is gone, so they
// are dropped before and made again after. A false match only costs a needless re-creation.
std::vector<SchemaObject> dependantObjects(Connection &c, const QString &table)
{
    std::vector<SchemaObject> all;
    std::vector<QString> tableOf;
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                              "AND type IN ('view', 'trigger') ORDER BY rowid"));
    while (q.next()) {
        all.push_back({q.value(0).toString(), q.value(1).toString(), q.value(3).toString()});
        tableOf.push_back(q.value(2).toString());
    }
    // The query is released before any further statements run on the connection.
    q.finish();

    QSet<QString> names{table};
    std::vector<bool> taken(all.size(), false);
    // Passes repeat until one adds nothing. A view over the table adds its own name, so views and
    // triggers that read through it are taken on a later pass. The table's own triggers are left
    // to ownObjects.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool own = all[i].type == QLatin1String("trigger") &&
                             tableOf[i].compare(table, Qt::CaseInsensitive) == 0;
            if (taken[i] || own || !mentions(all[i].sql, names))
                continue;
            taken[i] = true;
            grew = true;
            if (all[i].type == QLatin1String("view"))
                names.insert(all[i].name);
        }
    }
    // Kept in rowid order so they are re-created in their original order.
    std::vector<SchemaObject> dependants;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (taken[i])
            dependants.push_back(all[i]);
    return dependants;
}

std::optional<qint64> autoIncrementCounter(Connection &c, const QString &table)
{
    // sqlite_sequence exists only after some AUTOINCREMENT table has been created, and querying it
    // before then would fail.
    if (c.isEmpty(QStringLiteral(
            "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")))
        return std::nullopt;
    const QVariant seq = c.scalar(
        QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE lower(name) = lower(?)"), {table});
    // No row means the table has no counter to keep.
    if (!seq.isValid())
        return std::nullopt;
    return seq.toLongLong();
}

// The copy sets the counter to the highest key still present; keys of deleted rows above it must stay used.
void restoreAutoIncrementCounter(Connection &c, const QString &table, qint64 seq)
{
    // The counter is only ever raised (seq < ?). Example: an old counter of 50 with a highest
    // copied key of 40 leaves the copy at 40, and this update sets it to 50.
    c.exec(QStringLiteral("UPDATE main.sqlite_sequence SET seq = ? WHERE lower(name) = lower(?) AND seq < ?"),
           {seq, table, seq});
    // When the copy left no counter row, for instance because it copied no rows, one is inserted.
    if (c.isEmpty(QStringLiteral("SELECT 1 FROM main.sqlite_sequence WHERE lower(name) = lower(?)"), {table}))
        c.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"), {table, seq});
}

QStringList storedColumns(Connection &c, const QString &table)
{
    QStringList columns;
    // The stored names are quoted and joined, so one column list fits both the old table and the
    // copy.
    QSqlQuery q = c.exec(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        columns << quotedName(q.value(0).toString());
    return columns;
}

} // namespace

QString quotedName(const QString &identifier)
{
    return u'"' + checkedName(identifier) + u'"';
}

std::optional<QString> RewriteColumnDefinition(const QString &createSql, const QString &newName,
                                               const QString &column, const QString &type, bool notNull)
{
    const std::vector<Token> head = tokenize(createSql);
    // The text must start with CREATE TABLE and have at least a name and a column group. CREATE
    // TEMP TABLE, for example, is refused.
    if (head.size() < 4 || upperWord(createSql, head[0]) != QLatin1String("CREATE") ||
        upperWord(createSql, head[1]) != QLatin1String("TABLE"))
        return std::nullopt;
    // The first group after CREATE TABLE holds the column definitions.
    const auto group =
        std::find_if(head.begin() + 2, head.end(), [](const Token &t) { return t.kind == TokenKind::Group; });
    // A group cut off by the end of the text does not end in ')', and is refused.
    if (group == head.end() || createSql[group->end - 1] != u')')
        return std::nullopt;
    // CREATE TABLE … AS SELECT has no column list to rewrite.
    for (auto it = head.begin() + 2; it != group; ++it)
        if (upperWord(createSql, *it) == QLatin1String("AS"))
            return std::nullopt;

    const QString body = createSql.mid(group->begin + 1, group->end - group->begin - 2);
    const std::vector<Token> tokens = tokenize(body);
    static const QSet<QString> tableConstraintWords = {QStringLiteral("CONSTRAINT"),
                                                       QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                                       QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    QStringList definitions;
    int matches = 0;
    qsizetype segmentBegin = 0;
    std::vector<Token> segment;
    // An empty segment, such as from ",," or a trailing comma, fails the rewrite. Table
    // constraints are copied unchanged. Column names are compared without quotes and ignoring
    // case.
    const auto finishSegment = [&](qsizetype segmentEnd) {
        if (segment.empty())
            return false;
        const bool isColumn = !tableConstraintWords.contains(upperWord(body, segment.front()));
        if (isColumn && identifierOf(body, segment.front()).compare(column, Qt::CaseInsensitive) == 0) {
            ++matches;
            definitions << redefineColumn(body, segment, segmentBegin, type, notNull);
        } else {
            definitions << body.mid(segmentBegin, segmentEnd - segmentBegin);
        }
        segment.clear();
        return true;
    };
    for (const Token &t : tokens) {
        // Commas inside parentheses are hidden in Group tokens, so only top-level commas split
        // definitions.
        if (t.kind == TokenKind::Punct && body[t.begin] == u',') {
            if (!finishSegment(t.begin))
                return std::nullopt;
            segmentBegin = t.end;
        } else {
            segment.push_back(t);
        }
    }
    // Exactly one column must match; zero or two matches refuse the rewrite.
    if (!finishSegment(body.size()) || matches != 1)
        return std::nullopt;
    // newName replaces everything between TABLE and the group, including IF NOT EXISTS. Any text
    // after the group, such as WITHOUT ROWID, is appended as written.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(newName, definitions.join(u',')) +
           createSql.mid(group->end);
}

bool RebuildTableColumn(Connection &connection, const QString &table, const QString &column,
                        const QString &type, bool notNull)
{
    Connection &c = connection;
    try {
        // Names are checked first, so a bad name ends in the catch below before any change is
        // made.
        checkedName(table);
        checkedName(column);
        Transaction guard(c);
        const std::optional<SchemaObject> old = tableDefinition(c, table);
        // Returning here leaves the transaction uncommitted.
        if (!old)
            return false;
        const QString name = old->name;
        const QString scratch = unusedTableName(c, QStringLiteral("new_") + name);
        const std::optional<QString> create =
            RewriteColumnDefinition(old->sql, quotedName(scratch), column, type, notNull);
        if (!create)
            return false;
        // Read before any change. The copy has the same columns under the same names, so this one
        // list serves both sides of the copy.
        const QString columns = storedColumns(c, name).join(u',');
        const std::vector<SchemaObject> own = ownObjects(c, name);
        const std::vector<SchemaObject> dependants = dependantObjects(c, name);
        // Everything the rebuild needs is gathered before the first change to the schema.
        const std::optional<qint64> counter = autoIncrementCounter(c, name);

        c.exec(*create);
        c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                   .arg(quotedName(scratch), columns, quotedName(name)));
        // Dependants are dropped in reverse creation order, so a later view goes before any
        // earlier view it reads.
        for (auto it = dependants.rbegin(); it != dependants.rend(); ++it)
            c.exec(QStringLiteral("DROP %1 IF EXISTS %2").arg(it->type.toUpper(), quotedName(it->name)));
        c.exec(QStringLiteral("DROP TABLE %1").arg(quotedName(name)));
        // The rename must follow the drop because the two names would collide, and it succeeds
        // only once the dependants are gone.
        c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(scratch), quotedName(name)));
        // The saved SQL names the original table, which the renamed copy now is.
        for (const SchemaObject &o : own)
            c.exec(o.sql);
        for (const SchemaObject &o : dependants)
            c.exec(o.sql);
        // The counter is restored after the copy, because the copy has already set it.
        if (counter)
            restoreAutoIncrementCounter(c, name, *counter);
        // The commit is reached only when every step has succeeded.
        guard.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace quorlin
