#include "io/hdl/verdecl.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <strings.h>
#include <unordered_map>

#include "core/active.h"
#include "core/prop.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vernames.h"
#include "model/events/eventiterator.h"
#include "model/expr/exprobj.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

std::vector<std::unique_ptr<TSignalDeclaration>> gDeclarations;
std::unordered_map<std::string, TSignalDeclaration*> gSignalDeclarationsHash;

const char* Safe(const char* s) { return s ? s : ""; }

std::string AllBits(TSignalObj* row, char state) { return ToVectorStateFromSigObj(row, state); }

}  // namespace

std::string TSignalDeclaration::GetRegName() const {
  if (!(isWire && hasDriver)) return name;
  if (!name.empty() && name.back() == ' ') return name.substr(0, name.size() - 1) + "_driver ";
  return name + "_driver";
}

const std::vector<std::unique_ptr<TSignalDeclaration>>& GetSignalDeclarations() { return gDeclarations; }

TSignalDeclaration* FindSignalDeclaration(const std::string& name) {
  auto it = gSignalDeclarationsHash.find(name);
  return it == gSignalDeclarationsHash.end() ? nullptr : it->second;
}

void ClearSignalDeclarations() {
  gSignalDeclarationsHash.clear();
  gDeclarations.clear();
}

TSignalDeclaration* AddSignalDeclaration(const std::string& key, const std::string& name, int msb, int lsb) {
  gDeclarations.push_back(std::make_unique<TSignalDeclaration>());
  TSignalDeclaration* d = gDeclarations.back().get();
  d->name = name;
  d->msb = msb;
  d->lsb = lsb;
  gSignalDeclarationsHash[key] = d;
  return d;
}

const char* GetVelmorTop() { return "velmor_top"; }
const char* GetStatusSignalName() { return "tb_status"; }
const char* GetStatusDriverName() { return "tb_status_driver"; }

std::string GetTimingModel() {
  const TPropList* props = gActiveDiagram().props;
  const std::string model = props ? Safe(props->GetValueOrBlank("DefaultTimingModel")) : std::string();
  // A diagram that names no model (an opened file's properties replace a
  // new diagram's defaults) has the default one, min/max, which every
  // other writer reads it as too.
  return model.empty() ? "minmax" : model;
}

void CreateTopLevelSignals(std::ostream& os) {
  ClearSignalDeclarations();
  auto add = [](const std::string& name, int msb, int lsb) { return AddSignalDeclaration(name, name, msb, lsb); };
  TSignalDeclaration* status = add(GetStatusSignalName(), 1, 0);
  status->isWire = status->hasDriver = true;
  const bool simulatingProject = GetHdlHost().IsSimulatingProject();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (row->IsBus() || row->IsSpacer()) continue;
      if (row->GetSignalActionType() != 0 && !row->IsSimulated() && !(simulatingProject && row->IsMutPort())) continue;
      const std::string name = MakeLegalVerilogName(row->name);
      TSignalDeclaration* d = FindSignalDeclaration(name);
      if (d) {
        d->msb = std::max(d->msb, row->GetIntMsb());
        d->lsb = std::min(d->lsb, row->GetIntLsb());
      } else {
        d = add(name, row->GetIntMsb(), row->GetIntLsb());
      }
      if (row->IsSimulated() || row->IsMutOutputPort()) d->isWire = true;
      if (IsStimulusSignal(*row)) d->hasDriver = true;
      if (row->GetRadixType() == RADIX_REAL) d->isReal = true;
    }
  }
  for (const auto& d : gDeclarations) VERprintSignalDeclaration(os, *d);
  os << "\n";
  os << "initial " << GetStatusDriverName() << " = 1'b1; //diagram always running in auto-generated file\n\n";
  if (const DList<TExpr*>* regs = gActiveDiagram().registerExprs) {
    const double none = TFixTime(NoEndDiagramTime).DtuValue();
    for (const DListElement<TExpr*>* e = regs->head.next; e != &regs->tail; e = e->next) {
      const double v = TFixTime(e->item->GetValue()).DtuValue();
      const std::string name = MakeLegalVerilogName(e->item->GetOwner() ? static_cast<const char*>(e->item->GetOwner()->name) : "",
                                                    (std::string("_") + e->item->GetAttrName()).c_str());
      os << "initial " << name << " = ";
      if (v == none) os << 0;
      else os << v;
      os << ";\n";
    }
  }
}

