`timescale 1ns / 100ps
// RTL of a small bus: a state machine with parameter states, two devices
// driving a tri-state bus through inout ports, a pull-up, and a test bench
// that prints states by name, with min:typ:max delays on the drivers.
module device(clk, rst, id, bus, grant, done);
  parameter WIDTH = 8;
  input clk, rst, grant;
  input [1:0] id;
  inout [WIDTH-1:0] bus;
  output done;
  parameter IDLE = 2'd0, DRIVE = 2'd1, WAIT = 2'd2, DONE = 2'd3;
  reg [1:0] state;
  reg [WIDTH-1:0] data;
  reg done;
  assign #(1:2:3) bus = (state == DRIVE) ? data : {WIDTH{1'bz}};
  always @(posedge clk or posedge rst)
    if (rst) begin
      state <= IDLE; data <= {id, 6'b0}; done <= 0;
    end else
      case (state)
        IDLE: if (grant) state <= DRIVE;
        DRIVE: begin state <= WAIT; data <= data + 1; end
        WAIT: if (!grant) state <= DONE;
        default: done <= 1;
      endcase
endmodule

module tb;
  reg clk, rst;
  reg [1:0] grant;
  wire [7:0] bus;
  wire [1:0] done;
  pullup (bus[7]);
  device #(8) d0(clk, rst, 2'd1, bus, grant[0], done[0]);
  device d1(clk, rst, 2'd2, bus, grant[1], done[1]);
  function [8*5:1] name;
    input [1:0] s;
    case (s)
      0: name = "IDLE";
      1: name = "DRIVE";
      2: name = "WAIT";
      default: name = "DONE";
    endcase
  endfunction
  always #5 clk = (clk === 1'b0);
  always @(d0.state or d1.state)
    $display("%t d0=%0s d1=%0s", $time, name(d0.state), name(d1.state));
  always @(bus) $display("%t bus=%b", $time, bus);
  initial begin
    clk = 0; rst = 1; grant = 0;
    #12 rst = 0;
    #10 grant = 2'b01;
    #20 grant = 2'b10;
    #20 grant = 2'b11;
    #20 grant = 0;
    #30 $display("done=%b", done);
    $finish;
  end
endmodule
