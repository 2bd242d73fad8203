// Watching nets of the design in the diagram, and values typed into the
// State column.
#include <QFont>
#include <cstdlib>

#include "platform/qt/sfttree.h"
#include "project/simproject.h"
#include "project/ui/projuihooks.h"
#include "project/ui/projwnd.h"

namespace {
// Without the host's hook this does nothing, so callers need no test of their own.
void ScrollDiagram() {
  if (ProjectUiHooks().scrollToBottomOfDiagramAndRedraw) ProjectUiHooks().scrollToBottomOfDiagramAndRedraw();
}
// Passing false keeps the lookup from creating an untitled project when no view is open. The
// result can be null, so callers test it.
TSimulationProject* ViewProject() {
  TProjectView* view = GetCurrentProjectView(false);
  return view ? view->GetWindow()->GetProject() : GetCurrentSimulationProject();
}
}  // namespace

// The type test comes first because the cast below is unchecked: a node of another kind, or null,
// is ignored.
void TProjectWindow::WatchCurrentSignal(ITreeScope* node) {
  if (!node || !node->IsA("TTreeConnectionInst")) return;
  fProject->AddWatchSignalToDiagram(static_cast<TTreeConnectionInst*>(node));
  ScrollDiagram();
}

// The list runs between two sentinels, head and tail, so an empty list has head.next equal to
// &tail and the loop does not run. The diagram is scrolled once after the whole list rather than
// once for each net.
void TProjectWindow::WatchCurrentList(TCastTreeList<TTreeConnectionInst*, ITreeScope*>* list) {
  if (!list) return;
  TSimulationProject* p = ViewProject();
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    if (p) p->AddWatchSignalToDiagram(list->At(e));
  ScrollDiagram();
}

void TProjectWindow::WatchCurrentList(TCastTreeList<TTreeComponentInst*, ITreeScope*>* list) {
  if (!list) return;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) WatchCurrentModule(list->At(e));
}

void TProjectWindow::WatchCurrentListWithRecurse(TCastTreeList<TTreeComponentInst*, ITreeScope*>* list) {
  if (!list) return;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) WatchCurrentModuleWithRecurse(list->At(e));
}

void TProjectWindow::WatchCurrentModule(TTreeComponentInst* instance) {
  if (!instance) return;
  WatchCurrentList(instance->GetPorts());
  WatchCurrentList(instance->GetSignals());
}

// Depth first: the instance's own ports and signals go into the diagram before those of its
// children, so a parent's nets stand ahead of the nets below it.
void TProjectWindow::WatchCurrentModuleWithRecurse(TTreeComponentInst* instance) {
  if (!instance) return;
  WatchCurrentModule(instance);
  auto* components = instance->GetComponents();
  for (auto* e = components->head.next; e != &components->tail; e = e->next)
    WatchCurrentModuleWithRecurse(components->At(e));
}

// The modules are gathered into a vector before the first one is watched, because the iteration
// state lives in the root itself and a call made while watching could move it.
void TProjectWindow::WatchCurrentModuleWithRecurse(TTreeSuperModule* root) {
  if (!root || root->InitIterator() <= 0) return;
  std::vector<TTreeModule*> modules;
  if (TTreeModule* m = root->GetCurrentModule()) modules.push_back(m);
  while (TTreeModule* m = root->GetNextPair()) modules.push_back(m);
  for (TTreeModule* m : modules) WatchCurrentModuleWithRecurse(m);
}

