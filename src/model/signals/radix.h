#pragma once
// Radixes of vector values: the built-in radixes, the diagram's
// user-defined radixes (value tables with translations) and the conversions
// of extended-state texts between them.
//
// The value of a vector row at an event is its extended-state text, written
// in the row's radix.  The conversions go through raw binary text: most
// significant bit first, made of 0 and 1 and the unknown and high-impedance
// letters x, X, z, Z (the binary predicate also admits the weak levels H and
// L).  A value may carry its own radix as a prefix ("'b", "'d", "'h", "'s",
// "'a", "'r"), which overrides the row's radix for that value; real values
// typed in the bus dialog begin with "'real:", and values shown through a
// user-defined radix with "'" + radix name + ":".  A value beginning with "@"
// names a test-bench file handle and is never converted.
//
// Every conversion writes into a TMyString, which grows as needed: widths up
// to 20000 bits (and beyond) convert without any fixed buffer, and decimal
// texts of values wider than 64 bits are exact.  Each output is emptied
// before it is written; "writes nothing" below means it ends empty.
#include <iosfwd>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"

class TFileParse;

// ---------------------------------------------------------------------------
// Radix names and types

enum TRadixType : int {
  RADIX_BIN = 0,
  RADIX_DEC = 1,
  RADIX_SIGNED = 2,
  RADIX_HEX = 3,
  RADIX_REAL = 4,
  RADIX_ASCII = 5,
  RADIX_VARIES = 6,  // every user-defined radix
  RADIX_UNKNOWN = 7,
};
inline constexpr int kBuiltInRadixCount = 8;
// "bin", "dec", "signed", "hex", "real", "ASCII", "Varies", "unknown".
extern const char* const RADIX_STRING[kBuiltInRadixCount];

// The type of a radix name: its index in RADIX_STRING (exact comparison);
// any other name is user-defined (6) when the diagram has user-defined
// radixes, and otherwise takes the type of the options' "Default Radix".
TRadixType GetRadixType(const char* name);

// ---------------------------------------------------------------------------
// User-defined radixes

// One pair of a user-defined radix: a value written in the radix's default
// radix (without leading zeros, "0" for zero) and the text shown for it.
class TRadixNode {
 public:
  TRadixNode() = default;
  TRadixNode(const char* value, const char* translation) : Value(value), Translation(translation) {}

  TMyString Value;
  TMyString Translation;
};

using TRadixNodeList = DList<TRadixNode*>;
using TRadixNodeIterator = DListIterator<TRadixNode*>;

// A named table of values and translations; its values are written in its
// default radix, one of "hex", "bin" and "dec".
class TUserDefinedRadix {
 public:
  // Default radix "hex", no pairs.
  explicit TUserDefinedRadix(const char* name = "");
  // Deletes the pairs.
  ~TUserDefinedRadix();
  TUserDefinedRadix(const TUserDefinedRadix&) = delete;
  TUserDefinedRadix& operator=(const TUserDefinedRadix&) = delete;

  // Appends a pair at the end of the table.
  TRadixNode* AddNode(const char* value, const char* translation);

  TMyString Name;
  TMyString DefaultRadix;
  TRadixNodeList* Translations;  // owned, never null
};

using TUserDefinedRadixList = DList<TUserDefinedRadix*>;

// The active diagram's user-defined radixes (never null: while no diagram is
// active, a process-wide list that stays empty unless someone fills it).
TUserDefinedRadixList* GetUserDefinedRadixes();
// The first radix of the active diagram with exactly that name, or null.
TUserDefinedRadix* FindUserDefinedRadix(const char* name);
// True for a built-in radix name and for the name of a user-defined radix of
// the active diagram (exact comparison): a new radix may not take it.
bool IsRadixNameExists(const char* name);
// A cursor at the first pair of the named radix, with its default radix
// name in defaultRadix; for a name the diagram does not have, a cursor at
// the end of an empty table, and defaultRadix is left unchanged.
TRadixNodeIterator GetRadixNodeIterator(const char* radixName, TMyString& defaultRadix);

