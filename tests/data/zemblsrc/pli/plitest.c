/* User tasks and functions written to the PLI 1.0 task/function and access
   interfaces only, so that the same code runs under the engine and under
   vvp (cadpli). Everything they report goes through io_printf. */
#include <stdio.h>
#include <string.h>

#include "acc_user.h"
#include "veriuser.h"

/* Prints each argument with the reader that fits its type. Arguments are numbered from 1, and
   whatever is not a string, real or null argument is read as an integer. */
static int show_call(int data, int reason) {
  int n = tf_nump(), i;
  (void)data;
  (void)reason;
  io_printf("show: %d args\n", n);
  for (i = 1; i <= n; ++i) {
    int t = tf_typep(i);
    if (t == tf_string) {
      io_printf("  %d: string \"%s\"\n", i, tf_getcstringp(i));
    } else if (t == tf_readonlyreal || t == tf_readwritereal) {
      io_printf("  %d: real %g\n", i, tf_getrealp(i));
    } else if (t == tf_nullparam) {
      io_printf("  %d: null\n", i);
    } else {
      int high = 0;
      /* The low 32 bits are the return value and the high 32 bits come back through the pointer,
         so a 64-bit argument prints as two ints. */
      int low = tf_getlongp(&high, i);
      io_printf("  %d: %s low %d high %d\n", i, t == tf_readwrite ? "rw" : "ro", low, high);
    }
  }
  return 0;
}

static int twice_size(int data, int reason) {
  (void)data;
  (void)reason;
  /* The width of the function's result, in bits. */
  return 32;
}

static int twice_call(int data, int reason) {
  (void)data;
  (void)reason;
  /* Parameter 0 is the function's own return value: $twice(21) puts 42 there. */
  tf_putp(0, 2 * tf_getp(1));
  return 0;
}

static int put_call(int data, int reason) {
  (void)data;
  (void)reason;
  tf_putp(1, tf_getp(2));
  return 0;
}

/* The instance of $watch, kept from its call: a parameter-change callback
   reads its arguments through the instance forms. */
static char* watch_instance;

static int watch_call(int data, int reason) {
  (void)data;
  (void)reason;
  watch_instance = tf_getinstance();
  /* Switches on the parameter-change callbacks that watch_misc receives; without it $watch would
     print nothing. */
  tf_asynchon();
  return 0;
}

static int watch_misc(int data, int reason, int param) {
  (void)data;
  if (reason == reason_paramvc && watch_instance)
    io_printf("watch: arg %d is %d\n", param, tf_igetp(param, watch_instance));
  return 0;
}

static int later_call(int data, int reason) {
  (void)data;
  (void)reason;
  /* Each call schedules a reactivation of its own, counted from the current time: $later(5, 12)
     called at 100 is reactivated at 105 and 112. */
  tf_setdelay(tf_getp(1));
  tf_setdelay(tf_getp(2));
  return 0;
}

static int later_misc(int data, int reason, int param) {
  (void)data;
  (void)param;
  if (reason == reason_reactivate) io_printf("later: reactivated at %d\n", tf_gettime());
  return 0;
}

static int sync_call(int data, int reason) {
  (void)data;
  (void)reason;
  io_printf("sync: called at %d\n", tf_gettime());
  /* Asks for a reason_synch callback at the end of the current time step. */
  tf_synchronize();
  return 0;
}

static int sync_misc(int data, int reason, int param) {
  (void)data;
  (void)param;
  /* The read-only callback is requested from inside the synch callback, so the three lines appear
     in the order called, synch, rosynch, at the same time. */
  if (reason == reason_synch) {
    io_printf("sync: synch at %d\n", tf_gettime());
    tf_rosynchronize();
  }
  if (reason == reason_rosynch) io_printf("sync: rosynch at %d\n", tf_gettime());
  return 0;
}

static int vcl_consumer(p_vc_record record) {
  /* The handle that vcl_call passed as user data comes back here and tells which object changed. */
  handle object = (handle)record->user_data;
  io_printf("vcl: %s changed at %d\n", acc_fetch_name(object), record->vc_lowtime);
  return 0;
}

static int vcl_call(int data, int reason) {
  handle object;
  (void)data;
  (void)reason;
  acc_initialize();
  object = acc_handle_tfarg(1);
  /* The registration outlasts this call, so the consumer keeps running on later changes.
     vcl_verilog_logic asks for logic values without strengths. */
  acc_vcl_add(object, vcl_consumer, (char*)object, vcl_verilog_logic);
  acc_close();
  return 0;
}

static int names_call(int data, int reason) {
  handle object;
  (void)data;
  (void)reason;
  acc_initialize();
  object = acc_handle_tfarg(1);
  io_printf("names: %s %s size %d type %d\n", acc_fetch_name(object), acc_fetch_fullname(object),
            acc_fetch_size(object), acc_fetch_type(object));
  acc_close();
  return 0;
}

static int finish_misc(int data, int reason, int param) {
  (void)data;
  (void)param;
  /* The routine is called for other reasons too, so it must pick out the end of the simulation.
     $atfinish has no calltf and works through this callback alone. */
  if (reason == reason_finish) io_printf("finish: seen\n");
  return 0;
}

/* Fields not named here are zero, which means no such routine. The entry with type 0 ends the
   table and must stay last. */
s_tfcell plitest_tfs[] = {
    {.type = usertask, .forwref = 1, .calltf = show_call, .tfname = "$show"},
    {.type = userfunction, .forwref = 1, .sizetf = twice_size, .calltf = twice_call, .tfname = "$twice"},
    {.type = usertask, .forwref = 1, .calltf = put_call, .tfname = "$put"},
    {.type = usertask, .forwref = 1, .calltf = watch_call, .misctf = watch_misc, .tfname = "$watch"},
    {.type = usertask, .forwref = 1, .calltf = later_call, .misctf = later_misc, .tfname = "$later"},
    {.type = usertask, .forwref = 1, .calltf = sync_call, .misctf = sync_misc, .tfname = "$sync"},
    {.type = usertask, .forwref = 1, .calltf = vcl_call, .tfname = "$vcl"},
    {.type = usertask, .forwref = 1, .calltf = names_call, .tfname = "$names"},
    {.type = usertask, .forwref = 1, .misctf = finish_misc, .tfname = "$atfinish"},
    {.type = 0},
};

p_tfcell plitest_boot(void) { return plitest_tfs; }
