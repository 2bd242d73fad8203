`timescale 1ns / 1ns
// A watchdog as test benches write it: fork a wait for the response
// beside a timeout, and the branch that ends first disables the other;
// a serial transmitter task counts bits with repeat @(posedge clk).
module tb;
  reg clk, req, ack, line;
  reg [7:0] rx;
  integer delay, i;
  initial begin clk = 0; forever #5 clk = ~clk; end
  // the device answers after delay clocks, or never when delay is 0
  always @(posedge req)
    if (delay) begin
      repeat (delay) @(posedge clk);
      ack <= 1;
      @(posedge clk) ack <= 0;
    end
  task send;
    input [7:0] data;
    integer n;
    begin
      line <= 0;
      for (n = 0; n < 8; n = n + 1) begin
        @(posedge clk) line <= data[n];
      end
      @(posedge clk) line <= 1;
    end
  endtask
  always @(negedge line) begin : receive
    @(posedge clk);
    for (i = 0; i < 8; i = i + 1) begin
      @(posedge clk) #1 rx[i] = line;
    end
    $display("%0t received %h", $time, rx);
  end
  task request;
    input [31:0] d;
    begin
      delay = d; req = 0;
      #1 req = 1;
      fork : watch
        begin @(posedge ack) $display("%0t ack after %0d clocks", $time, d); disable watch; end
        begin #100 $display("%0t timeout", $time); disable watch; end
      join
      req = 0;
    end
  endtask
  initial begin
    ack = 0; line = 1; req = 0;
    request(3);
    request(0);
    request(5);
    send(8'ha5);
    #30 send(8'h3c);
    #40 $finish;
  end
endmodule
