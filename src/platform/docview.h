#pragma once
// Documents, views, document templates and frames that refresh their
// captions: the small document/view layer the diagram documents sit on.
//
// A document may have a parent document; destroying the parent destroys its
// child documents (newest first) and every view still attached to them.  A
// document has a modified ("dirty") flag and an optional path.  Views belong
// to the document they are attached to.  Nothing here knows of windows: the
// frames that show a document register with it through
// ISelfSizingMDIChild and are asked to refresh their caption.
#include <memory>
#include <string>
#include <vector>

namespace kv {

class TView;

class TDocument {
 public:
  // The new document becomes a child of parent (null: a top document).
  explicit TDocument(TDocument* parent = nullptr);
  // Destroys the child documents and the attached views, then leaves the
  // parent.
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  TDocument* GetParentDoc() const { return fParent; }
  const std::vector<TDocument*>& GetChildren() const { return fChildren; }

  // The modified state.
  bool IsDirtyDoc() const { return fDirty; }

  const std::string& GetDocPath() const { return fPath; }
  void SetDocPath(const std::string& path) { fPath = path; }

  // Takes ownership of the view.
  void AttachView(std::unique_ptr<TView> view);
  const std::vector<std::unique_ptr<TView>>& GetViews() const { return fViews; }

 protected:
  void SetDirtyFlag(bool dirty) { fDirty = dirty; }

 private:
  TDocument* fParent;
  std::vector<TDocument*> fChildren;
  std::vector<std::unique_ptr<TView>> fViews;
  std::string fPath;
  bool fDirty = false;
};

class TView {
 public:
  explicit TView(TDocument& doc) : fDoc(&doc) {}
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  virtual const char* GetViewName() = 0;
  TDocument& GetDocument() const { return *fDoc; }

 private:
  TDocument* fDoc;
};

// What the file dialogs offer for a kind of document.
struct TDocTemplate {
  std::string description;       // "Timing Files"
  std::string filter;            // "*.tim"
  std::string defaultExtension;  // "TIM"
};

// A frame window showing a document; its caption shows the document's file
// name and its modified state.
class ISelfSizingMDIChild {
 public:
  virtual ~ISelfSizingMDIChild();
  virtual void UpdateCaption() = 0;
};

}  // namespace kv
