#include "editor/sourcelink.h"

namespace {
ISourceEditors gNone;
ISourceEditors* gEditors = &gNone;
}  // namespace

ISourceEditors& GetSourceEditors() { return *gEditors; }
void SetSourceEditors(ISourceEditors* editors) { gEditors = editors ? editors : &gNone; }
