// Port connections that join gate outputs and constants: an always block
// behind the port wakes once at time 0, with the value the gates give, as
// the constant part settles and the gates' outputs arrive. Each watcher
// counts its wake-ups; the counts are printed later, so that the order of
// the wake-ups at time 0 does not matter.
module watch(p);
  input [1:0] p;
  integer n;
  reg [1:0] seen;
  initial n = 0;
  always @(p) begin
    n = n + 1;
    seen = p;
  end
  initial #1 $display("%m woke %0d times, saw %b", n, seen);
endmodule

module watch_bit(p, q);
  input p;
  input [2:0] q;
  integer n;
  initial n = 0;
  always @(p or q) n = n + 1;
  initial #1 $display("%m woke %0d times, p=%b q=%b", n, p, q);
endmodule

module top;
  reg a;
  wire g, k, one;
  wire [1:0] kv;
  and (g, a, a);
  and (k, 1'b1, 1'b0);
  buf (kv[1], 1'b1);
  buf (kv[0], 1'b0);
  assign one = 1'b1;
  integer n;

  watch x_and_constant({g, 1'b1});
  watch known_and_constant({k, 1'b1});
  watch constant_and_known(.p({1'b0, k}));
  watch known_and_assigned({k, one});
  watch gate_vector(kv);
  watch_bit parts(k, {kv, 1'b1});
  watch_bit parts_by_name(.q({one, k, 1'b0}), .p(1'b1));

  initial n = 0;
  always @({k, 1'b1}) n = n + 1;
  initial #1 $display("top woke %0d times", n);
endmodule
