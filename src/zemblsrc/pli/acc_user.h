/* The access routines of IEEE 1364-1995 PLI 1.0 as this engine offers
   them: the object type and property constants, the configuration
   parameters, the value, delay and value-change records and the acc_
   routines. Names and argument orders are the standard's; a handle is a
   pointer to an engine object. */
#ifndef KV_PLI_ACC_USER_H
#define KV_PLI_ACC_USER_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void* handle;
typedef int bool_acc;

/* Object types, full types and properties. */
#define accModule 20
#define accScope 21
#define accNet 25
#define accRegister 30
#define accPort 35
#define accTerminal 45
#define accInputTerminal 46
#define accOutputTerminal 47
#define accInoutTerminal 48
#define accCombPrim 140
#define accSeqPrim 142
#define accAndGate 144
#define accNandGate 146
#define accNorGate 148
#define accOrGate 150
#define accXorGate 152
#define accXnorGate 154
#define accBufGate 156
#define accNotGate 158
#define accBufif0Gate 160
#define accBufif1Gate 162
#define accNotif0Gate 164
#define accNotif1Gate 166
#define accNmosGate 168
#define accPmosGate 170
#define accCmosGate 172
#define accRnmosGate 174
#define accRpmosGate 176
#define accRcmosGate 178
#define accRtranGate 180
#define accRtranif0Gate 182
#define accRtranif1Gate 184
#define accTranGate 186
#define accTranif0Gate 188
#define accTranif1Gate 190
#define accPullupGate 192
#define accPulldownGate 194
#define accIntegerParam 200
#define accRealParam 202
#define accStringParam 204
#define accPath 206
#define accTchk 208
#define accPrimitive 210
#define accBit 212
#define accPortBit 214
#define accNetBit 216
#define accRegBit 218
#define accParameter 220
#define accSpecparam 222
#define accTopModule 224
#define accModuleInstance 226
#define accCellInstance 228
#define accModPath 230
#define accPrimPath 232
#define accWirePath 234
#define accInterModPath 236
#define accTermPath 238
#define accModTermPath 240
#define accTermModPath 242
#define accScalarPort 250
#define accBitSelectPort 252
#define accPartSelectPort 254
#define accVectorPort 256
#define accConcatPort 258
#define accWire 260
#define accWand 261
#define accWor 262
#define accTri 263
#define accTriand 264
#define accTrior 265
#define accTri0 266
#define accTri1 267
#define accTrireg 268
#define accSupply0 269
#define accSupply1 270
#define accNamedEvent 280
#define accIntegerVar 281
#define accRealVar 282
#define accTimeVar 283
#define accScalar 300
#define accVector 302
#define accCollapsedNet 304
#define accExpandedVector 306
#define accProtected 308
#define accVlogSimPath 310
#define accExpandedPath 312
#define accSwXlInvisibleNet 314
#define accAcceleratedNet 316
#define accSetup 366
#define accHold 367
#define accWidth 368
#define accPeriod 369
#define accRecovery 370
#define accSkew 371
#define accNoChange 376
#define accSetuphold 377
#define accInput 402
#define accOutput 404
#define accInout 406
#define accPositive 408
#define accNegative 410
#define accUnknown 412
#define accPathTerminal 420
#define accPathInput 422
#define accPathOutput 424
#define accDataPath 426
#define accTchkTerminal 428
#define accBitSelect 500
#define accPartSelect 502
#define accTask 504
#define accFunction 506
#define accStatement 508
#define accTaskCall 510
#define accFunctionCall 512
#define accSystemTask 514
#define accSystemFunction 516
#define accSystemRealFunction 518
#define accUserTask 520
#define accUserFunction 522
#define accUserRealFunction 524
#define accAssignmentStat 526
#define accContAssignStat 527
#define accNullStat 528
#define accDelayStat 530
#define accAssignDelayStat 532
#define accRtlDelayStat 534
#define accAssignEventStat 536
#define accAssignMultiStat 537
#define accRtlEventStat 538
#define accRtlMultiStat 539
#define accGenEventStat 540
#define accDisableStat 542
#define accAssignStat 544
#define accDeassignStat 546
#define accForceStat 548
#define accReleaseStat 550
#define accInitialStat 552
#define accAlwaysStat 554
#define accAtEventStat 556
#define accUnnamedBeginStat 558
#define accNamedBeginStat 560
#define accUnnamedForkStat 562
#define accNamedForkStat 564
#define accIfStat 566
#define accCaseStat 568
#define accCaseZStat 570
#define accCaseXStat 572
#define accForeverStat 574
#define accRepeatStat 576
#define accWhileStat 578
#define accForStat 580
#define accWaitStat 582
#define accConstant 600
#define accConcat 610
#define accOperator 620

