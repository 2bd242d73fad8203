`timescale 1ns / 10ps
// A gate-level netlist as a synthesis tool writes it: a sequential UDP
// flip-flop with a reset, cells with specify path delays, instance names
// with escaped identifiers, and a $monitor over the outputs.
primitive udp_dff (q, d, clk, rn);
  output q; reg q;
  input d, clk, rn;
  table
  // d clk rn : q : q+
     ?  ?   0 : ? : 0;
     0 (01) 1 : ? : 0;
     1 (01) 1 : ? : 1;
     ? (1?) 1 : ? : -;
     ? (?0) 1 : ? : -;
     *  ?   1 : ? : -;
     ?  ?  (?1) : ? : -;
  endtable
endprimitive

module DFFR (Q, D, CK, RN);
  output Q; input D, CK, RN;
  udp_dff u (Q, D, CK, RN);
  specify
    (CK => Q) = (0.3, 0.4);
    (RN => Q) = 0.2;
  endspecify
endmodule

module NAND2 (Y, A, B);
  output Y; input A, B;
  nand (Y, A, B);
  specify
    (A => Y) = (0.12, 0.1);
    (B => Y) = (0.15, 0.11);
  endspecify
endmodule

module INV (Y, A);
  output Y; input A;
  not (Y, A);
  specify
    (A => Y) = 0.05;
  endspecify
endmodule

module counter2 (q, clk, rn);
  output [1:0] q; input clk, rn;
  wire n1, n2, \q0_n , \d1 ;
  DFFR \q_reg[0] (.Q(q[0]), .D(\q0_n ), .CK(clk), .RN(rn));
  DFFR \q_reg[1] (.Q(q[1]), .D(\d1 ), .CK(clk), .RN(rn));
  INV U1 (.Y(\q0_n ), .A(q[0]));
  NAND2 U2 (.Y(n1), .A(q[0]), .B(q[1]));
  NAND2 U3 (.Y(n2), .A(n1), .B(q[1]));
  NAND2 U4 (.Y(\d1 ), .A(n2), .B(\U5/y ));
  NAND2 \U5/n (.Y(\U5/y ), .A(q[0]), .B(n1));
endmodule

module tb;
  reg clk, rn;
  wire [1:0] q;
  counter2 dut (q, clk, rn);
  initial begin
    $monitor("%t q=%b,q0_n=%b,d1=%b", $realtime, q, dut.\q0_n , dut.\d1 );
    clk = 0; rn = 0;
    #2 rn = 1;
    repeat (10) #5 clk = ~clk;
    #1 rn = 0;
    #3 $finish;
  end
endmodule
