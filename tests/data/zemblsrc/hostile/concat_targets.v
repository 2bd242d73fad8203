module sub(o); output [1:0] o; assign o = 2'b01; endmodule
module top;
  reg a, b; reg [3:0] v; reg [7:0] m [0:3]; wire x, y, p, q; integer i;
  event e;
  task t; output o1, o2; begin o1 = 1; o2 = 0; end endtask
  assign {x, y} = {a, b};
  sub s({p, q});
  buf g1(x, a);
  initial begin
    {a, b} = 2'b10;
    {a, v[1], m[2]} = 10'h3ff;
    {a, b} <= 2'b01;
    {a, b} = #1 2'b11;
    {a, b} <= #1 2'b00;
    fork #1 -> e; {a, b} = @(e) 2'b10; join
    fork #1 -> e; {a, b} <= @(e) 2'b01; join
    t(a, b);
    for ({a, b} = 0; {a, b} < 3; {a, b} = {a, b} + 1) i = 0;
    assign {a, b} = 2'b11;
    deassign {a, b};
    force {x, y} = 2'b00;
    release {x, y};
    force {a, v[2:1]} = 3'b101;
    release {a, v[2:1]};
    #2 $display("%b %b %b %b %b %b", a, b, v, x, y, {p, q});
  end
endmodule
