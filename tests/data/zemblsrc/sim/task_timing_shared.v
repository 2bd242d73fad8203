`timescale 1ns / 1ns
// A bus-driver task with delays and event controls, called from several
// processes: a call waits on the clock and on time inside the task, and
// calls in flight at once share the task's one set of arguments and locals.
module top;
  reg clk;
  reg [7:0] bus;
  reg [7:0] log_addr;
  integer calls;
  task write;
    input [7:0] addr;
    input [7:0] data;
    reg [7:0] held;
    begin
      held = data;
      @(posedge clk);
      #1 bus = addr;
      log_addr = addr;
      @(negedge clk) bus = held;
      calls = calls + 1;
      $display("%0t write addr=%h data=%h held=%h", $time, addr, data, held);
    end
  endtask
  initial begin clk = 0; forever #5 clk = ~clk; end
  initial begin
    calls = 0; bus = 0;
    write(8'h10, 8'ha0);
    write(8'h11, 8'ha1);
    #20 write(8'h12, 8'ha2);
  end
  // a second caller starts while the first call waits inside the task
  initial #12 write(8'h20, 8'hb0);
  initial #100 begin
    $display("%0t calls=%0d bus=%h last=%h", $time, calls, bus, log_addr);
    $finish;
  end
  always @(bus) $display("%0t bus=%h", $time, bus);
endmodule
