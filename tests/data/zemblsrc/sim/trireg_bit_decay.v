// Charge decay on a vector trireg is a matter of each bit: a bit left
// undriven later keeps its charge until its own decay time has passed.
module t;
  reg d0, d1, e0, e1;
  trireg [2:0] #(0, 0, 20) v;
  bufif1 b0(v[0], d0, e0);
  bufif1 b1(v[1], d1, e1);
  task show;
    $display("%0t v=%v %v %v %b", $time, v[2], v[1], v[0], v);
  endtask
  initial begin
    d0 = 1; d1 = 0; e0 = 1; e1 = 1;
    #1 show;
    #9 e0 = 0;
    #5 e1 = 0;
    #1 show;
    #13 show;
    #2 show;
    #3 show;
    #2 show;
    #5 e0 = 1; d0 = 0;
    #1 show;
    #4 e0 = 0;
    #1 show;
    #18 show;
    #2 show;
  end
endmodule
