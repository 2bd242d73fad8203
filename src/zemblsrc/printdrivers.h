#pragma once
// $print_drivers: lists what drives a single-bit net, named by the net
// itself or by the text of its full name.
#include "zemblsrc/pli/acc_user.h"

namespace zembl {

int print_drivers_check(int data, int reason);
int print_drivers_call(int data, int reason);
void print_drivers_from_handle(handle net);

}  // namespace zembl
