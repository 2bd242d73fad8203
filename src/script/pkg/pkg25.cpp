#include "script/bind.h"
#include "script/pkg/packages.h"

void RegisterSubsystem25(kvbind::TRegistry& r) { (void)r; }
