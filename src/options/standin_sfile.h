#pragma once
// The shared file names now live in the core library.
#include "core/sfilename.h"
