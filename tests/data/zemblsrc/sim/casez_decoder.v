`timescale 1ns / 1ns
// Decoders as RTL writes them: an instruction decoder and a priority
// encoder with casez and ? in the labels, an address decoder whose labels
// are parameters with ?, and casez on a value with x and z bits.
module top;
  parameter ROM = 8'b0000_????, RAM = 8'b01??_????, IO = 8'b1111_00??;
  reg [7:0] op, addr;
  reg [3:0] req;
  reg [2:0] grant;
  reg [15:0] sel;
  integer i;
  function [8*5:1] decode;
    input [7:0] op;
    casez (op)
      8'b0000_0000: decode = "nop";
      8'b0001_????: decode = "load";
      8'b0010_????: decode = "store";
      8'b01??_???1: decode = "addi";
      8'b01??_???0: decode = "add";
      8'b1???_????: decode = "jump";
      default: decode = "undef";
    endcase
  endfunction
  always @(req)
    casez (req)
      4'b???1: grant = 0;
      4'b??10: grant = 1;
      4'b?100: grant = 2;
      4'b1000: grant = 3;
      default: grant = 7;
    endcase
  always @(addr)
    casez (addr)
      ROM: sel = 16'h0001;
      RAM: sel = 16'h0002;
      IO: sel = 16'h0004;
      default: sel = 16'h8000;
    endcase
  initial begin
    for (i = 0; i < 12; i = i + 1) begin
      op = i * 23;
      #1 $display("op %b %0s", op, decode(op));
    end
    op = 8'b0001_xxxx;
    #1 $display("op %b %0s", op, decode(op));
    op = 8'b01zz_zzz1;
    #1 $display("op %b %0s", op, decode(op));
    op = 8'bx000_0000;
    #1 $display("op %b %0s", op, decode(op));
    for (i = 0; i < 16; i = i + 1) begin
      req = i;
      #1 $display("req %b grant %0d", req, grant);
    end
    req = 4'bz100;
    #1 $display("req %b grant %0d", req, grant);
    req = 4'bx010;
    #1 $display("req %b grant %0d", req, grant);
    for (i = 0; i < 256; i = i + 37) begin
      addr = i;
      #1 $display("addr %h sel %h", addr, sel);
    end
    addr = 8'hf3;
    #1 $display("addr %h sel %h", addr, sel);
  end
endmodule
