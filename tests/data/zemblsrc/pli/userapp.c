/* A user's PLI 1.0 application in its classic form: one veriusertfs table
   and a bootstrap that hands out the same table. It is linked into the
   engine's tests and built as a shared object that drelcmd and the
   program load with +loadpli1=. */
#include <string.h>

#include "veriuser.h"

/* $greet("text", n): prints the text, the number and what the run's
   +greeting= plus argument says. */
static int greet_call(int data, int reason) {
  const char* who = mc_scan_plusargs("greeting=");
  (void)data;
  (void)reason;
  io_printf("greet %s %d %s\n", tf_getcstringp(1), tf_getp(2), who ? who : "(none)");
  return 0;
}

/* Once the design is built, each $greet says so before any of them runs. */
static int greet_misc(int data, int reason, int paramvc) {
  (void)data;
  (void)paramvc;
  if (reason == reason_endofcompile) io_printf("compiled: $greet at %s\n", tf_spname());
  return 0;
}

static int greet_check(int data, int reason) {
  (void)data;
  (void)reason;
  if (tf_nump() != 2) tf_error("$greet takes a text and a number");
  return 0;
}

/* $usum(a, b): a + b, 32 bits. */
static int usum_size(int data, int reason) {
  (void)data;
  (void)reason;
  return 32;
}

static int usum_call(int data, int reason) {
  (void)data;
  (void)reason;
  tf_putp(0, tf_getp(1) + tf_getp(2));
  return 0;
}

s_tfcell veriusertfs[] = {
    {usertask, 0, greet_check, 0, greet_call, greet_misc, "$greet", 0, 0, 0, 0, 0, 0, 0, 0},
    {userfunction, 0, 0, usum_size, usum_call, 0, "$usum", 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

p_tfcell userapp_boot(void) { return veriusertfs; }
