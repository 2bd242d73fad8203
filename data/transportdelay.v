// Transport-delay flip-flop library: every change of a register or latch
// reaches its output TCO later, short pulses included.
//
// Ports of every model: Q output; D data; C clock (or latch enable);
// S set and R clear, active high (R wins over S); E clock enable, active
// high.  W is the width; the delays count nanoseconds.  Registers: P rising edge, N falling edge, B both
// edges; latches: H transparent while C is high, L while C is low.  _Asyn:
// set and clear act at once; _Syn: only at the clock edge or while the
// latch is open.  The state starts unknown.

`timescale 1ns / 1ps

module registerP_Asyn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(posedge C or posedge S or posedge R)
    if (R) state = {W{1'b0}};
    else if (S) state = {W{1'b1}};
    else if (E) state = D;
  always @(state)
    Q <= #TCO state;
endmodule

module registerP_Syn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(posedge C)
    begin
      if (R) state = {W{1'b0}};
      else if (S) state = {W{1'b1}};
      else if (E) state = D;
    end
  always @(state)
    Q <= #TCO state;
endmodule

module registerN_Asyn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(negedge C or posedge S or posedge R)
    if (R) state = {W{1'b0}};
    else if (S) state = {W{1'b1}};
    else if (E) state = D;
  always @(state)
    Q <= #TCO state;
endmodule

module registerN_Syn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(negedge C)
    begin
      if (R) state = {W{1'b0}};
      else if (S) state = {W{1'b1}};
      else if (E) state = D;
    end
  always @(state)
    Q <= #TCO state;
endmodule

module registerB_Asyn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C or posedge S or posedge R)
    if (R) state = {W{1'b0}};
    else if (S) state = {W{1'b1}};
    else if (E && (C === 1'b0 || C === 1'b1)) state = D;
  always @(state)
    Q <= #TCO state;
endmodule

module registerB_Syn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C)
    if ((C === 1'b0 || C === 1'b1)) begin
      if (R) state = {W{1'b0}};
      else if (S) state = {W{1'b1}};
      else if (E) state = D;
    end
  always @(state)
    Q <= #TCO state;
endmodule

module latchH_Asyn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C or D or S or R or E)
    if (R) state = {W{1'b0}};
    else if (S) state = {W{1'b1}};
    else if (C && E) state = D;
  always @(state)
    Q <= #TCO state;
endmodule

module latchH_Syn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C or D or S or R or E)
    if (C) begin
      if (R) state = {W{1'b0}};
      else if (S) state = {W{1'b1}};
      else if (E) state = D;
    end
  always @(state)
    Q <= #TCO state;
endmodule

module latchL_Asyn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C or D or S or R or E)
    if (R) state = {W{1'b0}};
    else if (S) state = {W{1'b1}};
    else if (!C && E) state = D;
  always @(state)
    Q <= #TCO state;
endmodule

module latchL_Syn (Q, D, C, S, R, E);
  parameter W = 1;
  parameter TCO = 0;
  output [W-1:0] Q;
  input [W-1:0] D;
  input C, S, R, E;
  reg [W-1:0] Q;
  reg [W-1:0] state;
  always @(C or D or S or R or E)
    if (!C) begin
      if (R) state = {W{1'b0}};
      else if (S) state = {W{1'b1}};
      else if (E) state = D;
    end
  always @(state)
    Q <= #TCO state;
endmodule
