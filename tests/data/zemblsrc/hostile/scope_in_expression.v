module top;
  reg r;
  initial begin : blk
    r = top.blk;
    $display(nosuch2);
    $display(top.nosuch3);
  end
endmodule
