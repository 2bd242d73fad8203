// A module's port list with a part-select of a declared vector and an
// empty port between commas, which keeps its position.
module part_port(a[3:0], , b);
  input [7:0] a; output b;
  assign b = ^a[3:0];
endmodule
module empty_port(a, , b); input a; output b; assign b = a; endmodule
module port_list_shapes;
  reg [3:0] x; reg s; wire y, z;
  part_port u(x, , y);
  empty_port v(s, , z);
  initial begin
    x = 4'b0111; s = 1;
    #1 $display("%b %b", y, z);
    x = 4'b0011; s = 0;
    #1 $display("%b %b", y, z);
  end
endmodule