// Whether the text is a well-formed value in the built-in radix of that
// name (exact name): "dec" and "signed" digits only, "hex" 0-9 a-f A-F X Z,
// "bin" 0 1 x z; the empty text passes under these four.  Any other radix
// name: false.
bool IsValidUnderRadix(const TMyString& value, const TMyString& radixName);

// Writes one RADIX record:
//   RADIX<TAB>name<TAB>DEFAULT<TAB>default
//   BINARY_VALUE<TAB>value<TAB>TRANSLATION<TAB>translation   (one per pair)
//   !
void PrintOnRadix(const TUserDefinedRadix* radix, std::ostream& os);
// Writes every radix of the list, in list order.
void PrintOnRadixes(const TUserDefinedRadixList& list, std::ostream& os);

// Reads the RADIX record whose first line is the reader's current line into
// the active diagram's list: a radix of the same name already there is
// replaced (the new one goes to the end).  The record ends at its "!".  A
// record whose "!" is missing ends before the next block line, which stays
// for the block dispatch, with a message naming the line; at the end of the
// input it ends with "EARLY END-OF-FILE".  Parameter libraries and signal
// filter files pass over the record.
bool ReadRadixRecord(TFileParse& reader);

// ---------------------------------------------------------------------------
// Helpers of the stimulus export that the conversions use

// The four-bit text of a hex digit ("0000" to "1111"; "XXXX" for x, "ZZZZ"
// for z); "" for any other character.
const char* HexDigitToBinary(char digit);
// True when the text begins with "@" (a test-bench file handle).
bool IsFileHandle(const char* text);
// The text padded on the left to width characters; the pad is the text's
// first character (its third when the text begins with an apostrophe) when
// that is x, X, z or Z, else 0.  A text at least width long is unchanged.
void LeftZeroPad(int width, const char* text, TMyString& out);

// ---------------------------------------------------------------------------
// Predicates (all false for the empty text, but IsValidForRadix)

// The text behind a two-character prefix "'" + letter, or the text itself.
const char* SkipPrefix(const char* text, char letter);

bool IsXZState(const char* text);
bool IsRawBinary(const char* text);
bool IsBinary(const char* text);
// Binary text whose x and z bits make whole hexadecimal digits.
bool IsConvertibleBinary(const char* text);
bool IsRawDecimal(const char* text);
bool IsDecimal(const char* text);
bool IsRawSignedDecimal(const char* text);
bool IsSignedDecimal(const char* text);
bool IsRawHex(const char* text);
bool IsHex(const char* text);
bool IsRawASCII(const char* text);
bool IsASCII(const char* text);
bool IsUserDefined(const char* text);
// Optional "-", then digits with at most one ".".
bool IsReal(const char* text);
// Digits with at most one "." (no sign).
bool IsValidRealState(const char* text);
// By type: bin, dec, signed, hex, ASCII and user-defined test their form;
// real and unknown accept anything.
bool IsValidForRadix(const char* text, int type);

// ---------------------------------------------------------------------------
// Into binary text

// Four bits per digit, the first digit without its leading zeros.
void HexToBinary(const char* hex, TMyString& out);
// Without leading zeros ("0" for 0); a negative value gives its 32 bits.
void IntegerValueToBinary(int value, TMyString& out);
// The value of the decimal digits (any size), without leading zeros.
void DecimalToBinary(const char* dec, TMyString& out);
// Two's complement of a signed decimal text (any size), at least width bits.
void SignedToBinary(int width, const char* text, TMyString& out);
// Two's complement of the value, at least width bits: a value that needs
// more bits than the width gets as many as it needs.
void SignedValueToBinary(long long value, int width, TMyString& out);
// Negates the first width bits of the text in place (two's complement).
void TwosComplement(TMyString& bits, int width);
// The eight bits of the character, bit 7 first.
void CharTo8BitBinaryString(char c, TMyString& out);
// Eight bits per character (a backslash and two hex digits stand for one
// byte), without leading zeros.
void ASCIIToBinary(const char* text, TMyString& out);
// Padded on the left to the width: 0, x and z extend themselves, 1 extends
// with 0.
void LeftVerilogPad(int width, const char* bin, TMyString& out);
// The code of the voltage between low and high (all zeros to all ones),
// padded to the width; binary text passes as binary; other text is copied.
void VoltageToBinary(int width, double low, double high, const char* text, TMyString& out);
// Replaces a translation by the value of the first pair that has exactly
// that translation; no match leaves the text.
void UserDefinedToExState(TRadixNodeIterator nodes, TMyString& text);
// Padded binary text of a value in a radix; false when the text is not a
// value of that radix (or names a user-defined radix the diagram lacks).
bool ConvertExStateToRaw(int width, const char* text, const char* radixName, int type,
                         TMyString& out);

