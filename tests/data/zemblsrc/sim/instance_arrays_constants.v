// Constants in the connections of arrays of instances: each instance takes
// its own bits of a constant as wide as all of them, also as a part of a
// concatenation; a one-bit constant goes to every instance; x and z bits
// stay in their places.
module pass_cell(o, i); output o; input i; assign o = i; endmodule
module pair_cell(o, i); output [1:0] o; input [1:0] i; assign o = i; endmodule
module instance_arrays_constants;
  reg [15:0] regff; reg read;
  wire [31:0] ad; wire [1:0] y4; wire [3:0] m, one; wire [7:0] p; wire [3:0] xz;
  bufif0 ad_drv [31:0] (ad, {16'b0, regff}, read);
  buf b4 [1:0] (y4, 2'b10);
  pass_cell c [3:0] (m, 4'b1001);
  pass_cell d [0:3] (one, 1'b1);
  pair_cell e [3:0] (p, {4'b01x1, regff[3:0]});
  buf f [3:0] (xz, 4'bz1x0);
  initial begin
    regff = 16'haaaa; read = 0;
    #1 $display("ad=%h y4=%b m=%b one=%b p=%b xz=%b", ad, y4, m, one, p, xz);
    read = 1; regff = 16'h1234;
    #1 $display("ad=%h y4=%b m=%b one=%b p=%b xz=%b", ad, y4, m, one, p, xz);
  end
endmodule
