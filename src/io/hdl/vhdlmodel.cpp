#include "io/hdl/vhdlmodel.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>

#include "core/active.h"
#include "core/prop.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/parmorder.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/verdecl.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlclock.h"
#include "io/hdl/vhdlnames.h"
#include "io/hdl/vhdlregs.h"
#include "model/events/eventiterator.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmtypes.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

constexpr const char* kTop = "VELMOR_TOP";
constexpr const char* kArchitecture = "STANDARD_GEN";
constexpr const char* kElementLead = "\n        ";

// A number as the stream writes it, made a VHDL real literal where the
// stream would leave out the point ("1e-05" reads "1.0e-05").
std::string RealText(const std::ostream& like, double v) {
  std::ostringstream os;
  os.imbue(like.getloc());
  os.flags(like.flags());
  os.precision(like.precision());
  os << v;
  std::string s = os.str();
  const size_t e = s.find_first_of("eE");
  if (e != std::string::npos && s.find('.') == std::string::npos) s.insert(e, ".0");
  return s;
}

// Basic identifiers are the same in any letter case; extended ones are not.
std::string DeclarationKey(const std::string& name) {
  if (!name.empty() && name[0] == '\\') return name;
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

TSignalDeclaration* FindVhdlDeclaration(const std::string& name) { return FindSignalDeclaration(DeclarationKey(name)); }

bool IsDrivenClock(TSignalObj* row) {
  return row->ToClock() && !row->IsBus() && !row->IsSpacer() && IsStimulusSignal(*row) &&
         std::strcmp(row->GetDirection(), "input") != 0;
}

// The literal of a level of the row: "!" for none.
std::string LevelLiteral(TSignal* row, const TWaveLevel& level) {
  if (IsRealRow(*row)) return level.state == '!' ? "!" : RealLiteral(level.state, level.value);
  if (IsInoutSignal(*row) && !level.driven) return ToVHDLVectorStateFromSigObj(row, 'Z');
  if (level.state == '!') return "!";
  // A value a bench hands in or reads from a data file is none here.
  if (level.state == 'V' && (IsFileHandle(level.value.c_str()) || IsStateVariable(level.value.c_str())))
    return ToVHDLVectorStateFromSigObj(row, 'X');
  if (level.state == 'V') return DoVHDLMapping(row, level.value.c_str());
  return ToVHDLVectorStateFromSigObj(row, level.state);
}

// The elements of one waveform.  VHDL wants their times strictly
// increasing: an element at the time of the one before it (a segment of no
// length) takes that one's place.
struct TElement {
  std::string literal;
  double time;
};
void AddElement(std::vector<TElement>& elements, const std::string& literal, double time) {
  if (!elements.empty() && elements.back().time >= time) {
    elements.back().literal = literal;
    return;
  }
  elements.push_back({literal, time});
}

}  // namespace

void VHDLOutputParmList(std::ostream& os) {
  TParmDataList* datas = gActiveDiagram().parmDatas;
  if (!datas) return;
  for (auto* e = datas->head.next; e != &datas->tail; e = e->next) {
    TParmData* p = e->item;
    if (!p) continue;
    const std::pair<const char*, double> bounds[] = {{"_min", p->GetMinResult(false, 0.0)},
                                                     {"_max", p->GetMaxResult(false, 0.0)}};
    for (const auto& b : bounds) {
      const double v = TimeInDTU(b.second);
      os << "  signal " << MakeLegalVhdlName((std::string(p->name) + b.first).c_str()) << " : real := ";
      if (v == std::floor(v) && std::fabs(v) < 1e15) os << static_cast<long long>(v) << ".00;\n";
      else os << RealText(os, v) << ";\n";
    }
  }
}

void PutParmsOnVariableDeclList(TParmDataList& source, bool fromLibrary, std::vector<TParmData*>& dest) {
  for (auto* e = source.head.next; e != &source.tail; e = e->next) {
    TParmData* p = e->item;
    if (!p) continue;
    if (fromLibrary) {
      const TParmData* found = FindLibraryParmData(p->name);
      if (found && found->GetOwnerLib() != p->GetOwnerLib()) continue;
    }
    dest.push_back(p);
  }
}