/* acc_configure parameters. */
#define accPathDelayCount 1
#define accPathDelimStr 2
#define accDisplayErrors 3
#define accDefaultAttr0 4
#define accToHiZDelay 5
#define accEnableArgs 6
#define accDisplayWarnings 8
#define accDevelopmentVersion 11
#define accMapToMipd 17
#define accMinTypMaxDelays 19

/* acc_product_type */
#define accSimulator 1

/* Value formats. */
#define accBinStrVal 1
#define accOctStrVal 2
#define accDecStrVal 3
#define accHexStrVal 4
#define accScalarVal 5
#define accIntVal 6
#define accRealVal 7
#define accStringVal 8
#define accVectorVal 10

/* Scalar values. */
#define acc0 0
#define acc1 1
#define accX 2
#define accZ 3

/* Time types and delay models of acc_set_value. */
#define accTime 1
#define accSimTime 2
#define accRealTime 3
#define accNoDelay 0
#define accInertialDelay 1
#define accTransportDelay 2
#define accPureTransportDelay 3
#define accAssignFlag 4
#define accDeassignFlag 5
#define accForceFlag 6
#define accReleaseFlag 7

/* Edges of timing-check terminals. */
#define accNoedge 0
#define accEdge01 1
#define accEdge10 2
#define accEdge0x 4
#define accEdgex1 8
#define accEdge1x 16
#define accEdgex0 32
#define accPosedge 13
#define accNegedge 50

/* Value-change links. */
#define vcl_verilog_logic 2
#define vcl_verilog_strength 3
#define vcl_verilog vcl_verilog_logic
#define logic_value_change 1
#define strength_value_change 2
#define real_value_change 3
#define vector_value_change 4
#define event_value_change 5
#define integer_value_change 6
#define time_value_change 7
#define sregister_value_change 8
#define vregister_value_change 9
#define realtime_value_change 10
#define vcl0 0
#define vcl1 1
#define vclX 2
#define vclZ 3

typedef struct t_acc_vecval {
  int aval;
  int bval;
} s_acc_vecval, *p_acc_vecval;

typedef struct t_setval_value {
  int format;
  union {
    char* str;
    int scalar;
    int integer;
    double real;
    p_acc_vecval vector;
  } value;
} s_setval_value, *p_setval_value, s_acc_value, *p_acc_value;

typedef struct t_acc_time {
  int type;
  int low;
  int high;
  double real;
} s_acc_time, *p_acc_time;

typedef struct t_setval_delay {
  s_acc_time time;
  int model;
} s_setval_delay, *p_setval_delay;

typedef struct t_strengths {
  unsigned char logic_value;
  unsigned char strength1;
  unsigned char strength2;
} s_strengths, *p_strengths;

typedef struct t_vc_record {
  int vc_reason;
  int vc_hightime;
  int vc_lowtime;
  char* user_data;
  union {
    unsigned char logic_value;
    double real_value;
    handle vector_handle;
    s_strengths strengths_s;
  } out_value;
} s_vc_record, *p_vc_record;

typedef struct t_location {
  int line_no;
  char* filename;
} s_location, *p_location;

typedef struct t_timescale_info {
  short unit;
  short precision;
} s_timescale_info, *p_timescale_info;

/* Set by a routine that failed, cleared by the next one. */
extern int acc_error_flag;

int acc_initialize(void);
int acc_close(void);
int acc_configure(int item, const char* value);
int acc_product_type(void);
char* acc_product_version(void);
char* acc_version(void);
int acc_fetch_type(handle object);
int acc_fetch_fulltype(handle object);
const char* acc_fetch_type_str(int type);
int acc_object_of_type(handle object, int type);
int acc_object_in_typelist(handle object, int* types);
char* acc_fetch_name(handle object);
char* acc_fetch_fullname(handle object);
char* acc_fetch_defname(handle object);
int acc_compare_handles(handle a, handle b);
int acc_fetch_size(handle object);
int acc_fetch_range(handle object, int* msb, int* lsb);
int acc_fetch_direction(handle object);
int acc_fetch_index(handle object);
p_location acc_fetch_location(p_location location, handle object);
handle acc_fetch_timescale_info(handle object, p_timescale_info info);
int acc_fetch_precision(void);
handle acc_reset_buffer(handle any);
int acc_release_object(handle object);

