/*
 * Builds native file text, parses it from memory into whatever rows the active diagram holds, and
 * prints clocks back to text for round-trip comparison.
 */
#include "model/clock_fixture.h"

#include "model/signals/tsignal.h"

namespace clocktest {

TReadResult ReadNative(const std::string& version, const std::string& body) {
  return ReadNativeText("Veduvi Duvidid Evavov v" + version + " - Output File\n" + body);
}

TReadResult ReadNativeText(const std::string& text) {
  std::istringstream in(text);
  TScopedBlockReader clockReader(TBlockKind::Clock, TBlockReader());
  InstallClockBlockReader();
  TScopedBlockReader signalReader(TBlockKind::Signal, TBlockReader());
  TScopedBlockReader radixReader(TBlockKind::Radix, TBlockReader());
  InstallSignalBlockReaders();
  TTestFileHost fileHost;
  IFileParseHost* previous = SetFileParseHost(&fileHost);
  TFileParseImp reader;
  TReadResult result;
  // If opening fails, the result keeps its defaults: not complete, read code 0.
  if (reader.OpenFromStream(in)) {
    result.complete = reader.Parse();
    result.readCode = reader.GetReadCode();
  }
  reader.CloseWithoutDeleting();
  // The installed host is a local, so the previous one must return before this function ends, or
  // the global pointer would dangle.
  SetFileParseHost(previous);
  return result;
}

std::string WriteClocks(TSigObjList& rows) {
  std::ostringstream os;
  // Rows that are not clocks are skipped; the rest print in list order.
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (TClock* c = it.Current()->ToClock()) c->printOn(os);
  return os.str();
}

}  // namespace clocktest
