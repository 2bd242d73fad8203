#pragma once
// The options hold the print settings of the printing subsystem.
#include "print/printsettings.h"
