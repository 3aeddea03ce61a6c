#pragma once

#include <QString>

// The text of a PDF file as pdftotext reads it, laid out as on the page, in UTF-8; ligatures
// ("ﬁ") read back as their letters. Empty when the file cannot be read.
QString PdfText(const QString& file);
