// Cells as synthesis leaves them: gates without delay and a flip-flop
// primitive behind ports that registers, bits of a register and other
// cells' nets connect, clocked from a register. One cell's clock port is
// also waited on by a process, one cell's flip-flop is a process, and a
// process reads a gate's net between changes.
`timescale 1ns / 100ps
primitive dff_udp (q, d, clk);
  output q; reg q;
  input d, clk;
  initial q = 0;
  table
  // d clk : q : q+
     0 (01) : ? : 0 ;
     1 (01) : ? : 1 ;
     ? (?0) : ? : - ;
     * ?    : ? : - ;
  endtable
endprimitive
module DFF (Q, D, CK); output Q; input D, CK; dff_udp u (Q, D, CK); endmodule
module RDFF (Q, D, CK); output Q; input D, CK; reg Q; always @(posedge CK) Q = D; endmodule
module NAND2 (Y, A, B); output Y; input A, B; nand (Y, A, B); endmodule
module XOR2 (Y, A, B); output Y; input A, B; xor (Y, A, B); endmodule
module INV (Y, A); output Y; input A; not (Y, A); endmodule

module top;
  reg clk, rst;
  reg [3:0] pi;
  wire q0, q1, q2, q3, c0, c1, c2, c3, c4, c5;
  integer edges, n;
  NAND2 g0 (c0, pi[0], q3);
  XOR2 g1 (c1, c0, pi[1]);
  INV g2 (c2, c1);
  NAND2 g3 (c3, c2, pi[2]);
  XOR2 g4 (c4, c3, q0);
  INV g5 (c5, rst);
  DFF f0 (q0, c4, clk);
  DFF f1 (q1, q0, clk);
  DFF f2 (q2, q1, clk);
  RDFF f3 (q3, c2, clk);
  always @(posedge f1.CK) edges = edges + 1;
  always #5 clk = ~clk;
  initial begin
    clk = 0; rst = 0; pi = 4'b0000; edges = 0;
    #2 pi = 4'b0101;
    #10 pi = 4'b0011;
    #10 pi = 4'b0110;
    #10 pi = 4'b1111;
    #10 pi = 4'b0001;
    #10 rst = 1; pi = 4'b1010;
    #10 rst = 1'bx; pi = 4'b0100;
  end
  // Between the changes, when every net has settled.
  initial begin
    #0.5;
    for (n = 0; n < 40; n = n + 1) begin
      $display("= %0d %b%b%b%b %b%b%b%b%b%b %0d", n, q0, q1, q2, q3, c0, c1, c2, c3, c4, c5, edges);
      #2;
    end
    $finish;
  end
endmodule
