// The BUS record of the native diagram file, and the resolution of its
// members once every row of the file exists.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/namecopy.h"
#include "core/numformat.h"
#include "model/parameters/parm.h"
#include "model/signals/bus.h"
#include "model/signals/naming.h"
#include "model/signals/siglist.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "reader/proplines.h"

namespace {

std::string Trim(const char* text) {
  std::string s(text ? text : "");
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> SplitAt(const char* text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The current line of the reader, as one text (its words joined by tabs).
std::string Word(TFileParse& in, int i) {
  if (i >= in.wordCount) return std::string();
  return std::string(static_cast<const char*>(in.GetStringFromArray(i)));
}

}  // namespace

void TBus::printOn(TFileType, std::ostream& os) {
  if (Hidden) os << "HIDDEN\t";
  os << "BUS\t" << static_cast<const char*>(name) << '\n';
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc())
    os << '\t' << static_cast<const char*>(it.Current()->name) << "\tS" << it.Current()->SavePosition << '\n';
  if (IsSpacer() || NoExport) os << "NOEXPORT\n";
  os << "DIRECTION\t" << static_cast<const char*>(Direction) << '\n';
  os << "RADIX\t" << static_cast<const char*>(Radix) << '\n';
  Props.printOn(os);
  os << "!\n\n";
}

bool TBus::readFrom(TFileParse& in) {
  LoadedMemberPositions = "";
  LoadedMemberNames = "";
  {
    std::string n = in.wordCount > 0 ? Word(in, in.wordCount - 1) : std::string();
    if (n.size() > 1023) n.resize(1023);
    TNameCopy buffer(n.data(), n.size());
    in.MakeSignalNameValid(buffer.data());
    if (TryNameNoCheckForDup(*this, buffer.data()) != 0) {
      in.SetReadCode(kReadNameRefused, TMyString(""));
      return false;
    }
  }
  const int version = in.GetFileVersion();
  if (version <= 14) {
    std::string names;
    while (in.GetLine()) {
      const std::string line = Trim(in.lineCopy);
      if (line == "!") {
        LoadedMemberNames = names.c_str();
        return true;
      }
      names += line;
      names += ',';
    }
    in.SetReadCode(kReadEarlyEof, TMyString(""));
    return false;
  }

  std::string names;
  std::string positions;
  // Member lines begin with a tab.  Files from version 2.1 on keep empty
  // fields, so the name is word 1 there; older files drop the empty one.
  TFieldType field = kFieldEndOfInput;
  for (;;) {
    field = in.ReadNextField();
    if (field == kFieldEndOfInput || in.lineCopy[0] != '\t') break;
    const int nameWord = in.wordCount > 1 && Word(in, 0).empty() ? 1 : 0;
    if (in.wordCount > 2 && version > 50) {
      std::string digits;
      for (char c : Word(in, in.wordCount - 1))
        if (c != 'S') digits += c;
      positions += digits;
      positions += '\t';
    }
    names += Trim(Word(in, nameWord).c_str());
    names += '\t';
  }
  LoadedMemberNames = names.c_str();
  LoadedMemberPositions = positions.c_str();

  bool propsDone = false;
  for (;;) {
    if (field == kFieldEndOfInput) break;
    if (field == kFieldEndBlock) {
      // The integer copies follow the properties; a bus that has none keeps
      // none, so that it writes back as it was read.
      if (Props.Find("MSB")) SetMSB(TMyString(GetMSB()));
      if (Props.Find("LSB")) SetLSB(TMyString(GetLSB()));
      return true;
    }
    if (field == kFieldNoExport) {
      NoExport = true;
    } else if (field == kFieldDirection) {
      Direction = Word(in, 1).c_str();
    } else if (field == kFieldRadix) {
      Radix = Word(in, 1).c_str();
    } else if (field == kFieldNotKeyword && !propsDone) {
      const TPropLineResult r = ReadPropertyLine(Props, in);
      if (r == kPropReadError) return false;  // the read code is set
      if (r == kPropsEnd) propsDone = true;
    }
    field = in.ReadNextField();
  }
  in.SetReadCode(kReadEarlyEof, TMyString(""));
  return false;
}

bool TBus::ProcessSignal(TFileParse& in) {
  if (LoadedMemberNames.Len() == 0) return true;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return false;
  const int version = in.GetFileVersion();
  const bool byPosition = version > 14 && LoadedMemberPositions.Len() > 0;
  const std::vector<std::string> entries =
      version <= 14 ? SplitAt(LoadedMemberNames, ',')
                    : SplitAt(byPosition ? LoadedMemberPositions : LoadedMemberNames, '\t');
  // A signal is a member once: members resolved by an earlier, failed pass
  // are not added twice, nor is a signal that a bus named among the members
  // holds as well (the bus stands for its members, and the file saved
  // names each of them, so a second copy would read back as one).
  auto joinSignal = [&](TSignal* s) {
    if (Members.getPos(s) == -1) s->AddTo(this);
  };
  auto join = [&](TSignalObj* row) {
    if (TSignal* s = row->ToSignal()) {
      joinSignal(s);
    } else if (TBus* bus = row->ToBus()) {
      for (TSigIterator m(bus->Members); m.NotAtTail(); m.PostInc()) joinSignal(m.Current());
    } else {
      row->AddTo(this);
    }
  };
  for (const std::string& entry : entries) {
    if (byPosition) {
      const double n = kv::ParseDouble(entry.c_str()) + in.signalOffset;
      TSigObjIterator it(*rows);
      // A position from the file may be any number: it is checked before
      // it becomes an index.
      if (!(n >= 0.0 && n < static_cast<double>(rows->getItemsInContainer()))) return false;
      const int pos = static_cast<int>(n);
      it.setPos(pos);
      if (!it.NotAtTail() || it.Current() == this) return false;
      join(it.Current());
    } else {
      TNameCopy buffer(entry.data(), entry.size());
      in.MakeSignalNameValid(buffer.data());
      TSigObjIterator it;
      GetSignalIFromLoadedSignalName(buffer.data(), it);
      if (!it.GetList() || !it.NotAtTail()) {
        kv::MessageBox((std::string("Invalid signal name in Bus Signal list: ") + buffer.data()).c_str(),
                       "Bus Evaluation", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
        return false;
      }
      join(it.Current());
    }
  }
  LoadedMemberNames = "";
  LoadedMemberPositions = "";
  return true;
}

namespace {

bool ReadBusBlock(TFileParseImp& reader, TFileOptions options) {
  // A signal filter file contributes the names of its signals and clocks
  // only; a bus there is passed over like every other block.
  const int mode = reader.GetOpenMode();
  if (mode == kOpenLibrary || mode == kOpenFilter) return reader.SkipRecord();
  auto* bus = new TBus();
  reader.currentBus = bus;
  bus->Hidden = options == kFileHidden;
  if (!bus->readFrom(reader)) {
    const bool filtered = reader.GetReadCode() == kReadFiltered;
    delete bus;
    reader.currentBus = nullptr;
    if (!filtered) kv::MessageBox("Unable to read Bus", "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING);
    return false;
  }
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) {
    delete bus;
    reader.currentBus = nullptr;
    return true;
  }
  rows->Add(bus, true);
  reader.CountRow();
  return true;
}

}  // namespace

void InstallBusBlockReader() { RegisterBlockReader(TBlockKind::Bus, ReadBusBlock); }

void RemoveBusBlockReader() { RegisterBlockReader(TBlockKind::Bus, TBlockReader()); }
