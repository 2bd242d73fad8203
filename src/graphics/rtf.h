#pragma once
// The rich-text subset of labels, comments and text objects, as RTF: a
// reader into runs of one character format, a writer back to RTF, and the
// plain-text conversions both ways.  Shared by the labels, the rich-text
// editors and the file code.
//
// Character formats: bold, italic, underline, raised and lowered text, a
// font from the font table, a colour from the colour table and a size.
// Paragraph breaks are '\n' in the text of a run.  Text is 8-bit in the
// model; the reader gives UTF-8 (escapes \'hh are Windows-1252, raw bytes
// that are not UTF-8 likewise), the writer escapes everything outside
// printable ASCII (\uN? for characters, \'hh for bytes that are not UTF-8),
// so the RTF it writes is plain 7-bit text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"

namespace rtf {

struct TCharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int script = 0;  // 0 normal, 1 raised (superscript), -1 lowered (subscript)
  int font = 0;    // index into TRichText::fonts
  int color = 0;   // index into TRichText::colors; 0 is the automatic (text) colour
  int size = 0;    // half-points; 0: not given
  bool operator==(const TCharFormat&) const = default;
};

struct TRun {
  TCharFormat format;
  std::string text;  // UTF-8; '\n' is a paragraph break, '\t' a tab
};

struct TRichText {
  std::vector<std::string> fonts;  // face names; a run's font indexes this
  // Colour table; entry 0 is always the automatic colour (its value unused).
  std::vector<COLORREF> colors{0};
  std::vector<TRun> runs;  // adjacent runs differ in format

  // The text of every run, in order.
  std::string PlainText() const;
  // Appends text in a format, joining it to the last run when the formats
  // are equal.
  void Append(const TCharFormat& format, std::string_view text);
  // The index of a face in the font table, added when missing.
  int FontIndex(std::string_view face);
  // The index of a colour in the colour table (1 or more), added when missing.
  int ColorIndex(COLORREF color);
};

// True when the text starts (after blanks and line ends) with "{\rtf".
bool IsRtf(std::string_view text);

// Reads RTF into runs.  Destinations the subset does not use (stylesheets,
// document information, pictures, \* groups) are skipped; unknown control
// words are ignored.  False, with a message, when the text is not RTF or its
// groups do not balance; the runs read up to that point are kept.
bool Read(std::string_view rtf, TRichText& out, std::string* error = nullptr);

// Writes runs as RTF: a font table (Arial when empty), a colour table when a
// run uses a colour, then the runs with the control words that change the
// format between them.
std::string Write(const TRichText& text);

// Plain text to RTF in a font (face and size from the logical font at 96
// pixels per inch; Arial 10 points when null).
std::string TextToRtf(std::string_view plain, const LOGFONT* font = nullptr);

// RTF to plain text with '\n' between paragraphs and no final line end.  A
// text that is not RTF comes back unchanged.
std::string RtfToText(std::string_view rtf);

// The characters of a run of RTF text as it is drawn: the escapes \\, \{,
// \}, \~, \_, \-, \'hh and \uN (with its fallback character) decoded, bytes that are not
// UTF-8 taken as Windows-1252, the result in UTF-8.
// uc is the number of fallback characters that follow a \uN character.
std::string DecodeText(std::string_view raw, int uc = 1);

// True for the destinations the labels never show (colour table, style
// sheet, document information, pictures, generator and the like); their text
// is skipped.
bool IsHiddenDestination(std::string_view word);

// Windows-1252 byte to UTF-8.
void AppendCp1252(std::string& out, unsigned char byte);
// A code point to UTF-8 (invalid ones become U+FFFD).
void AppendUtf8(std::string& out, unsigned codePoint);

}  // namespace rtf
