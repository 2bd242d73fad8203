#include "io/import/fastbin.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "io/import/fastbinload.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"
#include "reader/fileparseimp.h"

namespace {

// One line of at most max characters, its line end included when it fits.
std::string ReadShortLine(std::istream& in, size_t max) {
  std::string line;
  int c;
  while (line.size() < max && (c = in.get()) != std::char_traits<char>::eof()) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return line;
}

// The first two integers of a text (0 where there is none).
void TwoInts(const std::string& text, int& a, int& b) {
  a = b = 0;
  const char* p = text.c_str();
  const char* end = p + text.size();
  int* out[2] = {&a, &b};
  for (int* v : out) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const auto r = std::from_chars(p, end, *v);
    if (r.ec != std::errc()) return;
    p = r.ptr;
  }
}

}  // namespace

bool ValidHPFastBinFile(std::istream& file, bool* identityOk, const std::string& path) {
  // The prompts name the file: an import may follow another of the same kind.
  const std::string named = path.empty() ? std::string() : "The file " + path + ":\n";
  const bool identity = ReadShortLine(file, 99) == "HPLogic_Fast_Binary_Format_Data_File\n";
  if (identityOk) *identityOk = identity;
  if (!identity &&
      kv::MessageBox(named + "You have not selected an HP Fast Binary Format File.\n You may try to continue anyway by clicking "
                     "Yes, however this may cause a crash.\n To exit click No.",
                     "Invalid File", kv::MB_YESNO) == kv::IDNO)
    return false;
  int major = 0, minor = 0;
  TwoInts(ReadShortLine(file, 99), major, minor);
  if (major == 1 && minor == 0) return true;
  const std::string text = named + std::string("Quennarble products only support version 1.0 of the HP Fast Binary Format.\n") +
                           "You have selected a file whose version is " + std::to_string(major) + "." +
                           std::to_string(minor) + "\n You may try to continue anyway by clicking Yes.  To exit click No.";
  return kv::MessageBox(text, "Invalid Version", kv::MB_YESNO) != kv::IDNO;
}

THPFastBinarySignalLoader::THPFastBinarySignalLoader(std::unique_ptr<THPFastBinRead> reader)
    : fReader(std::move(reader)) {
  gReader = fReader.get();
}

THPFastBinarySignalLoader::~THPFastBinarySignalLoader() {
  if (gReader == fReader.get()) {
    gReader = nullptr;
    FreeFastBinBuffers();
  }
  // The reader's destructor lets DG forget its records.
}

void THPFastBinarySignalLoader::LoadSelectedSignals(TSigList* list) {
  if (!list || !fReader) return;
  gReader = fReader.get();
  DG = fReader->Group();
  LoadFastBinSignals(*this, *list);
}

bool HPFASTBIN_To_IF(TFileParse& reader) {
  BeginImportRead(reader);
  const std::string path = static_cast<const char*>(reader.fileName);
  bool identity = true;
  // The identification is checked on the reader's own stream (back at its
  // start); only a reader without one opens the file for it.
  if (reader.stream) {
    if (!ValidHPFastBinFile(*reader.stream, &identity, path)) return false;
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    if (!ValidHPFastBinFile(file, &identity, path)) return false;
  }
  // A dialog still open on an earlier file lets go of it first.
  GetImportHost().CancelOpenImport();
  // The reader reads the file itself, both passes; an input the caller holds
  // in a stream (no file) is read from a copy of its bytes.
  std::unique_ptr<THPFastBinRead> read;
  if (std::string bytes; CopyCallerStream(reader, bytes))
    read = std::make_unique<THPFastBinRead>(path.c_str(), std::move(bytes));
  else
    read = std::make_unique<THPFastBinRead>(path.c_str());
  if (!identity) read->AcceptFileId();
  if (!read->StartFunction()) {
    kv::MessageBox("The file " + path + " could not be read: " + read->ErrorText() + ".", "Import Error",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    EndImportRead();
    return false;
  }
  auto* loader = new THPFastBinarySignalLoader(std::move(read));
  gSignalLoader = loader;
  loader->FileName = path.c_str();

  // One signal per label; a label that only names one offered already (a
  // reference entry, or data shared with an earlier label) is not offered
  // again.
  for (int j = 0; j < DG->GetNumberOfDataSets(); ++j) {
    const DataSet* set = DG->GetDataSet(j);
    for (int k = 0; set && k < set->GetNumberOfLabelEntries(); ++k) {
      const LabelEntry* entry = set->GetLabelEntry(k);
      if (!entry || entry->IsShared() || set->IsReferringSlot(k)) continue;
      std::vector<char> name(entry->GetLabelName().begin(), entry->GetLabelName().end());
      name.push_back('\0');
      ConvertIllegalCharsToUnderscores(name.data(), " ");
      auto* signal = new TSignal(name.data(), 'X');
      signal->SetIntMsb(j);
      signal->SetIntLsb(k);
      signal->PendingExState = "";
      auto* node = new TSignalNode(signal);
      node->SetName(signal->name);
      loader->Root.AddChildNode(node);
    }
  }

  TOptions* options = GetOptions();
  if (options && options->UsesFilterFile) {
    loader->LoadFromFileFilter();
    delete loader;
  } else {
    GetImportHost().OpenImportDialog(loader);
  }
  EndImportRead();
  return true;
}
