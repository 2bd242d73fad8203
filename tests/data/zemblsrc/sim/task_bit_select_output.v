`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  task setbit;
    output b;
    b = 1'b1;
  endtask
  initial begin
    r = 8'h00;
    setbit(r[3]);
    setbit(r[6]);
    $display("r=%b", r);
  end
endmodule
