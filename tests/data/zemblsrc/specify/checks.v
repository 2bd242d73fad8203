`timescale 1ns/1ns
// Each check watches its own ports; the stimulus steps through the cases
// one at a time.
module su(d, clk);
  input d, clk;
  reg ntf;
  specify
    $setup(d, posedge clk, 10, ntf);
  endspecify
  always @(ntf) $display("%d %m.ntf=%b", $time, ntf);
endmodule
module ho(d, clk);
  input d, clk;
  specify
    $hold(posedge clk, d, 5);
  endspecify
endmodule
module ho0(d, clk);
  input d, clk;
  specify
    $hold(posedge clk, d, 0);
  endspecify
endmodule
module wi(clk);
  input clk;
  specify
    $width(posedge clk, 20);
  endspecify
endmodule
module pe(clk);
  input clk;
  specify
    specparam tP = 50;
    $period(posedge clk, tP);
  endspecify
endmodule
module sk(a, b);
  input a, b;
  specify
    $skew(posedge a, posedge b, 3);
  endspecify
endmodule
module re(rst, clk);
  input rst, clk;
  specify
    $recovery(negedge rst, posedge clk, 4);
  endspecify
endmodule
module sh(d, clk);
  input d, clk;
  specify
    $setuphold(posedge clk, d, 10, 5);
  endspecify
endmodule
module co(d, clk, en);
  input d, clk, en;
  specify
    $setup(d, posedge clk &&& en, 10);
  endspecify
endmodule
module ed(d, clk);
  input d, clk;
  specify
    $setup(d, edge[01, x0] clk, 10);
  endspecify
endmodule
module ve(dv, cv);
  input [1:0] dv;
  input [2:0] cv;
  reg n;
  specify
    $setup(dv, cv, 10, n);
  endspecify
  always @(n) $display("%d %m.n=%b", $time, n);
endmodule
module tb;
  reg d, d2, clk, a, b, rst, en, pclk, hd, hc;
  reg [1:0] dv;
  reg [2:0] cv;
  su u_su(d, clk);
  // a second instance watches its own data
  su u_su2(d2, clk);
  ho u_ho(hd, hc);
  ho0 u_ho0(hd, hc);
  wi u_wi(clk);
  pe u_pe(pclk);
  sk u_sk(a, b);
  re u_re(rst, clk);
  sh u_sh(d, clk);
  co u_co(d, clk, en);
  ed u_ed(d, clk);
  ve u_ve(dv, cv);
  initial begin
    d = 0; d2 = 0; clk = 0; a = 0; b = 0; rst = 1; en = 1; pclk = 1; dv = 0; cv = 0;
    // setup: d 95, clk 100
    #95 d = 1;
    #5 clk = 1;
    // width: high 100..115
    #15 clk = 0;
    // setup: d 190, clk 200 (equal to the limit)
    #75 d = 0;
    #10 clk = 1; d = 1;
    // width: high 200..230
    #30 clk = 0;
    // setuphold hold side: clk 300, d 303
    #70 clk = 1;
    #3 d = 0;
    // setuphold setup side: d 395, clk 400; x to 1 is a rising edge
    #67 clk = 0;
    #25 d = 1;
    #2 clk = 1'bx;
    #3 clk = 1;
    // z to 1 as well, with en low: the conditioned check stays quiet
    #50 clk = 0;
    #45 d = 0; en = 0;
    #2 clk = 1'bz;
    #3 clk = 1;
    #50 clk = 0; en = 1;
    // period: edges at 0 (counts as none), 40 and 100, then 140
    // skew: a 610, b 614 then a 710, b 713
    #60 a = 1;
    #4 b = 1;
    #50 a = 0; b = 0;
    #46 a = 1;
    #3 b = 1;
    // recovery: rst falls 800, clk rises 802; d2 changes 795
    #82 d2 = 1;
    #5 rst = 0;
    #2 clk = 1;
    #10 clk = 0; rst = 1;
    // vectors: dv both bits at 895, cv bit 0 at 900: two reports, one toggle
    #83 dv = 2'b11;
    #5 cv = 3'b001;
    #20 $finish;
  end
  // hold: the first edge comes with d (nothing recorded before it), the
  // next edge too, then d 3 after an edge and 5 after one
  initial begin
    hd = 0; hc = 0;
    #50 hc = 1; hd = 1;
    #10 hc = 0;
    #10 hc = 1; hd = 0;
    #10 hc = 0;
    #10 hc = 1;
    #3 hd = 1;
    #7 hc = 0;
    #10 hc = 1;
    #5 hd = 0;
  end
  initial begin
    #20 pclk = 0;
    #20 pclk = 1;
    #20 pclk = 0;
    #40 pclk = 1;
    #20 pclk = 0;
    #20 pclk = 1;
    #20 pclk = 0;
  end
endmodule
