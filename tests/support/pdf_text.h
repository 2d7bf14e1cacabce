#pragma once

#include <QString>

namespace quorlin::test {

// pdftotext (poppler-utils) is there to read a PDF's text layer.
bool CanReadPdfText();

// The text layer of a PDF as pdftotext reads it (UTF-8, with -layout when `layout`); one form feed ends
// each page.
QString PdfText(const QString &pdf, bool layout = true);

// Whether `extracted` holds `expected`; blanks in `expected` match any run of blanks (cells are laid out
// in columns) and punctuation compares after compatibility normalisation (full-width "：" as ":").
bool ContainsPdfText(const QString &extracted, const QString &expected);

// The CJK radicals and strokes in `text` (⽇ U+2F47 for 日, ⻚ U+2EDA for 页): a text layer that names them
// cannot be searched for the ideographs the page shows.
QString RadicalsIn(const QString &text);

} // namespace quorlin::test
