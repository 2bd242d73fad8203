#pragma once
// A small XML document model for the diagram markup: the document is one
// flat list of elements in document order (a start element, its content,
// the matching end element; character data between tags is a text
// element).  Writing makes indented XML text from the list; reading runs
// expat over a file and turns its callbacks into the same list.
//
// Elements hold their names, attribute values and texts unescaped; the
// writer escapes every character XML requires when it writes them, so a
// text read from a file and written again stays well-formed.
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TSGMLAttribute {
  std::string name;
  std::string value;
  TSGMLAttribute(const char* n, const char* v) : name(n ? n : ""), value(v ? v : "") {}
  // Writes ` name="value"` with the value escaped; an empty value writes
  // nothing (it reads back as absent).
  void Save(std::ostream& os) const;
  // The same appended to out.
  void AppendTo(std::string& out) const;
};

class TAttributeList {
 public:
  void Psh(const char* name, const char* value) { attributes.emplace_back(name, value); }
  void Psh(const char* name, const std::string& value) { attributes.emplace_back(name, value.c_str()); }
  // The value truncated toward zero, in decimal.
  void Psh(const char* name, double value);
  // The value of the first attribute of that name whose value is not
  // empty; null when there is none.
  const char* GetAttribute(const char* name) const;
  // The default when absent; otherwise true unless the value is "0".
  bool GetBool(const char* name, bool byDefault) const;
  bool Empty() const { return attributes.empty(); }

  std::vector<TSGMLAttribute> attributes;
};

// A cut that keeps a UTF-8 sequence whole.
std::string CutText(const char* text, std::size_t limit);
// The same into out.
void AssignCutText(std::string& out, const char* text, std::size_t limit);

class TElement : public TAttributeList {
 public:
  enum ElemTypes { kStart = 0, kEnd = 1, kText = 2 };
  static constexpr std::size_t kMaxText = 10000;

  // Name and text are cut to kMaxText bytes; the attributes are moved in
  // (the given list ends empty); an identifier becomes a first attribute
  // "ID".
  TElement(const char* name, TAttributeList* attrs, ElemTypes type, const char* text = nullptr,
           const char* id = nullptr, bool inlineSection = false);
  // Makes the element anew as the constructor does, in the room its
  // strings already have.
  void Set(const char* name, TAttributeList* attrs, ElemTypes type, const char* text = nullptr,
           const char* id = nullptr, bool inlineSection = false);

  // The start tag with the attributes, or the end tag, appended to out.
  void AppendTag(std::string& out) const;

  // Whether the element's name is the literal: the length is known, so
  // most names differ without comparing a character.
  template <std::size_t N>
  bool Is(const char (&literal)[N]) const {
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
  }

  std::string name;
  std::string text;
  ElemTypes type;
  bool inlineSection;
  // Where the element stood in the file read (1-based; 0 for elements
  // made by a writer).
  long line = 0;
  long column = 0;
  // Text that the file wrote (partly) as character references: never
  // layout, even when it is blanks alone.
  bool referenced = false;
};

// The first element of that name (any type) in a list of elements in
// document order, or the list's size.
std::size_t FirstNamed(const std::vector<TElement*>& elements, const char* name);
// For every start element of the list the end element that closes it (the
// list's size when the list ends first); nothing to read for the others.
void MatchSectionEnds(const std::vector<TElement*>& elements, std::vector<std::size_t>& ends);

// The elements of a list and the blocks they live in, in a class without
// virtual functions: a read makes thousands of elements, and in the
// sanitizer build each use of a member of a class with virtual functions
// checks the object's type.
class TXMLElements {
 protected:
  TXMLElements() = default;
  ~TXMLElements() = default;
  TXMLElements(const TXMLElements&) = delete;
  TXMLElements& operator=(const TXMLElements&) = delete;

  // A new element at the end of the list.
  TElement* Add(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text = nullptr,
                const char* id = nullptr, bool inlineSection = false);
  // Empties the list.  With keepRoom the blocks, their elements' texts and
  // attributes freed, go to the next list that adds elements (one at a
  // time); otherwise they are freed.
  void ClearElements(bool keepRoom = false);

  std::vector<TElement*> elements;

 private:
  // The list's elements live in blocks that go with Clear: a file read is
  // thousands of elements, and an allocation for each cost more than
  // reading them.  An element that leaves the list stays in its block.
  // Elements of blocks taken from an earlier list are made anew in place.
  std::vector<std::vector<TElement>> blocks;
  std::size_t used = 0;
  friend struct TXMLParser;
};

