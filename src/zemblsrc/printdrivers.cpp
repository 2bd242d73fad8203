// The driver listing task of the user tf table. Its argument may be the
// net or a string with the net's name: the check accepts both, and the
// call looks a string up by name and takes anything else as the net.
#include "zemblsrc/printdrivers.h"

#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int print_drivers_check(int, int) {
  acc_initialize();
  for (int i = 1; i <= tf_nump(); ++i) {
    if (tf_typep(i) == tf_string) continue;
    handle h = acc_handle_tfarg(i);
    if (!h) tf_error("parameter #%d to $print_drivers is illegal", i);
    else if (acc_fetch_type(h) != accNet) tf_error("parameter #%d to $print_drivers must be a net", i);
    else if (acc_fetch_size(h) != 1) tf_error("parameter #%d to $print_drivers must be a single-bit", i);
  }
  acc_close();
  return 0;
}

int print_drivers_call(int, int) {
  acc_initialize();
  handle net = nullptr;
  if (tf_typep(1) == tf_string) {
    const char* name = tf_getcstringp(1);
    if (!name || !*name) {
      tf_warning("Argument 1 must be a string");
      acc_close();
      return 0;
    }
    net = acc_handle_by_name(name, nullptr);
    if (!net) {
      tf_warning("Couldn't find net with given name");
      acc_close();
      return 0;
    }
  } else {
    net = acc_handle_tfarg(1);
  }
  if (net) print_drivers_from_handle(net);
  acc_close();
  return 0;
}

void print_drivers_from_handle(handle net) {
  if (acc_fetch_type(net) != accNet) {
    warning("argument must be a net");
    return;
  }
  io_printf("Net %s is driven by the following nets:\n", acc_fetch_fullname(net));
  for (handle d = acc_next_driver_of_any_type(net, nullptr); d; d = acc_next_driver_of_any_type(net, d)) {
    const int type = acc_fetch_type(d);
    if (type == accTerminal) {
      io_printf("terminal\n");
    } else if (type == 508) {
      s_location loc{0, nullptr};
      acc_fetch_location(&loc, d);
      io_printf("continuous assigment at %s:%d\n", loc.filename ? loc.filename : "", loc.line_no);
    }
  }
}

}  // namespace zembl
