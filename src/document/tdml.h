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
  // --- writers -----------------------------------------------------------
  void MakeRootAttributes(TAttributeList& root);
  void MakeTDMLAdminInfo();
  void MakeSources();
  void MakeTDMLConnGroup();
  void MakeSignals();
  void MakeGridAtts(TAttributeList& atts, TSignalObj* row);
  // An attribute of an edge element, its value not copied.  A number
  // (plain) is known to hold nothing to escape.
  struct TEdgeAtt {
    const char* name;
    std::string_view value;
    bool plain = false;
  };
  // A waveform's "e" element, written as PshEmpty would write it but
  // without making its elements: a waveform writes one for every edge.
  void PshEdge(const TEdgeAtt* atts, std::size_t count);
  void MakeWaveform(TSignal* row);
  void MakeWaveform(TClock* clock);
  void MakeWaveform(TBus* bus);
  void MakeClockInfo(TClock* clock);
  void MakeEdgeRel();
  void MakeAnnotation();
  void MakeViewGroup();
  void MakeCCList();
  void MakeAliasList();
  void MakeFontList();
  void MakeUserDefined(const TPropList* props, const std::vector<std::pair<std::string, std::string>>& extra = {});
  // One user.defined entry of a one-line value (line ends left out).
  void PshUserDefinedLine(std::string_view name, std::string_view value);
  void MakeExpression(const char* text, double value, const char* rtfText = nullptr);
  void MakeRelationship(TParm* p);
  // The identifier of a parameter's edge.  On a bus the edge is the one of
  // the first member that changes at that time: the bus waveform names
  // only that one.
  std::string ParmEdgeId(const TSmartEvent& e);
  // The member of a bus edge that is not the first member changing then
  // goes out beside the edge's identifier, which names the first one.
  void PshBusMember(TAttributeList& a, const char* attribute, const TSmartEvent& e);
  // Gives every edge a parameter names its identifier before the
  // waveforms are written, so that their "e" elements carry it.
  void RegisterParmEdges();
  // Time markers: a relationship each in "edge.relationships" and an
  // entry each in the diagram's own "cc.list" with their name, comment and
  // times (tdmlrich.cpp).
  void MakeMarkers();
  void MakeMarkerEntries();
  // Rich text as emphasis content: runs in "highlight", "super" and "sub";
  // a text of several lines as a "code.listing" of "line" elements.
  void MakeEmphs(const rtf::TRichText& text);
  void MakeRich(const char* rtfText, const char* plain);
  // Gives every edge a text object or a marker leans on its identifier
  // before the waveforms are written.
  void RegisterAttachableEdges();
  std::string FontId(TFontObject* font);
  // An element with rich content: its start, the content, its end.
  void PshRich(const char* name, TAttributeList* attrs, const char* rtfText, const char* plain);

  std::vector<TSignalObj*> rowOrder;  // the rows as written, for grid positions
  // The fonts "font.list" writes, in order of first mention.
  std::vector<TFontObject*> fonts;
  // Markers go into one section and texts into another; where a text
  // stands before a marker in the diagram, each carries its place in the
  // list ("list.position"), and the reader puts them back in that order.
  std::unordered_map<const TAttachable*, int> attachablePlaces;
  void PshListPosition(TAttributeList& a, const TAttachable* item);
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