// ---------------------------------------------------------------------------
// Out of binary text

// Unsigned decimal; false for empty text or a character other than 0 and 1.
bool BinaryToDecimal(const char* bin, TMyString& out);
// Two's-complement decimal (the first bit carries the negative weight).
bool BinaryToSigned(const char* bin, TMyString& out);
// The value; false for a character other than 0 and 1, or for more than
// 64 significant bits (value 0 for the empty text).
bool BinaryToIntegerValue(const char* bin, unsigned long long& value);
// The 8-bit group at positions start to start + 7 (positions before 0 left
// out); false when the group is beyond the text or not binary.
bool Get8BitValueFrom(const char* bin, int start, int& value);
// Characters of 8 bits each, aligned on the right; bytes outside 32 to 127
// as a backslash and two lower-case hex digits.  False (with the text so
// far) at a group that is not binary, or for the empty text.
bool BinaryToASCII(const char* bin, TMyString& out);
// Upper-case hex with X and Z digits; false at a 4-bit group that is none of
// these (out then holds the binary text not yet converted).
bool BinaryToHex(const char* bin, TMyString& out);
const char* PerlBinaryToHex(const char* bin, TMyString& out);
// The voltage of the code as "%f" text (six decimals), or "'b" + bin when
// it holds x or z.
void BinaryToVoltage(int width, double low, double high, const char* bin, TMyString& out);
// The translation of the value in the named user-defined radix, or the
// value in its default radix when no pair has it.
void TranslateUserDefinedBinary(int width, const char* bin, const char* radixName, int type,
                                TMyString& out);
// Raw bits as text in the radix (bin "'b" + padded bits; a user-defined
// radix "'" + name + ":" + translation).  Bits a converter cannot take are
// given as "'b" + bits.
void ConvertRawToExState(int width, const char* raw, const char* radixName, int type,
                         TMyString& out);
// The form of a value that holds x or z in a radix.
void ConvertBinaryXZToExState(const char* bin, TMyString& out, int type);
// "'b" + bin when bin is binary text, else bin.
void PrefixIfNonConvertibleBinary(const char* bin, TMyString& out);
// The text without any apostrophe and any letter b.
void ConvertExStateToBinaryXZ(const char* text, TMyString& out);

// ---------------------------------------------------------------------------
// Composite conversions

// The radix named by the value's own prefix, else radixName.
const char* SetToIndividualRadix(const char* value, const char* radixName);
// The value in the to-radix; the empty text when the value is not a value
// of its radix.  A value whose bits no radix but binary can show comes back
// as "'b" + bits, and one that is no binary text at all unchanged.
TMyString ConvertExStateToRadix(const char* value, const char* fromRadix, const char* toRadix,
                                double low, double high, int width);
// The pair value of a translation, prefixed with "'" and the first letter
// of the radix's default radix.
void ConvertUserDefinedToExState(const char* value, const char* radixName, TMyString& out);
// A value the built-in simulator reports, in the row's radix.
inline void ConvertOstrivanToExState(int width, const char* raw, const char* radixName, int type,
                                     TMyString& out) {
  ConvertRawToExState(width, raw, radixName, type, out);
}