void GetParmVariableDeclarations(std::ostream& os) {
  std::vector<TParmData*> parms;
  for (TParmDataList* lib : GetHdlHost().GetLibs())
    if (lib) PutParmsOnVariableDeclList(*lib, true, parms);
  if (TParmDataList* own = gActiveDiagram().parmDatas) PutParmsOnVariableDeclList(*own, false, parms);
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item && IsDrivenClock(e->item)) VHDLshowClockParmVariableDecls(os, e->item->ToClock());
  for (TParmData* p : parms) {
    const std::string name = static_cast<const char*>(p->name);
    auto variable = [&](const char* suffix) {
      os << "      variable " << MakeLegalVhdlName((name + suffix).c_str()) << " : real;" << "\n";
    };
    if (!p->Props.Is("IsApplyInput")) {
      variable("_min_real");
      variable("_max_real");
    } else if (std::strcmp(p->GetMaxExprHdlString(), "-1") == 0) {
      variable("_max_real");
    } else if (std::strcmp(p->GetMinExprHdlString(), "-1") == 0) {
      variable("_min_real");
    }
  }
  if (const DList<TExpr*>* regs = gActiveDiagram().registerExprs)
    for (const DListElement<TExpr*>* e = regs->head.next; e != &regs->tail; e = e->next) {
      const TExpr* x = e->item;
      const std::string owner = x && x->GetOwner() ? static_cast<const char*>(x->GetOwner()->name) : "";
      os << "      variable " << MakeLegalVhdlName((owner + "_" + (x ? x->GetAttrName() : "") + "_real").c_str())
         << " : real;" << "\n";
    }
}

void CreateTopLevelSignalsVHDL(std::ostream& os) {
  ClearSignalDeclarations();
  const bool simulatingProject = GetHdlHost().IsSimulatingProject();
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!row || row->IsBus() || row->IsSpacer()) continue;
      if (row->GetSignalActionType() != 0 && !row->IsSimulated() && !(simulatingProject && row->IsMutPort())) continue;
      const std::string name = VhdlSignalName(row->name);
      TSignalDeclaration* d = FindVhdlDeclaration(name);
      if (d) {
        d->msb = std::max(d->msb, row->GetIntMsb());
        d->lsb = std::min(d->lsb, row->GetIntLsb());
      } else {
        d = AddSignalDeclaration(DeclarationKey(name), name, row->GetIntMsb(), row->GetIntLsb());
      }
      if (row->IsSimulated() || row->IsMutOutputPort()) d->isWire = true;
      if (IsStimulusSignal(*row)) d->hasDriver = true;
      if (IsRealRow(*row)) d->isReal = true;
    }
  for (const auto& d : GetSignalDeclarations()) VHDLPrintSignalDeclaration(os, *d);
  os << "\n";
}

void VHDLPrintSignalDeclaration(std::ostream& os, const TSignalDeclaration& d) {
  // A reference into the design is declared there; an extended identifier
  // with periods is a plain identifier of its own.
  if ((IsHierarchicalName(d.name.c_str()) && d.name[0] != '\\') || !(d.isWire || d.hasDriver)) return;
  const std::string range = VHDLGetVectorDeclaration(d);
  // A real starts at 0.0, as a Verilog real does, until the row gives it a
  // number.
  if (d.isReal) os << "signal " << d.name << " : real := 0.0;\n";
  else if (range.empty()) os << "signal " << d.name << " : std_logic;\n";
  else os << "signal " << d.name << " : std_logic_vector " << range << ";\n";
}

std::string VHDLGetVectorDeclaration(const TSignalDeclaration& d) {
  if (d.msb == d.lsb) return std::string();
  return "(" + std::to_string(d.msb) + (d.msb > d.lsb ? " downto " : " to ") + std::to_string(d.lsb) + ")";
}

std::string VHDLGetVectorDeclaration(TSignalObj* row) {
  const std::string msb = row->GetMSB() ? row->GetMSB() : "";
  const std::string lsb = row->GetLSB() ? row->GetLSB() : "";
  if (msb == "0" && lsb == "0") return std::string();
  return "(" + msb + " downto " + lsb + ")";
}

void VHDLshowSignal(std::ostream& os, TSignal* row) {
  if (row->IsSimulated()) {
    if (const TProp* code = row->Props.Find("VHDLCode")) os << "  " << static_cast<const char*>(code->value) << "\n";
    return;
  }
  if (!IsStimulusSignal(*row) || !row->HasEvents()) return;
  os << "  " << VhdlSignalName(row->name) << " <= transport";
  OutputVHDLEventList(os, row);
}

