/*
 * Keeps each identifier's current declaration in step with the scope being worked on, and finds
 * blocks and declarations by dotted path. Entering a block pushes a frame and binds the names of
 * its ports and declarations, saving what each name meant before; leaving it puts those meanings
 * back. Frames must therefore be popped in the reverse of the order they were pushed. Path
 * searches either only look, or with enter set move the frame stack and gCurrentScope along with
 * the search. Popped frames and binding records go to free lists for reuse.
 */
#include "zemblsrc/scope.h"

#include <cstring>
#include <string>

#include "zemblsrc/pass2.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/verilog.h"

namespace zembl {

tree_node* gScope0;

namespace {

// What a name stood for before a scope bound it again. A netlist's top
// module binds a name for every net and instance, so these take the three
// words they need, not a list cell's node.
struct saved_binding {
  tree_node* ident;
  tree_node* before;
  saved_binding* next;
};

struct scope_frame {
  // In a frame on the free list this links to the next free one.
  scope_frame* enclosing;
  tree_node* block;
  saved_binding* saved;  // newest first
};

// The bottom of the stack, never popped; names bound while it is on top stay bound under every
// later scope.
scope_frame gRootFrame;
scope_frame* gTop = &gRootFrame;
scope_frame* gFreeFrames;
saved_binding* gFreeBindings;

// Going newest first matters when a scope binds a name twice: with x unbound, then bound to A,
// then to B, the records give back A first and then null, the state before the scope.
void restore(scope_frame* f) {
  saved_binding* b = f->saved;
  while (b) {
    saved_binding* next = b->next;
    IDENT_CURRENT_DECL(b->ident) = b->before;
    b->next = gFreeBindings;
    gFreeBindings = b;
    b = next;
  }
  f->saved = nullptr;
}

const char* block_name(tree_node* b) {
  tree_node* n = BLOCK_NAME(b);
  return n ? IDENTIFIER_POINTER(n) : "";
}

// A declaration, port or argument entry as the declaration it names.
tree_node* entry_decl(tree_node* e) { return e && e->code == TREE_LIST ? TREE_PURPOSE(e) : e; }

// Gives an empty string rather than null, so callers can pass the result straight to strcmp. An
// array reference goes by the name of its base.
const char* entry_name(tree_node* e) {
  e = entry_decl(e);
  if (!e) return "";
  if (e->code == ARRAY_REF && TREE_OPERAND(e, 0)) return ident_name(TREE_OPERAND(e, 0));
  if (e->code == IDENTIFIER_NODE || TREE_CODE_CLASS(e->code) == 'd') return ident_name(e);
  return "";
}

void bind_entry(tree_node* e) {
  e = entry_decl(e);
  if (e && TREE_CODE_CLASS(e->code) == 'd' && DECL_NAME(e)) set_decl(DECL_NAME(e), e);
}

// The start block, then each enclosing scope up to a top-level module, and
// then the top-level modules.
tree_node* search_upward(tree_node* start, const char* name, bool enter) {
  // Each block is searched along with the siblings chained after it. With enter, its own frame is
  // popped first, so that a match is pushed on top of its parent's frame.
  for (tree_node* b = start; b; b = BLOCK_UP(b)) {
    if (enter) gCurrentScope = pop_scope();
    if (tree_node* r = search_scope_across(b, name, enter)) return r;
  }
  return search_scope_across(gTopLevel, name, enter);
}

}  // namespace

int scope_depth() {
  int n = 0;
  for (scope_frame* f = gTop; f && f != &gRootFrame; f = f->enclosing) ++n;
  return n;
}

// The frame records gCurrentScope, so a caller sets that before pushing.
void push_scope() {
  scope_frame* f = gFreeFrames;
  if (f) gFreeFrames = f->enclosing;
  else f = static_cast<scope_frame*>(linkalloc(sizeof(scope_frame)));
  f->enclosing = gTop;
  f->block = gCurrentScope;
  f->saved = nullptr;
  gTop = f;
}

// The old meaning is read into the record before the identifier is overwritten; the record belongs
// to the top frame and is undone with it.
void set_decl(tree_node* ident, tree_node* decl) {
  saved_binding* b = gFreeBindings;
  if (b) gFreeBindings = b->next;
  else b = static_cast<saved_binding*>(linkalloc(sizeof(saved_binding)));
  *b = saved_binding{ident, IDENT_CURRENT_DECL(ident), gTop->saved};
  gTop->saved = b;
  IDENT_CURRENT_DECL(ident) = decl;
}

// Returns the block of the frame now on top, or null at the root. It leaves gCurrentScope alone:
// the caller assigns the result or sets a new scope.
tree_node* pop_scope() {
  if (!gTop || gTop == &gRootFrame) return nullptr;
  scope_frame* f = gTop;
  restore(f);
  gTop = f->enclosing;
  f->enclosing = gFreeFrames;
  gFreeFrames = f;
  return gTop == &gRootFrame ? nullptr : gTop->block;
}

// Undoes the top frame's bindings but keeps the frame itself on the stack.
void reset_scope() { restore(gTop); }

void set_scope(tree_node* block) {
  gCurrentScope = block;
  push_scope();
  // Declarations are bound after ports, so where both carry a name the declaration wins, as it
  // does in search_up_decl.
  for (tree_node* p = BLOCK_PORTS(block); p; p = p->chain) bind_entry(p);
  for (tree_node* d = BLOCK_DECLS(block); d; d = d->chain) bind_entry(d);
  if (block->code == MODULE_BLOCK)
    for (tree_node* s = TREE_OPERAND(block, 6); s; s = s->chain)
      if (entry_decl(s) && entry_decl(s)->code == SPECPARAM_DECL) bind_entry(s);
}

void initialize_scope(tree_node* block) {
  while (gTop != &gRootFrame) pop_scope();
  // The root frame is never popped, so its bindings are undone separately before gScope0's
  // declarations are bound in it again.
  restore(&gRootFrame);
  gCurrentScope = gScope0;
  if (!block) return;
  if (gScope0)
    for (tree_node* d = BLOCK_DECLS(gScope0); d; d = d->chain) bind_entry(d);
  set_scope(block);
}

tree_node* search_scope_across(tree_node* first, const char* name, bool enter) {
  for (tree_node* b = first; b; b = b->chain) {
    if (std::strcmp(block_name(b), name) == 0) {
      if (enter) set_scope(b);
      return b;
    }
  }
  return nullptr;
}

// The first component is sought below the current scope, then upward, then among the top-level
// modules, then below the enclosing module. Failure reports an error and returns gErrorMarkNode,
// never null.
tree_node* search_scope(const char* path, bool enter) {
  // A private copy: the lexer's token buffer may hold the token being read.
  std::string buf = path;
  size_t pos = 0;
  auto next_component = [&](std::string& out) {
    if (pos > buf.size()) return false;
    const size_t dot = buf.find('.', pos);
    out = buf.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    // Going one past the end marks the path as used up: for "a.b" pos goes 0, 2, 4, and 4 > 3 ends
    // the walk.
    pos = dot == std::string::npos ? buf.size() + 1 : dot + 1;
    return true;
  };
  std::string comp;
  next_component(comp);
  tree_node* found = nullptr;
  if (gCurrentScope) found = search_scope_across(BLOCK_DOWN(gCurrentScope), comp.c_str(), enter);
  if (!found && gCurrentScope && gCurrentScope != gScope0) found = search_upward(gCurrentScope, comp.c_str(), enter);
  if (!found) {
    if (enter)
      while (gCurrentScope != gScope0 && gTop != &gRootFrame) gCurrentScope = pop_scope();
    found = search_scope_across(gTopLevel, comp.c_str(), enter);
  }
  if (!found && gCurrentScope && gCurrentScope != gScope0) {
    tree_node* m = gCurrentScope;
    while (m && m->code != MODULE_BLOCK) {
      m = BLOCK_UP(m);
      if (enter) gCurrentScope = pop_scope();
    }
    if (m) found = search_scope_across(BLOCK_DOWN(m), comp.c_str(), enter);
  }
  if (!found && !enter) {
    // An upward reference may name an enclosing module by its module name.
    for (tree_node* b = gCurrentScope; b && b != gScope0 && !found; b = BLOCK_UP(b))
      if (b->code == MODULE_BLOCK && MODULE_NAME(b) && std::strcmp(MODULE_NAME(b), comp.c_str()) == 0) found = b;
  }
  if (!found) {
    error("Component '%s' is not in up, down, or top-level path", comp.c_str());
    return gErrorMarkNode;
  }
  // Later components are sought below the block found so far, and upward from it only if that
  // fails.
  while (next_component(comp)) {
    tree_node* r = search_scope_across(BLOCK_DOWN(found), comp.c_str(), enter);
    if (!r) {
      r = search_upward(found, comp.c_str(), enter);
      if (r && !enter) warning("Hierarchical component '%s' found on upward path", block_name(r));
    }
    if (!r) {
      error("Component '%s' is not in up, down, or top-level path", comp.c_str());
      return gErrorMarkNode;
    }
    found = r;
  }
  return found;
}

tree_node* search_up_decl(const char* name, tree_node* block) {
  // A scope search that failed has already reported its error, so the mark is passed on without a
  // second one.
  if (block == gErrorMarkNode) return gErrorMarkNode;
  for (tree_node* b = block; b; b = BLOCK_UP(b)) {
    tree_node* hit = nullptr;
    for (tree_node* d = BLOCK_DECLS(b); d && !hit; d = d->chain)
      if (std::strcmp(entry_name(d), name) == 0) hit = entry_decl(d);
    for (tree_node* p = BLOCK_PORTS(b); p && !hit; p = p->chain)
      if (std::strcmp(entry_name(p), name) == 0) hit = entry_decl(p);
    if (hit) {
      if (b != block) warning("Identifier '%s' found on upward path", name);
      return hit;
    }
  }
  error("Identifier '%s' not declared", name);
  return gErrorMarkNode;
}

tree_node* resolve_hierarchical_path(const char* path) {
  // The last dot splits scope from name: "a.b.c" looks for c in the block that "a.b" leads to, or
  // in a block enclosing it.
  const char* dot = std::strrchr(path, '.');
  if (!dot) return search_up_decl(path, gCurrentScope);
  const std::string scope(path, size_t(dot - path));
  return search_up_decl(dot + 1, search_scope(scope.c_str(), false));
}

tree_node* resolve_hierarchical_name(tree_node* ident) { return resolve_hierarchical_path(IDENTIFIER_POINTER(ident)); }

void look_for_and_set_scope(tree_node* block) {
  if (!BLOCK_UP(block)) {
    // One frame is popped for each level of the current scope, which relies on the stack matching
    // the BLOCK_UP chain. The results can be dropped because set_scope assigns gCurrentScope next.
    for (tree_node* s = gCurrentScope; s && s != gScope0; s = BLOCK_UP(s)) pop_scope();
    set_scope(block);
  } else if (BLOCK_UP(block) == gCurrentScope) {
    set_scope(block);
  } else {
    error("Scope case not handled yet");
  }
}

void init_scope() {
  // The previous compile's frames lived on its linkage pool, which is gone.
  gRootFrame = scope_frame{nullptr, nullptr, nullptr};
  gTop = &gRootFrame;
  gFreeFrames = nullptr;
  gFreeBindings = nullptr;
  gScope0 = nullptr;
  gCurrentScope = nullptr;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gScope0, gRootFrame, gTop, gFreeFrames, gFreeBindings);
}  // namespace

}  // namespace zembl
