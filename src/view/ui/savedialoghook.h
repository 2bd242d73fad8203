#pragma once
// The save dialogs' file-type hook over the program's file dialog: when the
// user picks another file type, the dialog's default extension and the name
// typed into it follow that type (a type whose pattern has no extension
// warns), and the export filters' patterns answer the lookup by index.
#include <string>
#include <vector>

#include "platform/qt/execdialog.h"
#include "view/ui/dgmfiles.h"

// The hook for a save dialog whose types are these filters, in this order.
kv::TSaveTypeHook SaveAsTypeHook(const std::vector<TDiagramFilter>& filters);

// The same for types given as (label, pattern) pairs.
kv::TSaveTypeHook SaveAsTypeHook(const std::vector<std::pair<std::string, std::string>>& types);

// The pattern of export filter `index` (counted from 1) of the installed
// diagram filters; null when there is none.
const char* ExportFilterPatternOf(unsigned long index);
