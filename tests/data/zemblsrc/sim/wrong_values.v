// Values the standard leaves to the simulator or that once came out wrong:
// a delay of x or z is no delay, a real divided by zero is infinite, a
// store through an index with an x bit changes nothing, and $readmemb from
// a start address fills the words from there up, in a memory declared
// high to low too (as the 2005 revision and the common simulators have it).
module wrong_values;
  reg [3:0] d; reg [7:0] r; reg [3:0] k;
  real z, q;
  reg [3:0] m [0:3];
  reg [3:0] h [3:0];
  integer i;
  initial begin
    d = 4'bx;
    #d $display("after x: %0t", $time);
    d = 4'b1z00;
    #(d) $display("after z: %0t", $time);
    #1 $display("after 1: %0t", $time);
    z = 0.0;
    q = 1.0 / z; $display("%f", q);
    q = -1.0 / z; $display("%f", q);
    i = 0; q = 2.5 / i; $display("%f", q);
    r = 8'h0f; k = 4'bx; r[k] = 1'b1; $display("%b", r);
    k = 4'b00x1; r[k] = 1'b0; $display("%b", r);
    $readmemb("wrong_values.dat", m, 0);
    $display("%b %b %b %b", m[0], m[1], m[2], m[3]);
    $readmemb("wrong_values.dat", m, 1, 2);
    $display("%b %b %b %b", m[0], m[1], m[2], m[3]);
    $readmemb("wrong_values.dat", h, 0);
    $display("%b %b %b %b", h[0], h[1], h[2], h[3]);
  end
endmodule
