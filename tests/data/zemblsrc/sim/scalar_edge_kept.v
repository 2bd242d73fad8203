// Edges of scalars through every kind of wait: x and z steps, both edges of
// one scalar in one control, a wire, a task that two processes wait in,
// intra-assignment controls, and waits that start while the scalar is x.
module top;
  reg clk, r, s;
  wire w;
  reg [7:0] pos, neg, both, on_w, in_task, blk, nba, late;
  integer n;
  assign w = r;

  always @(posedge clk) pos = pos + 1;
  always @(negedge clk) neg = neg + 1;
  always @(posedge clk or negedge clk) both = both + 1;
  always @(posedge w or negedge s) on_w = on_w + 1;

  task wait_edge;
    begin
      @(negedge clk) in_task = in_task + 1;
    end
  endtask
  initial forever wait_edge;
  initial forever wait_edge;

  initial begin
    blk = 0;
    forever blk = @(posedge clk) blk + 1;
  end
  initial forever begin
    nba <= @(negedge clk) nba + 1;
    @(clk);
  end
  initial begin
    #6 @(posedge clk) late = late + 1;
    @(posedge clk) late = late + 1;
  end

  initial begin
    pos = 0; neg = 0; both = 0; on_w = 0; in_task = 0; nba = 0; late = 0;
    s = 1;
    #1 clk = 1'bx;
    #1 clk = 1;
    #1 clk = 1'bz;
    #1 clk = 0;
    #1 clk = 1'bz;
    #1 clk = 1'bx;
    #1 clk = 1;
    #1 clk = 1'bx;
    #1 clk = 0;
    #1 r = 1'bx;
    #1 s = 1'bx;
    #1 r = 1;
    #1 s = 0;
    #1 r = 1'bz;
    #1 s = 1'bz;
    #1 r = 0;
    #1 s = 1;
    for (n = 0; n < 3; n = n + 1) begin
      #1 clk = 1;
      #1 clk = 0;
    end
    #1 $display("pos=%0d neg=%0d both=%0d on_w=%0d in_task=%0d blk=%0d nba=%0d late=%0d",
                pos, neg, both, on_w, in_task, blk, nba, late);
    $finish;
  end
endmodule