// Watches what the caret's row stands for, in each instantiation of the module that contains it. A
// root row takes the module's whole instance list; another row is reduced to a path of names, a
// list name and an item name, which are then looked up below each instance.
void TProjectWindow::GetInstancesAndWatchThem(bool recurse) {
  int row = fTree->GetCaretIndex();
  fSelected = row;
  CallStackItem node;
  GetTreeControlIndex(row, node);
  if (!node.IsValid()) return;
  std::string itemName = node.GetName() ? node.GetName() : "";
  std::string parentText;
  int parent = fTree->GetParent(row);
  if (parent >= 0) parentText = fTree->GetText(parent);

  if (node.IsRootPosition()) {
    TTreeModule* module = node.GetSuperModule() ? node.GetSuperModule()->GetCurrentModule() : nullptr;
    if (!module) return;
    if (recurse) WatchCurrentListWithRecurse(module->GetInstanceList());
    else WatchCurrentList(module->GetInstanceList());
    return;
  }

  // A list row has no scope of its own to climb from, so its first entry stands in. When no entry
  // comes back, start stays null and nothing is watched.
  ITreeScope* start = nullptr;
  if (node.IsListPosition()) {
    if (CallStackItem* first = node.GetObjectInternals()) {
      start = first->GetITreeScope();
      TReadTreeTraveler::DestroyCallStackItem(first);
    }
  } else {
    start = node.GetITreeScope();
  }
  if (!start) return;

  // The instance path from the containing module down to the start's parent.
  std::vector<std::string> names;
  // For a signal in u2, inside u1, inside module M, the climb gives names = {u2, u1, M}: innermost
  // first, the module last.
  ITreeScope* s = start;
  while (s && !s->IsA("TTreeModule")) {
    ITreeScope* up = s->GetParent();
    if (!up) break;
    names.push_back(up->GetDisplayString());
    s = up;
  }
  if (!s || !s->IsA("TTreeModule")) return;
  auto* module = static_cast<TTreeModule*>(s);
  // Index of the outermost instance below the module. With {u2, u1, M} it is 1, so the descent
  // looks up u1 and then u2; with {M} alone it is -1 and the descent is skipped.
  const int d = static_cast<int>(names.size()) - 2;

  // An empty item means the whole list is wanted; otherwise only members with that exact name are.
  std::string list, item;
  if (!names.empty() && itemName == names[0]) {
    list = "Components";
    item = itemName;
  } else if (node.IsListPosition()) {
    list = itemName;
  } else {
    list = parentText;
    item = itemName;
  }

  auto* instances = module->GetInstanceList();
  for (auto* e = instances->head.next; e != &instances->tail; e = e->next) {
    TTreeComponentInst* current = instances->At(e);
    // Each step replaces current by its child of the wanted name. A missing name makes current
    // null, which ends the loop and passes over this instantiation only.
    for (int k = d; k >= 0 && current; --k) {
      TTreeComponentInst* found = nullptr;
      auto* components = current->GetComponents();
      for (auto* c = components->head.next; c != &components->tail; c = c->next)
        if (std::string(components->At(c)->GetName()) == names[static_cast<std::size_t>(k)]) found = components->At(c);
      // An instantiation without that path holds nothing to watch.
      current = found;
    }
    if (!current) continue;
    if (list == "Ports" || list == "Signals") {
      auto* members = list == "Ports" ? current->GetPorts() : current->GetSignals();
      if (item.empty()) {
        WatchCurrentList(members);
      } else {
        for (auto* m = members->head.next; m != &members->tail; m = m->next)
          if (std::string(members->At(m)->GetName()) == item) WatchCurrentSignal(members->At(m));
      }
    } else if (list == "Components") {
      auto* components = current->GetComponents();
      if (item.empty()) {
        WatchCurrentList(components);
      } else {
        for (auto* c = components->head.next; c != &components->tail; c = c->next) {
          if (std::string(components->At(c)->GetName()) != item) continue;
          if (recurse) WatchCurrentModuleWithRecurse(components->At(c));
          else WatchCurrentModule(components->At(c));
        }
      }
    }
  }
}

// --- values

