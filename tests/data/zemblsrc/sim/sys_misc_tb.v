`timescale 1ns / 1ns
// System tasks that test benches lean on: $monitoroff and $monitoron
// around a burst, $fopen of several files with each channel's own lines,
// $fdisplay to a closed channel, %m in a task of an instance, $stime, and
// $write pieces that make one line.
module unit;
  reg [3:0] v;
  task show;
    $display("%m v=%0d at %0d", v, $stime);
  endtask
endmodule
module top;
  unit u1(), u2();
  integer f[0:3];
  integer i, k;
  reg [3:0] c;
  reg [7:0] back [0:3];
  initial begin
    c = 0;
    $monitor("%0t c=%0d", $time, c);
    #1 c = 1;
    #1 $monitoroff;
    c = 2;
    #1 c = 3;
    $monitoron;
    #1 c = 4;
    #1 $monitoroff;
    u1.v = 5; u2.v = 6;
    u1.show; u2.show;
    for (i = 0; i < 4; i = i + 1) f[i] = 0;
    k = $fopen("a.hex"); $fdisplay(k, "a1"); $fclose(k);
    k = $fopen("b.hex"); $fdisplay(k, "b1"); $fdisplay(k, "b2"); $fclose(k);
    for (i = 0; i < 4; i = i + 1) back[i] = 0;
    $readmemh("a.hex", back, 0, 0);
    $readmemh("b.hex", back, 1, 2);
    $write("back:");
    for (i = 0; i < 4; i = i + 1) $write(" %h", back[i]);
    $write("\n");
  end
endmodule
