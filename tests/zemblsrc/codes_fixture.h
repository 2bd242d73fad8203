#pragma once
// Parsed and elaborated modules whose expressions go through code lists.
// Until the statement executor is part of the engine, a small stand-in
// runs the statements of the first initial block: an assignment stores its
// value into a declaration or memory word, and a $display with one "%b"
// argument records the argument's bits as text.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/display.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"

namespace enginetest {

class CodesTest : public EngineTest {
 protected:
  // Parses and elaborates; false with the errors left in client.errors.
  bool Compile(const std::string& text) {
    Source(text);
    if (zembl::prog_parse() != 0 || zembl::gErrorCount) return false;
    try {
      zembl::build_hierarchy();
      zembl::BuildHierarchyForTopLevel();
    } catch (int) {
      return false;
    }
    return zembl::gTopLevel != nullptr && zembl::gErrorCount == 0;
  }

  static std::string Name(zembl::tree_node* id) {
    return id && id->code == zembl::IDENTIFIER_NODE ? zembl::IDENTIFIER_POINTER(id) : "";
  }
  // A declaration of the top-level module by name.
  static zembl::tree_node* Decl(const char* name) {
    using namespace zembl;
    for (tree_node* d = BLOCK_DECLS(gTopLevel); d; d = d->chain)
      if (TREE_CODE_CLASS(d->code) == 'd' && Name(DECL_NAME(d)) == name) return d;
    return nullptr;
  }
  // The statements of the first initial block, in order.
  static std::vector<zembl::tree_node*> Statements() {
    using namespace zembl;
    std::vector<tree_node*> out;
    for (tree_node* c = BLOCK_BODY(gTopLevel); c; c = c->chain) {
      if (c->code != TREE_LIST || !TREE_PURPOSE(c) || TREE_PURPOSE(c)->code != INITIAL_BLOCK) continue;
      tree_node* body = TREE_OPERAND(TREE_PURPOSE(c), 0);
      if (body && body->code == BEGIN_STMT) {
        for (tree_node* s = TREE_OPERAND(body, 0); s; s = s->chain)
          if (s->code != END_STMT) out.push_back(s);
      } else if (body) {
        out.push_back(body);
      }
      break;
    }
    return out;
  }
  // The argument expressions of the $display statements, in order.
  static std::vector<zembl::tree_node*> Displayed() {
    using namespace zembl;
    std::vector<tree_node*> out;
    for (tree_node* s : Statements())
      if (s->code == SYS_TASK_STMT) {
        tree_node* a = SYSTASK_ARGS(s);
        while (a && a->chain) a = a->chain;  // the last argument, after the format
        out.push_back(a ? TREE_PURPOSE(a) : nullptr);
      }
    return out;
  }

  // Bits of a value most significant first, in 0 1 z x.
  static std::string BitText(const zembl::group* g, long width) {
    std::string s;
    for (long i = width - 1; i >= 0; --i) s += "01zx"[zembl::group_bit(g[i / 32], int(i % 32))];
    return s;
  }
  // Converts and evaluates one expression; its bits as text.
  static std::string Value(zembl::tree_node* expr) {
    using namespace zembl;
    code_list c = pass3_expr(expr);
    stack_allocate();
    long w = 0;
    const group* v = eval_(c, &w);
    return v ? BitText(v, w) : "<none>";
  }

  // Runs the first initial block with the stand-in; one line per $display.
  std::vector<std::string> Run() {
    using namespace zembl;
    std::vector<std::string> lines;
    try {
      for (tree_node* s : Statements()) {
        if (s->code == ASSIGN_STMT) {
          Assign(TREE_OPERAND(s, 0), TREE_OPERAND(s, 1));
        } else if (s->code == SYS_TASK_STMT) {
          tree_node* a = SYSTASK_ARGS(s);
          while (a && a->chain) a = a->chain;
          lines.push_back(Value(TREE_PURPOSE(a)));
        }
      }
    } catch (int code) {
      lines.push_back("<exit " + std::to_string(code) + ">");
    }
    return lines;
  }

 private:
  static void Assign(zembl::tree_node* target, zembl::tree_node* value) {
    using namespace zembl;
    code_list c = pass3_expr(value);
    stack_allocate();
    long w = 0;
    const group* top_of_stack = eval_(c, &w);
    // The address below is evaluated on the same stack.
    const std::vector<group> v(top_of_stack, top_of_stack + top_group(uint32_t(w ? w : 1)) + 1);
    group* dst = nullptr;
    uint32_t width = target->width;
    if (target->code == ARRAY_REF) {
      tree_node* mem = TREE_OPERAND(target, 0);
      long iw = 0;
      const group* idx = get_const(TREE_OPERAND(target, 1), &iw);
      const long first = long(ARRAY_FIRST_VALUE(mem)), second = long(ARRAY_SECOND_VALUE(mem));
      const long n = long(idx[0].aval) - std::min(first, second);
      width = mem->width;
      dst = static_cast<group*>(DECL_STORAGE(mem)) + n * (top_group(width) + 1);
    } else {
      dst = static_cast<group*>(DECL_STORAGE(target));
    }
    const int top = top_group(width);
    for (int i = 0; i <= top; ++i) dst[i] = i <= top_group(uint32_t(w ? w : 1)) ? v[i] : group{0, 0};
    dst[top].aval &= top_mask(width);
    dst[top].bval &= top_mask(width);
  }
};

}  // namespace enginetest
