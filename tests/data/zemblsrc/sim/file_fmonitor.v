`timescale 1ns / 1ns
// $fmonitor writes a line to its files at the end of every step in which
// one of its arguments changed, as $monitor does to the standard output.
module top;
  integer f, i;
  reg [7:0] v, w;
  reg [7:0] back [0:7];
  initial begin
    f = $fopen("mon.hex");
    v = 8'h10; w = 0;
    $fmonitor(f | 1, "%h", v);
    #1 v = 8'h11;
    #1 w = 1;
    #1 v = 8'h12; v = 8'h13;
    #1 v = 8'h13;
    #1 v = 8'h14;
    #1 $fclose(f);
    for (i = 0; i < 8; i = i + 1) back[i] = 0;
    $readmemh("mon.hex", back);
    for (i = 0; i < 8; i = i + 1) $display("%0d: %h", i, back[i]);
  end
endmodule
