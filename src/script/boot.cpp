// The order in which boot_qor registers the interface: the main package qor,
// then the object packages, each package's functions together.
#include "script/bind.h"
#include "script/pkg/packages.h"
#include "script/pkg/packages24.h"

void RegisterInterface(kvbind::TRegistry& r) {
  // ==== Subsystem 24: the main package qor, then the packages of
  // properties, histories and texts, of projects and the design tree, of the
  // file associations, of the component information and of the settings.
  // (Written in src/script/pkg/ by their own files; their Register...
  // calls go here, in the table order of the interface.)
  RegisterQorPackage(r);
  RegisterPropertyPackages(r);
  RegisterProjectPackages(r);
  RegisterFileAssocPackages(r);
  RegisterComponentInfoPackages(r);
  RegisterSettingsPackages(r);

  // ==== end of subsystem 24

  // ==== Subsystem 25: rows, events, signals, clocks and buses, parameters,
  // samples and delays, markers and texts, views and files, the test-bench
  // cursors and the test-bench information iterators.
  RegisterSubsystem25(r);
}
