/*
 * Runs the external pdftotext program to get a PDF's text layer, then matches expected text
 * against it loosely and picks out CJK radical and stroke characters.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quorlin::test {

bool CanReadPdfText()
{
    // Only looks the program up on PATH and never runs it.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString PdfText(const QString &pdf, bool layout)
{
    // The trailing "-" sends the text to standard output, and -layout is prepended so it comes
    // before the other options and the file name.
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    if (layout)
        arguments.prepend(QStringLiteral("-layout"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // A run that cannot start or takes over a minute gives an empty string, the same as an empty
    // text layer.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool ContainsPdfText(const QString &extracted, const QString &expected)
{
    QString pattern;
    // Both sides are normalised to NFKC, so full-width punctuation compares as ASCII, and each
    // blank becomes \s*, so "a b" matches "ab" as well as "a   b".
    for (const QChar ch : expected.normalized(QString::NormalizationForm_KC)) {
        if (ch == QLatin1Char(' '))
            pattern += QStringLiteral("\\s*");
        else
            pattern += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(pattern).match(extracted.normalized(QString::NormalizationForm_KC)).hasMatch();
}

QString RadicalsIn(const QString &text)
{
    QString found;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // These ranges are the CJK Radicals Supplement and Kangxi Radicals blocks, then the CJK
        // Strokes block.
        if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x31C0 && c <= 0x31EF))
            found += ch;
    }
    return found;
}

} // namespace quorlin::test
