// rtf_reader.h - reads the rich text of the info dialog's language files.
//
// The files are written by us, so only the part of RTF they use is read:
// groups, the font and colour tables (colours are used, fonts skipped),
// paragraphs (\par, \pard, \line, \tab, \tx, \qc, \ql, \qr, \qj, \li, \fi,
// \sb, \sa; a hanging indent has its tab stop at the left indent), character formats (\plain, \b, \i, \ul, \ulnone, \fs, \cf), escapes
// (\\, \{, \}, \'hh in code page 1252, \uN with \ucN, \~, \bullet, \emdash,
// \endash, quotes) and ignorable destinations ({\* ...}, \info,
// \stylesheet, \pict, headers and footers), which are skipped. Other control
// words are ignored. Text that does not start with "{\rtf" is shown as it
// stands.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace fe {

// Fills `document` with the text. Returns false when `text` is not RTF
// (the document then holds it as plain text).
bool ReadRtf(const QByteArray& text, QTextDocument& document);

}  // namespace fe
