#pragma once
// The packages of the main package qor and of subsystem 24 (properties,
// histories and texts; projects and the design tree; settings; file
// associations; component information), registered by boot_qor in the
// interface's order.
#include "core/dlistiter.h"
#include "script/bindtypes.h"

class ITreeScope;

// A cursor over a module's port list: its elements hold the ports as tree
// nodes, handed out as the ports they are.
using TTreeConnectionInstIter = DListIterator<ITreeScope*>;
KV_BIND_PACKAGE(TTreeConnectionInstIter, "TTreeConnectionInstIterPtr");
KV_BIND_LASTING(TTreeConnectionInstIter);

namespace kvbind {
class TRegistry;
}

// The 130 functions of qor, in their order.
void RegisterQorPackage(kvbind::TRegistry& r);
void RegisterPropertyPackages(kvbind::TRegistry& r);
void RegisterProjectPackages(kvbind::TRegistry& r);
void RegisterSettingsPackages(kvbind::TRegistry& r);
void RegisterFileAssocPackages(kvbind::TRegistry& r);
void RegisterComponentInfoPackages(kvbind::TRegistry& r);
