// Which stores wake a process waiting on the variable: a bit, a part, a
// memory word and a concatenation that change it do; the same value again
// does not.
module store_notify_selects;
  reg [7:0] r;
  reg [3:0] a, b;
  reg [7:0] mem [0:3];
  integer wakes_r, wakes_a, wakes_m;

  initial begin wakes_r = 0; wakes_a = 0; wakes_m = 0; end
  always @(r) begin wakes_r = wakes_r + 1; $display("%0d: r=%b", $time, r); end
  always @(a or b) begin wakes_a = wakes_a + 1; $display("%0d: a=%h b=%h", $time, a, b); end
  always @(mem[2]) begin wakes_m = wakes_m + 1; $display("%0d: mem[2]=%h", $time, mem[2]); end

  initial begin
    r = 0; a = 0; b = 0; mem[2] = 0;
    #1 r[3] = 1;
    #1 r[3] = 1;
    #1 r[7:4] = 4'b1010;
    #1 r[7:4] = 4'b1010;
    #1 r[6:5] = 2'bx1;
    #1 {a, b} = 8'h5c;
    #1 {a, b} = 8'h5c;
    #1 {a, b} = 8'h5d;
    #1 mem[2] = 8'h11;
    #1 mem[2] = 8'h22;
    #1 r = r;
    #1 $display("wakes %0d %0d %0d", wakes_r, wakes_a, wakes_m);
  end
endmodule