class TXMLList : protected TXMLElements {
 public:
  using Cursor = std::size_t;  // an index into the list; Size() is the end

  TXMLList() = default;
  virtual ~TXMLList();
  TXMLList(const TXMLList&) = delete;
  TXMLList& operator=(const TXMLList&) = delete;

  TElement* Psh(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text = nullptr,
                const char* id = nullptr, bool inlineSection = false);
  // A start element, a text element and the end element.
  void PshText(const char* name, TAttributeList* attrs, const std::string& text);
  // A start element directly followed by its end element.
  void PshEmpty(const char* name, TAttributeList* attrs);

  std::size_t Size() const { return elements.size(); }
  TElement* At(Cursor c) const { return c < elements.size() ? elements[c] : nullptr; }

  // Whether the element's name is the first length bytes of name.
  static bool Named(const TElement* e, const char* name, std::size_t length);
  // The first element of that name (any type), or the end.
  Cursor FindFirst(const char* name) const;
  // One element forward, then on to a start or text element of that name
  // (true), or to an element named stopName or the end (false).
  bool FindNext(Cursor& c, const char* name, const char* stopName) const;
  // The end element that closes the start element at c (the end when the
  // list ends first).
  Cursor SectionEnd(Cursor c) const;
  // Removes the section that begins at c (a start element up to its end
  // element; any other element alone).  Without an end element the rest of
  // the list goes.
  void YankSection(Cursor c);
  void Clear();

  // Writes the document type text and the elements CreateElementList
  // makes, each as it is made (they are not kept).  False when the stream
  // failed.
  bool WriteFile(std::ostream& os);
  bool WriteFile(const char* path);

  // Parses the file into the list, merges its character data and calls
  // ParseElementList.  False, with ErrorText() saying where and why, when
  // the file cannot be opened or is not well-formed XML; then
  // ParseElementList is not called.  False too when ParseElementList is.
  bool ReadFile(const char* path);
  // The same over text in memory; name stands for the file in messages.
  bool ReadText(const std::string& text, const char* name);

  // Merges runs of character data into one text element and drops text
  // elements that hold only blanks.
  void CollectTokens();

  // "file:line:column: what"; empty after a good read.
  const std::string& ErrorText() const { return errorText; }
  // Records a fault of the document's content at the element (or at the
  // end of the file when null).
  bool Fail(const TElement* at, const std::string& what);

  std::string fileName;
  std::string docType;

 protected:
  virtual void CreateElementList() = 0;
  virtual bool ParseElementList() = 0;
  virtual void SaveElement(const TElement* e, std::ostream& os, int level);

  // The stream WriteFile writes to once the first element went out (null
  // before and outside WriteFile), and the depth of the element to be
  // written next.
  std::ostream* StreamOut() const { return streaming.first ? nullptr : streaming.out; }
  int StreamLevel() const { return streaming.level; }

  using TXMLElements::elements;
  std::string errorText;
  // The text of the element SaveElement writes, its room kept.
  std::string elementText;

 private:
  // The end element of each start element, found in one pass when first
  // asked for; emptied whenever elements leave or move.
  mutable std::vector<Cursor> sectionEnds;

  bool Parse(const std::string& text);
  // What writing keeps from element to element, in a plain struct: Psh
  // runs for every element, and in the sanitizer build each use of a
  // member of this class, which has virtual functions, checks its type.
  struct TStreaming {
    TElement::ElemTypes lastType = TElement::kStart;
    bool inlineState = false;
    // The stream WriteFile writes to while the elements are made.
    std::ostream* out = nullptr;
    int level = 0;
    bool first = true;
    std::unique_ptr<TElement> last;
  };
  TStreaming streaming;
  friend struct TXMLParser;
};

// The text with every character XML requires in text and attributes
// replaced by a reference.  ";", "%" and "|" become numeric references so
// that any XML reader gets them back; bytes that are no UTF-8 are taken as
// Latin-1 characters, control characters XML cannot hold as U+FFFD.
std::string MakeSGMLString(const char* text);
inline std::string MakeSGMLString(const std::string& text) { return MakeSGMLString(text.c_str()); }
// Writes MakeSGMLString of the text (a text of blanks alone as references
// to them, which readers do not take for layout).
void WriteEscaped(std::ostream& os, const std::string& text);
// The same appended to out.
void AppendEscaped(std::string& out, std::string_view text);

// Structural identifiers of the markup ("X1", "X2", ...); reset after every
// read and write together with gIdHash.
extern int gXCounter;
std::string NextXId();
void ResetMarkupIds();