void VERprintSignalDeclaration(std::ostream& os, const TSignalDeclaration& d) {
  // A reference into the design is declared there; an escaped name with
  // periods is a plain identifier of its own.
  if (IsHierarchicalName(d.name.c_str()) && d.name[0] != '\\') return;
  const std::string r = VERGetVectorDeclaration(d);
  if (d.isWire) {
    os << "wire " << r << " " << d.name << ";\n";
    if (d.hasDriver) {
      os << "reg " << r << " " << d.GetRegName() << ";\n";
      os << "assign " << d.name << " = " << d.GetRegName() << ";\n";
    }
  } else if (d.hasDriver) {
    if (d.isReal) os << "real " << d.GetRegName() << ";\n";
    else os << "reg " << r << " " << d.GetRegName() << ";\n";
  }
}

std::string VERGetVectorDeclaration(const TSignalDeclaration& d) {
  if (d.msb == 0 && d.lsb == 0) return std::string();
  return "[" + std::to_string(d.msb) + ":" + std::to_string(d.lsb) + "]";
}

std::string VERGetVectorDeclaration(TSignalObj* row) {
  const std::string msb = Safe(row->GetMSB());
  const std::string lsb = Safe(row->GetLSB());
  if (msb == "0" && lsb == "0") return std::string();
  return "[" + msb + ":" + lsb + "]";
}

const char* VERGetDirectionDeclaration(TSignalObj* row) {
  return strcasecmp(row->GetDirection(), "input") == 0 ? "input" : "output";
}

void VERshowSignal(std::ostream& os, TSignal* row) {
  if (row->IsSimulated()) {
    if (const char* code = row->Props.GetValueOrBlank("VerilogCode"); code && *code) os << code << "\n";
    return;
  }
  if (!IsStimulusSignal(*row) || !row->HasEvents()) return;
  os << "initial" << "\n";
  os << "  begin                  //SIGNAL " << MakeLegalVerilogName(row->name) << "\n";
  OutputEventList(os, row);
  os << "  end" << "\n" << "\n";
}

void OutputEventList(std::ostream& os, TSignal* row) {
  const TSignalDeclaration* d = FindSignalDeclaration(MakeLegalVerilogName(row->name));
  const std::string reg = d ? d->GetRegName() : MakeLegalVerilogName(row->name);
  TRowWaveOptions options;
  options.end = gLastOutputTime;
  options.model = TimingModelOf(GetTimingModel());
  // The row's segments as every stimulus writer reads them: in time order
  // (an edge a delay moved before the one ahead of it included), unknown
  // over an uncertain edge, up to the output end.
  const TRowWave wave = ReadRowWave(*row, options);
  const std::vector<TWaveSegment> segments = SegmentsOf(*row, wave, gLastOutputTime);
  if (segments.empty()) return;
  // A real takes no unknown value: where the row holds no number the
  // variable keeps the one it had.
  const bool real = IsRealRow(*row);
  std::string value;
  if (real) value = RealLiteral(segments[0].state, segments[0].value);
  else if (segments[0].state == 'V') value = DoMapping(row, segments[0].value.c_str());
  else value = AllBits(row, segments[0].state);
  if (IsStateVariable(value.c_str()) || IsFileHandle(value.c_str())) value = AllBits(row, 'X');
  if (!value.empty()) os << "        " << reg << " = " << value << ";\n";
  double reached = 0.0;
  for (size_t i = 1; i < segments.size(); ++i) {
    TWaveLevel level;
    level.state = segments[i].state;
    level.value = segments[i].value;
    // A real's stretch without a number keeps the number before it.
    if (real && RealLiteral(level.state, level.value).empty()) continue;
    const double at = segments[i].from;
    OutputWaitTime(os, at - reached, at);
    reached = at;
    PrintEvent(os, row, d, level);
  }
  // The block lasts up to the row's last event, which ends its last level,
  // so that a run of the model alone goes on to there.
  if (!wave.edges.empty() && wave.edges.back().level.state == '!' && wave.edges.back().latest > reached) {
    OutputWaitTime(os, wave.edges.back().latest - reached, wave.edges.back().latest);
    os << "        ;\n";
  }
}

