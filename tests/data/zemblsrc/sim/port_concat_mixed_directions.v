// A port concatenation of an input and an output: each part carries its
// bits the way its direction says.
module inv({a, b});
  input a;
  output b;
  assign b = ~a;
endmodule

module pass_low({a[1:0], b});
  output [3:0] a;
  wire [3:0] a;
  input b;
  assign a = {3'b101, b};
endmodule

module top;
  wire [1:0] w;
  wire [2:0] u;
  reg r;
  assign w[1] = r;
  assign u[0] = r;
  inv i(w);
  pass_low p(u);
  initial begin
    r = 0;
    #1 $display("%b %b", w, u);
    r = 1;
    #1 $display("%b %b", w, u);
  end
endmodule
