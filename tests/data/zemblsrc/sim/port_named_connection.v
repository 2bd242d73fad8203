`timescale 1ns / 1ns
module inv(i, o);
  input i;
  output o;
  assign o = ~i;
endmodule
module top;
  reg r;
  wire w;
  inv u(.o(w), .i(r));
  initial begin
    r = 0;
    #1 $display("w=%b", w);
    r = 1;
    #1 $display("w=%b", w);
  end
endmodule
