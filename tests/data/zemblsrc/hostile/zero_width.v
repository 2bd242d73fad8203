module top;
  reg [0:0] a; reg [3:0] v; wire [3:0] w;
  assign w = v[5:2];
  initial begin
    v = 4'b1010;
    $display("%b %b %b", v[3:6], v[-1:0], v[1:2]);
    a = v[99];
  end
endmodule
