#include "platform/msgbox.h"

#include <cstdio>

namespace kv {
namespace {
TMessageBoxImpl& CurrentImpl() {
  static TMessageBoxImpl impl = HeadlessMessageBox;
  return impl;
}
}  // namespace

std::vector<int> ButtonsOf(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultAnswer(unsigned flags) {
  std::vector<int> b = ButtonsOf(flags);
  std::size_t i = (flags & MB_DEFMASK) >> 8;
  return i < b.size() ? b[i] : b.front();
}

TMessageBoxImpl SetMessageBoxImpl(TMessageBoxImpl impl) {
  TMessageBoxImpl old = CurrentImpl();
  CurrentImpl() = impl ? std::move(impl) : TMessageBoxImpl(HeadlessMessageBox);
  return old;
}

int HeadlessMessageBox(const TMessage& m) {
  std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
  return DefaultAnswer(m.flags);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TMessage m{text, caption, flags, 0};
  return CurrentImpl()(m);
}

TScriptedMessageBoxes::TScriptedMessageBoxes() {
  fPrevious = SetMessageBoxImpl([this](const TMessage& m) { return Respond(m); });
}

TScriptedMessageBoxes::~TScriptedMessageBoxes() { SetMessageBoxImpl(fPrevious); }

int TScriptedMessageBoxes::Respond(const TMessage& m) {
  TMessage shown = m;
  if (!fAnswers.empty()) {
    shown.answer = fAnswers.front();
    fAnswers.erase(fAnswers.begin());
  } else {
    shown.answer = DefaultAnswer(m.flags);
  }
  fShown.push_back(shown);
  return shown.answer;
}

}  // namespace kv
