`timescale 1ns/1ps
// Gate-level cells with module paths, annotated from the SDF file named
// by the macro SDF (the test passes each file of the cross-check).
module buf_cell(y, a);
  output y;
  input a;
  buf g(y, a);
  specify
    (a => y) = 1;
  endspecify
endmodule
module and_cell(y, a, b);
  output y;
  input a, b;
  and g(y, a, b);
  specify
    (a => y) = 1;
    (b => y) = 1;
  endspecify
endmodule
module tri_cell(y, a, en);
  output y;
  input a, en;
  bufif1 g(y, a, en);
  specify
    (a => y) = (1, 1, 1);
    (en => y) = (1, 1, 1);
  endspecify
endmodule
module pair(y1, y2, a, b);
  output y1, y2;
  input a, b;
  buf_cell c1(y1, a);
  and_cell c2(y2, a, b);
endmodule
module tb;
  reg a, b, en;
  wire y1, y2, y3, y4, y5, y6;
  buf_cell u1(y1, a);
  and_cell u2(y2, a, b);
  tri_cell u3(y3, a, en);
  pair p(y4, y5, b, a);
  buf_cell u4(y6, b);
  initial begin
    $sdf_annotate(`SDF, tb);
    a = 0; b = 0; en = 1;
    #20 a = 1;
    #20 b = 1;
    #20 a = 0;
    #20 b = 0;
    #20 a = 1; b = 1;
    #20 en = 0;
    #20 en = 1;
    #20 a = 0;
    #20 $finish;
  end
  always @(y1) if ($time > 0) $display("%0t y1=%b", $realtime, y1);
  always @(y2) if ($time > 0) $display("%0t y2=%b", $realtime, y2);
  always @(y3) if ($time > 0) $display("%0t y3=%b", $realtime, y3);
  always @(y4) if ($time > 0) $display("%0t y4=%b", $realtime, y4);
  always @(y5) if ($time > 0) $display("%0t y5=%b", $realtime, y5);
  always @(y6) if ($time > 0) $display("%0t y6=%b", $realtime, y6);
endmodule
