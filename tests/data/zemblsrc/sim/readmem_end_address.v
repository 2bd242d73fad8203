`timescale 1ns / 1ns
// $readmemh and $readmemb stop at the end address they are given, in
// either direction.
module top;
  reg [7:0] m [0:7];
  integer i;
  task show;
    begin
      for (i = 0; i < 8; i = i + 1) $write("%h ", m[i]);
      $display("");
    end
  endtask
  initial begin
    for (i = 0; i < 8; i = i + 1) m[i] = 0;
    $readmemh("readmem_end_address.hex", m, 2, 4);
    show;
    $readmemb("readmem_end_address.bin", m, 6, 5);
    show;
    $readmemh("readmem_end_address.hex", m, 1);
    show;
  end
endmodule
