#pragma once
// Message boxes in the form the model code calls them: MessageBox(text,
// caption, flags) with the answer as an ID code.  Three implementations:
// the Qt one (installed by the program), the headless default (writes
// "caption: text" to standard error and gives the default answer), and a
// scripted responder for tests.
#include <functional>
#include <string>
#include <vector>

namespace kv {

// Button sets (low four bits of the flags).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
// Which button is the default (0 = first).
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct TMessage {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  int answer = 0;
};

// What a box would answer when nobody is there to click: its default button.
int DefaultAnswer(unsigned flags);

// The buttons a box with these flags shows, in order.
std::vector<int> ButtonsOf(unsigned flags);

// A message-box implementation.  Installed process-wide; the previous one is
// handed back so that a test can put it back.
using TMessageBoxImpl = std::function<int(const TMessage&)>;
TMessageBoxImpl SetMessageBoxImpl(TMessageBoxImpl impl);

// The headless implementation (the default until the program installs Qt's).
int HeadlessMessageBox(const TMessage& m);

// Shows a message box and returns the button pressed.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

// A responder for tests: records every box shown and answers from a queue of
// scripted answers, else with the box's default answer.  Installs itself on
// construction and restores the previous implementation on destruction.
class TScriptedMessageBoxes {
 public:
  TScriptedMessageBoxes();
  ~TScriptedMessageBoxes();
  TScriptedMessageBoxes(const TScriptedMessageBoxes&) = delete;
  TScriptedMessageBoxes& operator=(const TScriptedMessageBoxes&) = delete;

  void Answer(int id) { fAnswers.push_back(id); }
  const std::vector<TMessage>& Shown() const { return fShown; }
  void Clear() { fShown.clear(); fAnswers.clear(); }

 private:
  int Respond(const TMessage& m);
  std::vector<TMessage> fShown;
  std::vector<int> fAnswers;
  TMessageBoxImpl fPrevious;
};

}  // namespace kv