void OutputWaitTime(std::ostream& os, double wait, double abs) {
  os << "      #" << TimeInDTU(wait);
  if (abs != 0.0) os << "                    // Abs Time: " << TimeInDTU(abs);
  os << "\n";
}

void PrintEvent(std::ostream& os, TSignal* row, const TSignalDeclaration* d, const TWaveLevel& level) {
  std::string value;
  if (IsInoutSignal(*row) && !level.driven) value = AllBits(row, 'Z');
  else value = GetVerilogState(row, level);
  if (!value.empty() && value[0] == '!') {
    os << "        ;\n";
    return;
  }
  if (IsStateVariable(value.c_str()) || IsFileHandle(value.c_str())) value = AllBits(row, 'X');
  os << "        " << (d ? d->GetRegName() : MakeLegalVerilogName(row->name)) << " = " << value << ";\n";
}

std::string GetVerilogState(TSignal* row, const TWaveLevel& level) {
  if (level.state == '!') return "!";
  if (IsRealRow(*row)) {
    const std::string literal = RealLiteral(level.state, level.value);
    return literal.empty() ? "!" : literal;
  }
  if (level.state == 'V') return DoMapping(row, level.value.c_str());
  return AllBits(row, level.state);
}

std::string DoMapping(TSignal* row, const char* value) {
  std::string out;
  DefaultVerilogMapping(row, value, out);
  return out;
}

void DefaultVerilogMapping(TSignal* row, const char* value, std::string& out) {
  value = Safe(value);
  const std::string width = std::to_string(row->GetBitSize());
  const int type = row->GetRadixType();
  if (value[0] == '\'' && (value[1] == 'h' || value[1] == 'b')) {
    out = value;
  } else if (value[0] == '\'' && value[1] == 's') {
    out = value + 2;
  } else if (type == RADIX_HEX && IsHex(value)) {
    out = RawHexToVerilogHex(width.c_str(), value);
  } else if (type == RADIX_VARIES) {
    TMyString converted;
    ConvertUserDefinedToExState(value, row->GetRadix(), converted);
    out = static_cast<const char*>(converted);
  } else if (IsNotLegalVerilogState(value)) {
    out = AllBits(row, 'V');
  } else if (type == RADIX_BIN) {
    out = IsBinary(value) ? RawBinaryToVerilogBinary(width.c_str(), value) : std::string(value);
  } else if (IsStateVariable(value) || IsFileHandle(value)) {
    out = AllBits(row, 'X');
  } else {
    out = value;
  }
}

void VERprintPortInternalDeclaration(std::ostream& os, TSignalObj* row) {
  const bool stimulus = IsStimulusSignal(*row);
  const std::string r = VERGetVectorDeclaration(row);
  const std::string name = MakeLegalVerilogName(row->name);
  os << (stimulus ? "output" : VERGetDirectionDeclaration(row)) << " " << r << " " << name << ";\n";
  if (stimulus) os << "reg " << r << " " << name << ";\n";
}

void VERprintTopSignalDeclaration(std::ostream& os, TSignalObj* row) {
  os << " wire " << VERGetVectorDeclaration(row) << " " << MakeLegalVerilogName(row->name) << ";\n";
}
