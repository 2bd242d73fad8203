/*
 * Links documents into a tree of raw pointers and tears it down from the newest child, each
 * document removing itself from its parent.
 */
#include "platform/docview.h"

#include <algorithm>

namespace kv {

TDocument::TDocument(TDocument* parent) : fParent(parent) {
  if (fParent) fParent->fChildren.push_back(this);
}

TDocument::~TDocument() {
  // A child leaves fChildren in its own destructor.
  while (!fChildren.empty()) delete fChildren.back();
  // Cleared in the destructor's body, while path and dirty flag still exist for the views.
  fViews.clear();
  if (fParent) {
    auto& siblings = fParent->fChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TDocument::AttachView(std::unique_ptr<TView> view) {
  if (view) fViews.push_back(std::move(view));
}

TView::~TView() = default;

ISelfSizingMDIChild::~ISelfSizingMDIChild() = default;

}  // namespace kv
