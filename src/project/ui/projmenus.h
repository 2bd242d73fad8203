#pragma once
// The popup menus of the project tree: one for a file, a member list, a
// port or signal, a component, each with its own entries first and the
// project commands after them.
#include <functional>
#include <string>
#include <vector>

#include "simulator/designtree.h"

class TProjectWindow;

class TProjectContextMenu {
 public:
  struct Entry {
    std::string text;  // empty: a separator
    bool grey = false;
  };
  // Shows the entries and answers the index chosen (negative: none).  Tests
  // install one in place of the real popup.
  using TResponder = std::function<int(const std::vector<Entry>& entries)>;
  static TResponder SetResponder(TResponder responder);

  TProjectContextMenu();
  virtual ~TProjectContextMenu() = default;
  virtual void AddString(const char* text, bool grey);
  virtual void BuildContextMenu(bool watchable, bool grey);
  virtual void HandleSelection(int index, bool watchable);
  virtual int Execute(bool watchable, bool grey);

  const std::vector<Entry>& Entries() const { return fEntries; }

 protected:
  void AddBaseString(const char* text) { fEntries.push_back({text ? text : "", false}); }
  TProjectWindow* Window() const;

 private:
  std::vector<Entry> fEntries;
};

// Derived menus count their own entries, which come first.
class TOwnEntriesMenu : public TProjectContextMenu {
 public:
  void AddString(const char* text, bool grey) override {
    ++fOwn;
    TProjectContextMenu::AddString(text, grey);
  }

 protected:
  int fOwn = 0;
};

class TFileItemContextMenu : public TOwnEntriesMenu {
 public:
  explicit TFileItemContextMenu(TTreeFile* file) : fFile(file) {}
  void BuildContextMenu(bool watchable, bool grey) override;
  void HandleSelection(int index, bool watchable) override;
  // The HDL model file of a diagram: the project's directory, the diagram's
  // name and the language's extension.
  std::string ModelFileOf() const;

 private:
  void MoveToTop();
  TTreeFile* fFile;
  bool fDiagram = false;
};

class TListItemContextMenu : public TOwnEntriesMenu {
 public:
  explicit TListItemContextMenu(TTreeMemberList* list) : fList(list) {}
  void BuildContextMenu(bool watchable, bool grey) override;
  void HandleSelection(int index, bool watchable) override;

 private:
  TTreeMemberList* fList;
};

class TConnectionInstContextMenu : public TOwnEntriesMenu {
 public:
  explicit TConnectionInstContextMenu(TTreeConnectionInst* c) : fConnection(c) {}
  void BuildContextMenu(bool watchable, bool grey) override;
  void HandleSelection(int index, bool watchable) override;

 private:
  TTreeConnectionInst* fConnection;
};

class TComponentInstContextMenu : public TOwnEntriesMenu {
 public:
  explicit TComponentInstContextMenu(TTreeComponentInst* c) : fComponent(c) {}
  void BuildContextMenu(bool watchable, bool grey) override;
  void HandleSelection(int index, bool watchable) override;

 private:
  TTreeComponentInst* fComponent;
};

// The texts of a component pasted into the current source editor.
void InstantiateComponentWithNamedAssociation(TTreeComponentInst* c);
void DeclareVhdlComponentWithNamedAssociation(TTreeComponentInst* c);
void InstantiateVerilogComponent(TTreeComponentInst* c);
void InstantiateVhdlComponent(TTreeComponentInst* c);
