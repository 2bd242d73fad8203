// Blocks nested deeper than a statement call follows at once, empty
// blocks, and loops whose bodies open with blocks: every step still runs
// in order, and a process made of little but blocks still waits and ends.
module t;
  reg [7:0] n, m;
  reg clk;
  integer i;

  initial begin
    n = 0;
    begin begin begin begin begin begin begin begin begin begin begin begin
      n = n + 1;
    end end end end end end end end end end end end
    $display("%0d deep %0d", $time, n);
    begin end
    begin begin end end
    begin : named
      begin begin begin begin begin begin begin begin begin begin
        n = n + 2;
      end end end end end end end end end end
    end
    $display("%0d named %0d", $time, n);
    for (i = 0; i < 3; i = i + 1) begin begin begin begin begin begin begin begin begin
      n = n + i;
    end end end end end end end end end
    $display("%0d loop %0d", $time, n);
  end

  initial begin
    clk = 0;
    m = 0;
    repeat (4) begin begin begin begin begin begin begin begin begin begin
      #5 clk = ~clk;
    end end end end end end end end end end
  end

  always @(posedge clk) begin begin begin begin begin begin begin begin begin
    m = m + 1;
    $display("%0d edge %0d", $time, m);
  end end end end end end end end end

  initial begin : stopper
    forever begin begin begin begin begin begin begin begin begin begin
      #7;
      if (m == 2) begin begin begin begin begin begin begin begin begin
        $display("%0d stop %0d %0d", $time, n, m);
        disable stopper;
      end end end end end end end end end
    end end end end end end end end end end
  end
endmodule