handle acc_handle_parent(handle object);
handle acc_handle_scope(handle object);
char* acc_set_scope(handle module, const char* name);
handle acc_set_interactive_scope(void);
handle acc_handle_interactive_scope(void);
handle acc_next_topmod(handle previous);
handle acc_next_child(handle scope, handle previous);
handle acc_next_scope(handle scope, handle previous);
handle acc_handle_by_name(const char* name, handle scope);
handle acc_handle_object(const char* name);
handle acc_next(int* types, handle scope, handle previous);
handle acc_next_net(handle module, handle previous);
handle acc_next_port(handle module, handle previous);
handle acc_handle_port(handle module, int index);
handle acc_next_portout(handle module, handle previous);
handle acc_next_primitive(handle module, handle previous);
handle acc_next_parameter(handle module, handle previous);
handle acc_next_specparam(handle module, handle previous);
handle acc_next_bit(handle vector, handle previous);
int acc_count(handle (*next)(handle, handle), handle reference);
handle* acc_collect(handle (*next)(handle, handle), handle reference, int* count);
void acc_free(handle* array);
handle acc_next_terminal(handle primitive, handle previous);
handle acc_handle_terminal(handle primitive, int index);
handle acc_handle_conn(handle terminal);
handle acc_handle_loconn(handle port);
handle acc_handle_hiconn(handle port);
handle acc_next_driver(handle net, handle previous);
handle acc_next_driver_of_any_type(handle net, handle previous);
handle acc_next_load(handle net, handle previous);
handle acc_handle_simulated_net(handle net);

char* acc_fetch_value(handle object, const char* format, p_acc_value value);
int acc_set_value(handle object, p_setval_value value, p_setval_delay delay);
int acc_fetch_paramtype(handle parameter);
double acc_fetch_paramval(handle parameter);
double acc_fetch_tfarg(int n);
int acc_fetch_tfarg_int(int n);
char* acc_fetch_tfarg_str(int n);
handle acc_handle_tfarg(int n);
int acc_vcl_add(handle object, int (*consumer)(p_vc_record), char* user_data, int flags);
int acc_vcl_delete(handle object, int (*consumer)(p_vc_record), char* user_data, int flags);
/* Line callbacks: while the simulation is stepped, the routine is called
   with the file name, the line number and the user data of each line that
   runs in the module, task or function. */
int acc_mod_lcb_add(handle module, void (*routine)(char* file, int line, char* user_data), char* user_data);
int acc_mod_lcb_delete(handle module, void (*routine)(char* file, int line, char* user_data), char* user_data);
/* Attributes are not kept: each call gives its default. */
double acc_fetch_attribute(handle object, const char* attribute, double default_value);
int acc_fetch_attribute_int(handle object, const char* attribute, int default_value);
char* acc_fetch_attribute_str(handle object, const char* attribute, char* default_value);
int acc_fetch_argc(void);
char** acc_fetch_argv(void);

/* Module paths, timing checks and the routines this engine answers with
   nothing. */
handle acc_next_cell(handle scope, handle previous);
handle acc_next_cell_load(handle net, handle previous);
handle acc_next_loconn(handle port, handle previous);
handle acc_next_hiconn(handle port, handle previous);
void acc_set_current_scope(handle scope);
handle acc_handle_tfinst(void);
handle acc_handle_calling_mod_m(void);
handle acc_next_modpath(handle module, handle previous);
handle acc_handle_modpath(handle module, const char* source, const char* destination, ...);
handle acc_handle_path(handle source, handle destination);
handle acc_handle_datapath(handle path);
handle acc_next_input(handle path, handle previous);
handle acc_next_output(handle path, handle previous);
handle acc_handle_pathin(handle path);
handle acc_handle_pathout(handle path);
int acc_fetch_polarity(handle path);
int acc_fetch_edge(handle terminal);
handle acc_handle_condition(handle terminal);
handle acc_next_tchk(handle module, handle previous);
handle acc_handle_tchk(handle module, int type, const char* name1, int edge1, const char* name2, int edge2, ...);
handle acc_handle_tchkarg1(handle check);
handle acc_handle_tchkarg2(handle check);
handle acc_handle_notifier(handle check);

/* Delays. With accMinTypMaxDelays false each delay is one argument (a
   double* for acc_fetch_delays, a double for the others); with it true,
   three: minimum, typical, maximum. */
int acc_fetch_delays(handle object, ...);
int acc_replace_delays(handle object, ...);
int acc_append_delays(handle object, ...);
int acc_fetch_pulsere(handle path, ...);
int acc_append_pulsere(handle path, ...);
int acc_replace_pulsere(handle path, ...);
int acc_set_pulsere(handle path, double reject, double error);
int acc_fetch_delay_mode(handle object);

#ifdef __cplusplus
}
#endif

#endif
