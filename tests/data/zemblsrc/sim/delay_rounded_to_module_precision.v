// A delay is rounded to its own module's precision, also where another
// module's precision is finer: #0.125 under 100ns/100ns waits nothing.
`timescale 100ns/100ns
module coarse(go);
  input go;
  real t0;
  always @(posedge go) begin
    t0 = $realtime;
    #0.125 $display("%m %t %g", $realtime, $realtime - t0);
    #0.75 $display("%m %t %g", $realtime, $realtime - t0);
  end
endmodule

`timescale 1ns/10ps
module fine(go);
  input go;
  real d;
  always @(posedge go) begin
    d = 0.3333;
    #1.005 $display("%m %t", $realtime);
    #(d) $display("%m %t", $realtime);
  end
endmodule

`timescale 10ns/100ps
module top;
  reg g;
  real d;
  coarse c(g);
  fine f(g);
  initial begin
    g = 0;
    #2 g = 1;
    #20 d = 0.125;
    #(d) $display("top %t", $realtime);
    #0.25 $display("top %t", $realtime);
  end
endmodule
