// Charge on trireg nets: with nothing driving it a trireg keeps its last
// value at its charge strength; with a charge decay time (its third delay)
// that value turns x once the time has passed without a driver. A driver
// that turns on again ends the decay; without a decay time the charge
// lasts.
module t;
  reg d, en;
  trireg #(0, 0, 50) cap;
  trireg (large) #(0, 0, 20) big;
  trireg (small) [1:0] pair;
  trireg nodecay;
  bufif1 b1(cap, d, en);
  bufif1 b2(big, d, en);
  bufif1 b3(pair[0], d, en);
  bufif1 b4(nodecay, d, en);
  task show;
    $display("%0t cap=%v %b big=%v %b pair=%v nodecay=%v", $time, cap, cap, big, big, pair, nodecay);
  endtask
  initial begin
    d = 1; en = 1;
    #1 show;
    #9 en = 0;
    #1 show;
    #20 show;
    #9 en = 1;
    #1 show;
    #4 en = 0;
    #1 show;
    #48 show;
    #2 show;
    #50 d = 0;
    #1 en = 1;
    #1 show;
    en = 0;
    #49 show;
    #1 show;
    #500 show;
  end
endmodule
