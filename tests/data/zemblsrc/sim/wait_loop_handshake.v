`timescale 1ns / 1ns
module top;
  reg req, ack;
  integer k;
  initial begin
    req = 0; ack = 0;
    for (k = 0; k < 3; k = k + 1) begin
      #2 req = 1;
      wait (ack);
      $display("req %0d acked at %0d", k, $time);
      req = 0;
      wait (!ack);
    end
  end
  always begin
    wait (req);
    #3 ack = 1;
    wait (!req);
    #1 ack = 0;
  end
endmodule