void OutputVHDLEventList(std::ostream& os, TSignal* row) {
  // The row's segments as every stimulus writer reads them: in time order
  // (an edge a delay moved before the one ahead of it included), unknown
  // over an uncertain edge, up to the output end.
  TRowWaveOptions options;
  options.end = gLastOutputTime;
  const std::vector<TWaveSegment> segments = SegmentsOf(*row, ReadRowWave(*row, options), gLastOutputTime);
  if (segments.empty()) {
    os << ";\n\n";
    return;
  }
  std::vector<TElement> elements;
  for (const TWaveSegment& s : segments) {
    TWaveLevel level;
    level.state = s.state;
    level.value = s.value;
    std::string literal = LevelLiteral(row, level);
    // A real takes no unknown value: where the row holds no number the
    // signal keeps the one it had (from 0.0 at the start).
    if (literal.empty()) {
      if (!elements.empty()) continue;
      literal = "0.0";
    }
    AddElement(elements, literal, s.from);
  }
  os << kElementLead << elements.front().literal;
  for (size_t i = 1; i < elements.size(); ++i) {
    os << "," << kElementLead << elements[i].literal;
    OutputWaitTimeVHDL(os, 0.0, elements[i].time);
  }
  os << ";\n\n";
}

bool PrintVHDLEvent(std::ostream& os, TSignal* row, const TSignalDeclaration*, TEventIterator& it) {
  const std::string value = LevelLiteral(row, FutureLevelAt(*row, it));
  if (value == "!") {
    os << ";\n\n";
    return false;
  }
  // A real's level without a number adds no element.
  if (!value.empty()) os << "," << kElementLead << value;
  return true;
}

void OutputWaitTimeVHDL(std::ostream& os, double, double abs) {
  os << " after " << TimeInDTU(abs) << " " << VhdlTimeUnitName();
}

bool CreateVHDLModel(std::ostream& os) {
  os.imbue(std::locale::classic());
  os.setf(std::ios::fixed, std::ios::floatfield);
  os.precision(6);
  os << "library IEEE;\n" << "use IEEE.std_logic_1164.all;\n" << "\nentity " << kTop << " is\n" << "end " << kTop
     << ";\n\n";
  os << "architecture " << kArchitecture << " of " << kTop << " is\n"
     << "type TStatus is (TB_ABORT,TB_ONCE,TB_DONE,TB_LOOPING);\n" << "---- Components: ----\n";
  GetLastOutputTime();
  PrintVHDLRegisterSignals(os);
  os << "\n---- Parameters: ----\n";
  VHDLOutputParmList(os);
  os << "\n---- Top Level Signals: ----\n" << "signal tb_status : TStatus;\n" << "signal tb_status_driver : TStatus;\n";
  CreateTopLevelSignalsVHDL(os);
  os << "---- Signals: ----\n" << "begin\n";
  os << "  " << "tb_status_driver" << " <= TB_LOOPING; --diagram always running in auto-generated file\n";
  os << "  " << "tb_status" << " <= " << "tb_status_driver" << ";\n\n";
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!row || row->IsBus() || row->IsSpacer()) continue;
      if (TClock* clock = row->ToClock(); clock && IsStimulusSignal(*row)) VHDLshowClock(os, clock, false);
      else if (TSignal* s = row->ToSignal()) VHDLshowSignal(os, s);
    }
  // The design under test, in VHDL's own instantiation.
  std::string top;
  std::vector<std::string> ports;
  if (GetHdlHost().GetTopModule(top, ports)) {
    os << "  " << top << " : entity work." << top << " port map (";
    for (size_t i = 0; i < ports.size(); ++i) os << (i ? ", " : "") << ports[i] << " => " << ports[i];
    os << ");\n\n";
    GetHdlHost().RedrawDiagram();
  }
  // VHDL has no statement that ends a run: a failed assertion stops it at
  // the end marker.  (The simulator writes value dumps on its own command
  // line, so the watched rows need no text here.)
  // The run stops just after the end instant, so that what the rows and
  // clocks drive at that time itself (a clock's rise, through the delta
  // cycles of its process) is part of the run, as in the Verilog model: a
  // failed assertion ends the run before the values of its own time step
  // are dumped.
  const double end = GetEndDiagramTime();
  if (end < NoEndDiagramTime && end >= 0.0)
    os << "  process\n  begin\n    wait for " << TimeInDTU(end) << " " << VhdlTimeUnitName() << ";\n"
       << "    wait for 1 fs;\n"
       << "    assert false report \"end diagram marker\" severity failure;\n    wait;\n  end process;\n\n";
  os << "end " << kArchitecture << ";\n";
  return true;
}
