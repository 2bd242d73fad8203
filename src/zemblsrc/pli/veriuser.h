/* The task/function interface of IEEE 1364-1995 PLI 1.0 as this engine
   offers it: the table record of a user task or function, the reasons its
   misctf routine receives, and the tf_ routines. The names and argument
   orders are the standard's; the numbers of the reasons are this engine's
   (end of compile, force, release and scope come as 15 to 18). */
#ifndef KV_PLI_VERIUSER_H
#define KV_PLI_VERIUSER_H

#ifdef __cplusplus
extern "C" {
#endif

#ifndef PROTO_PARAMS
/* The parameter list arrives with its own parentheses and passes through unchanged, so
   PROTO_PARAMS((int n)) becomes (int n). A host that has defined the macro earlier keeps its own
   form. */
#define PROTO_PARAMS(params) params
#endif

/* The kinds go into the type member of a table record. None of them may be 0, because a record of
   type 0 ends the table. */
#define usertask 1
#define userfunction 2
#define userrealfunction 3

/* Each of the four routines of a table record receives one of these as its second argument. One
   routine can therefore stand in several members and switch on the reason. */
#define reason_checktf 1
#define reason_sizetf 2
#define reason_calltf 3
#define reason_save 4
#define reason_restart 5
#define reason_disable 6
#define reason_paramvc 7
#define reason_synch 8
#define reason_finish 9
#define reason_reactivate 10
#define reason_rosynch 11
#define reason_paramdrc 12
#define reason_interactive 13
#define reason_stop 14
#define reason_endofcompile 15
#define reason_force 16
#define reason_release 17
#define reason_scope 18

/* tf_typep */
#define tf_nullparam 0
/* A literal string has its own kind, apart from the numeric expressions from 10 up. Real arguments
   have kinds of their own as well, so a test for tf_readwrite alone refuses a real variable. */
#define tf_string 1
#define tf_specialparam 2
#define tf_readonly 10
#define tf_readwrite 11
#define tf_rwbitselect 12
#define tf_rwpartselect 13
#define tf_rwmemselect 14
#define tf_readonlyreal 15
#define tf_readwritereal 16

/* tf_nodeinfo node types */
#define tf_null_node 100
/* The node type decides which member of the node_value union holds the value: vecval_p for regs,
   integers, times and vector nets, strengthval_p for scalar nets, memoryval_p for memories and
   real_val_p for reals. */
#define tf_reg_node 101
#define tf_integer_node 102
#define tf_time_node 103
#define tf_netvector_node 104
#define tf_netscalar_node 105
#define tf_memory_node 106
#define tf_real_node 107

/* tf_message levels */
#define ERR_MESSAGE 1
/* The file functions use ERR_ERROR for a refused argument or a failed open, ERR_MESSAGE for a
   condition after which they go on, and ERR_INTERNAL for a case their own code does not handle. */
#define ERR_WARNING 2
#define ERR_ERROR 3
#define ERR_INTERNAL 4
#define ERR_SYSTEM 5

/* Tables initialise this record by position, so the order of the members is part of the interface:
   a member added in the middle would shift every value after it. User tables give the members from
   forwref on as 0 or null. */
typedef struct t_tfcell {
  short type;
  /* This number is handed to the routines as their first argument, so that several records can
     share one routine and still be told apart. */
  short data;
  int (*checktf)(int data, int reason);
  /* Returns the width of a function's result in bits; a task has no result and leaves it null. */
  int (*sizetf)(int data, int reason);
  int (*calltf)(int data, int reason);
  /* For reason_paramvc the third argument is the number of the argument that changed. */
  int (*misctf)(int data, int reason, int paramvc);
  char* tfname;
  int forwref;
  char* tfveritool;
  char* tferrmessage;
  int hash;
  struct t_tfcell* left_p;
  struct t_tfcell* right_p;
  char* namecell_p;
  int warning_printed;
} s_tfcell, *p_tfcell;

/* One record holds 32 bits, the least significant record first. A bit pair a/b means 0 for 0/0, 1
   for 1/0, z for 0/1 and x for 1/1, so 4'b10xz has avalbits 10 and bvalbits 3. */
typedef struct t_vecval {
  int avalbits;
  int bvalbits;
} s_vecval, *p_vecval;

typedef struct t_strengthval {
  int strength0;
  int strength1;
} s_strengthval, *p_strengthval;

/* The caller owns this record and passes its address to tf_exprinfo, which fills it in; expr_type
   tells which of the value members applies. */
typedef struct t_tfexprinfo {
  short expr_type;
  short padding;
  struct t_vecval* expr_value_p;
  double real_value;
  char* expr_string;
  /* The number of 32-bit records behind expr_value_p: a 40-bit expression takes two. */
  int expr_ngroups;
  int expr_vec_size;
  int expr_sign;
  int expr_lhs_select;
  int expr_rhs_select;
} s_tfexprinfo, *p_tfexprinfo;

typedef struct t_tfnodeinfo {
  short node_type;
  short padding;
  /* Only the member that node_type selects is meaningful; reading another one reinterprets the
     same pointer. */
  union {
    struct t_vecval* vecval_p;
    struct t_strengthval* strengthval_p;
    char* memoryval_p;
    double* real_val_p;
  } node_value;
  char* node_symbol;
  int node_ngroups;
  int node_vec_size;
  int node_sign;
  int node_ms_index;
  int node_ls_index;
  int node_mem_size;
  int node_lhs_element;
  int node_rhs_element;
  int* node_handle;
} s_tfnodeinfo, *p_tfnodeinfo;

/* The host's table of user tasks and functions, ended by a record of
   type 0. */
extern s_tfcell veriusertfs[];

/* The result identifies the current call of a task. The tf_i routines take it as their last
   argument, so that a routine can act on that call while another one is current. */
char* tf_getinstance(void);
int tf_nump(void);
int tf_inump(char* instance);
/* Arguments count from 1; number 0 stands for the result of a user function, which is how a
   function returns its value through tf_putp. */
int tf_typep(int n);
int tf_itypep(int n, char* instance);
int tf_sizep(int n);
int tf_isizep(int n, char* instance);
char* tf_mipname(void);
char* tf_imipname(char* instance);
char* tf_spname(void);
char* tf_ispname(char* instance);
/* Each call in the source has one pointer of its own here. It can carry a small integer as well as
   an address, and the routines that store and fetch it must agree on which. */
char* tf_getworkarea(void);
char* tf_igetworkarea(char* instance);
int tf_setworkarea(char* workarea);
int tf_isetworkarea(char* workarea, char* instance);
int tf_evaluatep(int n);
int tf_ievaluatep(int n, char* instance);
int tf_propagatep(int n);
int tf_ipropagatep(int n, char* instance);
struct t_tfexprinfo* tf_exprinfo(int n, struct t_tfexprinfo* info);
struct t_tfexprinfo* tf_iexprinfo(int n, struct t_tfexprinfo* info, char* instance);
struct t_tfnodeinfo* tf_nodeinfo(int n, struct t_tfnodeinfo* info);
struct t_tfnodeinfo* tf_inodeinfo(int n, struct t_tfnodeinfo* info, char* instance);
int tf_getp(int n);
int tf_igetp(int n, char* instance);
/* The low half is the return value and the high half goes through the pointer: 2 to the power 32
   plus 5 gives 5, with 1 in high. */
int tf_getlongp(int* high, int n);
int tf_igetlongp(int* high, int n, char* instance);
double tf_getrealp(int n);
double tf_igetrealp(int n, char* instance);
char* tf_getcstringp(int n);
char* tf_igetcstringp(int n, char* instance);
char* tf_strgetp(int n, int format);
char* tf_istrgetp(int n, int format, char* instance);
void tf_putp(int n, int value);
void tf_iputp(int n, int value, char* instance);
/* The halves come low first here, while tf_getlongp takes its high half ahead of the argument
   number. */
void tf_putlongp(int n, int low, int high);
void tf_iputlongp(int n, int low, int high, char* instance);
void tf_putrealp(int n, double value);
void tf_iputrealp(int n, double value, char* instance);
int tf_strdelputp(int n, int bitlength, int format, char* value, int delay, int delaytype);
int tf_istrdelputp(int n, int bitlength, int format, char* value, int delay, int delaytype, char* instance);
int tf_strlongdelputp(int n, int bitlength, int format, char* value, int lowdelay, int highdelay, int delaytype);
int tf_istrlongdelputp(int n, int bitlength, int format, char* value, int lowdelay, int highdelay, int delaytype,
                       char* instance);
int tf_strrealdelputp(int n, int bitlength, int format, char* value, double delay, int delaytype);
int tf_istrrealdelputp(int n, int bitlength, int format, char* value, double delay, int delaytype, char* instance);
int tf_setdelay(int delay);
int tf_isetdelay(int delay, char* instance);
int tf_setlongdelay(int lowdelay, int highdelay);
int tf_isetlongdelay(int lowdelay, int highdelay, char* instance);
int tf_setrealdelay(double delay);
int tf_isetrealdelay(double delay, char* instance);
void tf_clearalldelays(void);
void tf_iclearalldelays(char* instance);
/* From here on a change of an argument calls misctf with reason_paramvc, until tf_asynchoff. */
int tf_asynchon(void);
int tf_iasynchon(char* instance);
int tf_asynchoff(void);
int tf_iasynchoff(char* instance);
int tf_copypvc_flag(int n);
int tf_icopypvc_flag(int n, char* instance);
int tf_movepvc_flag(int n);
int tf_imovepvc_flag(int n, char* instance);
int tf_testpvc_flag(int n);
int tf_itestpvc_flag(int n, char* instance);
int tf_getpchange(int n);
int tf_igetpchange(int n, char* instance);
void tf_synchronize(void);
void tf_isynchronize(char* instance);
/* Asks for a misctf call with reason_rosynch at the end of the time step, when values have settled
   and may only be read. */
void tf_rosynchronize(void);
void tf_irosynchronize(char* instance);
int tf_gettime(void);
int tf_igettime(char* instance);
int tf_getlongtime(int* high);
int tf_igetlongtime(int* high, char* instance);
double tf_getrealtime(void);
double tf_igetrealtime(char* instance);
char* tf_strgettime(void);
int tf_getnextlongtime(int* low, int* high);
int tf_gettimeunit(void);
int tf_igettimeunit(char* instance);
int tf_gettimeprecision(void);
int tf_igettimeprecision(char* instance);
void tf_finish(void);
void tf_dofinish(void);
void tf_stop(void);
void tf_dostop(void);
/* The attribute lets the compiler check the arguments against the format; its numbers are the
   positions of the format and of the first variable argument. */
void tf_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tf_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tf_message(int level, const char* facility, const char* code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void tf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Data must be read back by tf_read_restart in the order and sizes in which it was written here. */
int tf_write_save(char* data, int size);
int tf_read_restart(char* data, int size);

/* The first operand is also the result: both halves are read and then overwritten. A low half of
   all ones plus 1 becomes 0 and carries 1 into the high half. */
void tf_add_long(int* low, int* high, int low2, int high2);
void tf_subtract_long(int* low, int* high, int low2, int high2);
void tf_multiply_long(int* low, int* high, int low2, int high2);
void tf_divide_long(int* low, int* high, int low2, int high2);
int tf_compare_long(int low1, int high1, int low2, int high2);
void tf_long_to_real(int low, int high, double* real);
void tf_real_to_long(double real, int* low, int* high);
void tf_scale_longdelay(char* instance, int low, int high, int* alow, int* ahigh);
void tf_unscale_longdelay(char* instance, int low, int high, int* alow, int* ahigh);
void tf_scale_realdelay(char* instance, double real, double* areal);
void tf_unscale_realdelay(char* instance, double real, double* areal);
char* tf_longtime_tostr(int low, int high);
void io_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* The descriptor is a bit mask with one bit for each channel, so one call can write to several
   files. */
void io_mcdprintf(int mcd, const char* format, ...) __attribute__((format(printf, 2, 3)));
char* mc_scan_plusargs(const char* prefix);

#ifdef __cplusplus
}
#endif

#endif
