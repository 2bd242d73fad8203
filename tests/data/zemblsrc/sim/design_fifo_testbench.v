// A synchronous FIFO with its test bench, as a user would write one:
// parameters, a memory, counters, tasks that drive the ports, a checker
// that counts errors, and a final report.
`timescale 1ns / 100ps
module fifo(clk, rst, wr, rd, din, dout, full, empty, count);
  parameter W = 8, D = 4, AW = 2;
  input clk, rst, wr, rd; input [W-1:0] din;
  output [W-1:0] dout; output full, empty; output [AW:0] count;
  reg [W-1:0] mem [0:D-1];
  reg [AW-1:0] wp, rp; reg [AW:0] count; reg [W-1:0] dout;
  assign full = count == D;
  assign empty = count == 0;
  always @(posedge clk or posedge rst)
    if (rst) begin
      wp <= 0; rp <= 0; count <= 0; dout <= {W{1'b0}};
    end else begin
      if (wr && !full) begin mem[wp] <= din; wp <= wp + 1; end
      if (rd && !empty) begin dout <= mem[rp]; rp <= rp + 1; end
      case ({wr && !full, rd && !empty})
        2'b10: count <= count + 1;
        2'b01: count <= count - 1;
        default: ;
      endcase
    end
endmodule

module tb;
  reg clk, rst, wr, rd; reg [7:0] din; wire [7:0] dout; wire full, empty; wire [2:0] count;
  integer errors, k; reg [7:0] expect_q [0:15]; integer head, tail;
  fifo #(8, 4, 2) dut (clk, rst, wr, rd, din, dout, full, empty, count);
  always #5 clk = ~clk;
  task push;
    input [7:0] v;
    begin
      @(negedge clk) wr = 1; din = v;
      if (!full) begin expect_q[tail] = v; tail = tail + 1; end
      @(negedge clk) wr = 0;
    end
  endtask
  task pop;
    begin
      @(negedge clk) rd = 1;
      @(negedge clk) rd = 0;
      if (head < tail) begin
        if (dout !== expect_q[head]) begin
          errors = errors + 1;
          $display("%t: got %h want %h", $time, dout, expect_q[head]);
        end
        head = head + 1;
      end
    end
  endtask
  initial begin
    clk = 0; rst = 1; wr = 0; rd = 0; din = 0; errors = 0; head = 0; tail = 0;
    #12 rst = 0;
    for (k = 0; k < 6; k = k + 1) push(8'h10 + k);
    $display("%t: count=%0d full=%b empty=%b", $time, count, full, empty);
    for (k = 0; k < 5; k = k + 1) pop;
    $display("%t: count=%0d full=%b empty=%b errors=%0d", $time, count, full, empty, errors);
    $finish;
  end
endmodule
