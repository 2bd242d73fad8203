// Reals and integers across the arguments of a task, converted as an
// assignment converts them: a real given to an integer or vector input is
// rounded (halves away from zero), an integer given to a real input made
// real, and a task's outputs converted on their way back to the caller's
// variables; a function with the same inputs agrees.
module task_real_arguments;
  integer i; real r; reg [7:0] v;
  task to_integer; input x; integer x; begin $display("integer input %0d", x); end endtask
  task to_vector; input [7:0] x; begin $display("vector input %0d", x); end endtask
  task to_real; input x; real x; begin $display("real input %f", x); end endtask
  task real_out; output o; real o; begin o = 2.5; end endtask
  task integer_out; output o; integer o; begin o = -9; end endtask
  task both; input a; input b; output c; integer a; real b; real c;
    begin $display("both %0d %f", a, b); c = a + b; end
  endtask
  function integer from_real; input x; integer x; from_real = x; endfunction
  initial begin
    to_integer(6.6); to_integer(-6.5); to_vector(6.6); to_vector(-1.5); to_vector(255.4);
    v = 8'd5; to_real(3); to_real(v); to_real(-4);
    $display("function %0d", from_real(6.6));
    real_out(i); $display("i %0d", i);
    real_out(v); $display("v %0d", v);
    integer_out(r); $display("r %f", r);
    both(2.5, 7, r); $display("r %f", r);
    both(2.5, 7, i); $display("i %0d", i);
  end
endmodule
