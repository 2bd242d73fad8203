// The copies' own code reads its merged ports by their simple names: event
// controls, waits, a function, a continuous assignment and counts kept in
// the cell, each copy printing with its own name. Each input changes at a
// time of its own and feeds one copy, so no two copies wake in one step.
module cell(y, a, b);
  input a, b;
  output y;
  wire n;
  integer edges, falls;
  xor g (y, a, b);
  assign n = ~y;
  function both;
    input dummy;
    both = a & b;
  endfunction
  always @(posedge a) edges = edges + 1;
  always @(negedge b) falls = falls + 1;
  // Read one unit after the change, when the cell has settled.
  always @(y) if ($time > 0) #1 $display("%0d %m y=%b a=%b b=%b n=%b both=%b", $time, y, a, b, n, both(1'b0));
  // The counts start once time 0 has settled.
  initial begin
    #1 edges = 0;
    falls = 0;
    wait (a & b) $display("%0d %m wait a=%b b=%b", $time, a, b);
  end
endmodule
module top;
  reg r1, r2, r3, s1, s2, s3;
  wire a1, a2, a3, b1, b2, b3, y1, y2, y3;
  assign a1 = r1;
  assign a2 = r2;
  assign a3 = r3;
  assign b1 = s1;
  assign b2 = s2;
  assign b3 = s3;
  cell u1 (y1, a1, b1);
  cell u2 (.b(b2), .a(a2), .y(y2));
  cell u3 (y3, a3, b3);
  initial begin
    r1 = 0; r2 = 0; r3 = 0; s1 = 0; s2 = 0; s3 = 0;
    #10 r2 = 1;
    #10 s3 = 1;
    #10 s2 = 1;
    #10 r3 = 1;
    #10 r2 = 0;
    #10 s2 = 0;
    #10 r3 = 0;
    #10 r3 = 1;
    #10 s3 = 1'bx;
    #10 $display("%0d edges %0d %0d %0d falls %0d %0d %0d n %b %b", $time, u1.edges, u2.edges, u3.edges, u1.falls,
                 u2.falls, u3.falls, u2.n, u3.n);
  end
endmodule
