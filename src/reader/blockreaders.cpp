#include "reader/blockreaders.h"

#include <array>
#include <utility>

namespace {

constexpr int kKinds = static_cast<int>(TBlockKind::Count);

std::array<TBlockReader, kKinds>& BlockReaders() {
  static std::array<TBlockReader, kKinds> readers;
  return readers;
}

// Indexed by file type; only the recognised input types are used.
constexpr int kInputTypes = kFileUnknown + 1;

std::array<TInputReader, kInputTypes>& InputReaders() {
  static std::array<TInputReader, kInputTypes> readers;
  return readers;
}

bool IsInputType(TFileType type) {
  return type == kFileTabParm || type == kFileCommaParm || type == kFileChrono ||
         type == kFilePodData || type == kFileWorkviewWave;
}

}  // namespace

const char* BlockKindName(TBlockKind kind) {
  static const char* const kNames[kKinds] = {
      "SIGNAL", "CLOCK",   "BUS",         "PARM",          "DELAY",
      "SETUP",  "HOLD",    "SAMPLE",      "TRIGGEREDSAMPLE", "SAMPLEDELAY",
      "TEXT",   "MARKER",  "VIEW",        "CORGROUP",      "PARMFILTERS",
      "SIGNALFILTERS", "RADIX", "PROJECT", "STYLE",        "DIAGRAMTESTBENCHSETTINGS",
      "MACROS"};
  int i = static_cast<int>(kind);
  return i >= 0 && i < kKinds ? kNames[i] : "";
}

TBlockReader RegisterBlockReader(TBlockKind kind, TBlockReader reader) {
  int i = static_cast<int>(kind);
  if (i < 0 || i >= kKinds) return TBlockReader();
  return std::exchange(BlockReaders()[i], std::move(reader));
}

const TBlockReader& GetBlockReader(TBlockKind kind) {
  static const TBlockReader kNone;
  int i = static_cast<int>(kind);
  return i >= 0 && i < kKinds ? BlockReaders()[i] : kNone;
}

namespace {
TReadFinisher& ReadFinisherSlot() {
  static TReadFinisher finisher;
  return finisher;
}
}  // namespace

TReadFinisher RegisterReadFinisher(TReadFinisher finisher) {
  return std::exchange(ReadFinisherSlot(), std::move(finisher));
}

const TReadFinisher& GetReadFinisher() { return ReadFinisherSlot(); }

TInputReader RegisterInputReader(TFileType type, TInputReader reader) {
  if (!IsInputType(type)) return TInputReader();
  return std::exchange(InputReaders()[type], std::move(reader));
}

const TInputReader& GetInputReader(TFileType type) {
  static const TInputReader kNone;
  return IsInputType(type) ? InputReaders()[type] : kNone;
}
