module top;
  reg r;
  initial begin
    $no_such_task(top, r);
    r = $no_such_function(top);
  end
endmodule
