#pragma once
// The diagram markup ("timing.diagram" documents, files ".tdml" and
// ".tdm"): the active diagram written as XML and read back from it.
//
// The writer appends the sections of the diagram to the element list in a
// fixed order; the reader finds each section by name under the root, so a
// file of another writer may order them as it likes.  The readers run in
// the order in which objects name each other: sources before the rows that
// take their names, rows before the buses that group them.
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/xmldoc.h"
#include "options/colors.h"

class TAttachable;
class TSignalObj;
class TSignal;
class TClock;
class TBus;
class TPropList;
class TExpr;
class TParm;
class TParmData;
class TSmartEvent;
class TSample;
class TFontObject;
namespace rtf {
struct TRichText;
}

struct TSource {
  std::string name;
  std::string direction;
};

class TTDMLList : public TXMLList {
 public:
  TTDMLList();
  ~TTDMLList() override;

  // Called before the content of a well-formed text is read.
  void (*beforeContent)() = nullptr;

 protected:
  void CreateElementList() override;
  bool ParseElementList() override;
  void SaveElement(const TElement* e, std::ostream& os, int depth) override;

 private:
  // The writer and the reader are plain classes of their own (tdml.cpp).
  friend class TTdmlWriter;
};

// Writes the active diagram as markup.  False when the stream failed.
bool IF_To_TDML(std::ostream& os);

// Reads the markup file into the active diagram, which the caller has
// emptied.  False, with the reason (file, line and column) in error, when
// the file is not a readable diagram markup; the diagram then holds what
// was read and is for the caller to throw away.
bool TDML_To_IF(const char* path, std::string& error);
// The same over text in memory; name stands for the file in messages.
// emptyDiagram, when given, is called once the text is found to be
// well-formed XML, before anything is read into the diagram: a text that is
// no XML then leaves the diagram as it was, without its emptying.
bool TDML_TextToIF(const std::string& text, const char* name, std::string& error, void (*emptyDiagram)() = nullptr);

// What the active diagram holds that the markup has no place for, one
// entry each ("2 correlation groups", "1 image view"); empty when a save
// as markup keeps all of it but the settings and the fonts and colours of
// rich texts, which it never keeps.
std::vector<std::string> TdmlUnkeptItems();

// True for the file names the markup is read and written for (".tdml",
// ".tdm", in any case).
bool IsTdmlFileName(const char* path);

// Six upper-case hexadecimal digits, red first.
const char* ColorrefToHexString(char* buffer, COLORREF color);
COLORREF HexStringToColorref(const char* text);

// The unit texts of the root ("1e-9 s"); empty above the mega-second.
const char* TdmlUnitText(int unit);

// "first", "last", "max.uncertainty", "min.uncertainty" as rules 1 to 4;
// 0 for any other text.
int TdmlStringToDelayRule(const char* text);
const char* TdmlDelayRuleString(int rule);

// The document type line of the markup.
extern const char* const kTdmlDocType;
