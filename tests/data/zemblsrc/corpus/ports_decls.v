// header ports, port and data declarations, a net declaration assignment
module counter(clk, q, bus);
  parameter WIDTH = 4, STEP = 1;
  input clk;
  output [WIDTH-1:0] q;
  inout [7:0] bus;
  reg [WIDTH-1:0] q;
  reg [7:0] mem [0:15];
  integer i;
  time t;
  real r;
  event done;
  wire en = 1'b1;
  supply0 gnd;
  initial begin
    q = 0;
    i = 3;
    $display("start %d", q);
  end
  always #5 if (en) q = q + STEP; else q = q;
endmodule