TProjectEditValue ParseEditValue(const std::string& text, int width) {
  // Turns typed text into a value and its format. Text without a leading backquote is taken whole
  // as format 4; otherwise the letter after the backquote picks the format, and width matters only
  // for the letter v.
  TProjectEditValue v;
  if (text.empty() || text[0] != '`') {
    v.format = 4;
    v.text = text;
    v.hasText = true;
    return v;
  }
  char letter = text.size() > 1 ? text[1] : '\0';
  // The digits after the prefix and the blanks behind it: the value setter
  // reads digits, not the prefix that chose their base.
  std::size_t from = 2;
  while (from < text.size() && text[from] == ' ') ++from;
  // The min keeps substr in range: for a lone backquote, from is 2 but the size is 1, and a start
  // past the end would throw.
  std::string digits = text.substr(std::min(from, text.size()));
  auto asText = [&](int format) {
    v.format = format;
    v.text = digits;
    v.hasText = true;
  };
  switch (letter) {
    case 'h': asText(4); break;
    case 'b': asText(2); break;
    case 'd': asText(3); break;
    case 'w': asText(1); break;
    case 's': asText(8); break;
    case 'i':
      v.format = 6;
      // Conversion starts at the fourth character, after the backquote, the letter and one blank:
      // "`i 42" gives 42. Shorter text gives 0.
      v.integer = std::atoi(text.size() > 3 ? text.c_str() + 3 : "");
      break;
    case 'r':
      v.format = 7;
      v.real = std::strtod(text.size() > 3 ? text.c_str() + 3 : "", nullptr);
      break;
    case 'a': {
      v.format = 5;
      char c = digits.empty() ? '\0' : digits[0];
      // Characters other than 0, 1 and a small z, and also an absent one, become 2.
      v.scalar = c == '0' ? 0 : c == '1' ? 1 : c == 'z' ? 3 : 2;
      break;
    }
    case 'v': {
      // The typed characters are the bits, the last one bit 0, as in a
      // binary literal; missing high bits extend with 0, or with x or z
      // when the first character is one.
      v.format = 10;
      int bits = width > 0 ? width : 1;
      // Rounds up to whole 32-bit words, so 40 bits take two. All bits start at zero, because the
      // loop below only ORs bits in.
      v.vector.assign(static_cast<std::size_t>((bits + 31) / 32), {0u, 0u});
      auto code = [](char c) -> std::pair<unsigned, unsigned> {
        switch (c) {
          case '1': return {1, 0};
          case 'x': case 'X': return {1, 1};
          case 'z': case 'Z': return {0, 1};
          default: return {0, 0};
        }
      };
      std::pair<unsigned, unsigned> fill = digits.empty() ? std::pair<unsigned, unsigned>{0, 0} : code(digits[0]);
      // A leading 1 must not spread upwards: "`v 1" on 4 bits is 0001, whereas "`v x0" gives x in
      // bits 1 to 3, making both words 14.
      if (fill.first == 1 && fill.second == 0) fill = {0, 0};
      for (int bit = 0; bit < bits; ++bit) {
        // Bit 0 comes from the last character. With more characters than bits, the leading ones
        // are never reached.
        int at = static_cast<int>(digits.size()) - 1 - bit;
        auto [a, b] = at >= 0 ? code(digits[static_cast<std::size_t>(at)]) : fill;
        auto& word = v.vector[static_cast<std::size_t>(bit / 32)];
        word.first |= a << (bit % 32);
        word.second |= b << (bit % 32);
      }
      break;
    }
    default:
      // An unknown letter leaves hasText false, so the value carries no text.
      v.format = 4;
      v.hasText = false;
      break;
  }
  return v;
}

void TProjectWindow::StartEditValue(int row, int column) {
  fTree->MakeCellVisible(row, column);
  RECT r;
  // A cell with no visible rectangle gets no editor, which is why the cell is scrolled into view
  // first.
  if (!fTree->GetDisplayCellRect(row, column, &r)) return;
  fEditRow = row;
  fEditColumn = column;
  fTree->SetNoFocusStyle(2);
  fTree->repaint();
  if (fEdit) EvQuitEditValue();
  fEdit = new TProjectEdit(this, fTree->viewport());
  fEdit->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  fEdit->setFont(fTree->font());
  fEdit->setMaxLength(79);
  // GetText and SetText act on the access column. It goes back to 0 at once because other methods
  // expect to work on the hierarchy column.
  fTree->SetAccessColumn(column);
  fEdit->setText(QString::fromUtf8(fTree->GetText(row).c_str()));
  fTree->SetAccessColumn(0);
  fEdit->selectAll();
  fEdit->show();
  fEdit->setFocus();
}

void TProjectWindow::EvValidateEditValue() {
  if (!fEdit) return;
  std::string text = fEdit->text().toUtf8().toStdString().substr(0, 79);
  CallStackItem node;
  GetTreeControlIndex(fTree->GetCaretIndex(), node);
  // Empty text commits nothing and leaves the editor open.
  if (text.empty()) return;
  if (!node.IsConnection()) {
    text.clear();
  } else {
    auto* connection = static_cast<TTreeConnectionInst*>(node.GetITreeScope());
    // The bounds may run either way: [7:0] and [0:7] both give 8.
    int width = std::abs(connection->GetIntMsb() - connection->GetIntLsb()) + 1;
    TProjectEditValue value = ParseEditValue(text, width);
    if (ProjectUiHooks().setValue) ProjectUiHooks().setValue(connection->GetOstrivanNode(), value, 0);
  }
  fTree->SetAccessColumn(fEditColumn);
  fTree->SetText(fEditRow, text.c_str());
  fTree->SetAccessColumn(0);
  TProjectEdit* edit = fEdit;
  // The member is cleared before the widget is hidden, so a call that comes back in through hide()
  // stops at the null test. The widget is deleted later because its own key handler may still be
  // running.
  fEdit = nullptr;
  edit->hide();
  edit->deleteLater();
  fTree->SetNoFocusStyle(1);
}

void TProjectWindow::EvQuitEditValue() {
  if (!fEdit) return;
  // Asked before hiding, which would take the focus away. The tree gets the focus only if the
  // editor had it, so another window's focus is not stolen.
  bool hadFocus = fEdit->hasFocus();
  TProjectEdit* edit = fEdit;
  fEdit = nullptr;
  edit->hide();
  edit->deleteLater();
  fTree->SetNoFocusStyle(1);
  if (hadFocus) fTree->setFocus();
}
