#pragma once
// The registration functions of the package files, called by boot_qor in
// the interface's order.
namespace kvbind {
class TRegistry;
}

// Subsystem 25, in the order of its package table.
void RegisterSubsystem25(kvbind::TRegistry& r);
