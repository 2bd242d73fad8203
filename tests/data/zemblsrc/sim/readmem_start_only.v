// $readmemb and $readmemh with only a start address, into memories of
// descending and offset ranges, and wider than 64 bits, from a task.
module top;
  reg [7:0] up [0:5];
  reg [7:0] down [7:2];
  reg [71:0] big [1:3];
  integer k;
  task load;
    begin
      $readmemb("readmem_start_only.dat", up, 0);
      $readmemb("readmem_start_only.dat", down, 2);
      $readmemb("readmem_start_only.dat", down, 3);
    end
  endtask
  initial begin
    load;
    for (k = 0; k <= 5; k = k + 1) $display("up[%0d]=%b", k, up[k]);
    for (k = 2; k <= 7; k = k + 1) $display("down[%0d]=%b", k, down[k]);
    $readmemh("readmem_start_only.hex", big, 2);
    for (k = 1; k <= 3; k = k + 1) $display("big[%0d]=%h", k, big[k]);
  end
endmodule
