`timescale 1ns / 1ns
// Multichannel descriptors: one write reaches every file whose bit is set,
// standard output among them; the files are read back with $readmemh.
module top;
  integer f1, f2, both, all, i;
  reg [7:0] back1 [0:7];
  reg [7:0] back2 [0:7];
  reg [7:0] v;
  initial begin
    f1 = $fopen("one.hex");
    f2 = $fopen("two.hex");
    both = f1 | f2;
    all = both | 1;
    $display("descriptors differ %0d, bits one each %0d %0d", f1 != f2, (f1 & (f1 - 1)) == 0, (f2 & (f2 - 1)) == 0);
    $fdisplay(both, "// written to both");
    $fdisplay(both, "%h", 8'h11);
    $fwrite(f1, "%h\n", 8'h21);
    $fwrite(f2, "%h ", 8'h31);
    $fwrite(f2, "%h\n", 8'h32);
    $fdisplay(all, "%h", 8'h44);
    v = 8'h50;
    $fdisplay(both, "%h", v);
    #1 v = 8'h51;
    #1 v = 8'h52;
    $fstrobe(all, "%h", v);
    v = 8'h53;
    #1 $fclose(f1);
    #1 v = 8'h60;
    #1 $fclose(f2);
    for (i = 0; i < 8; i = i + 1) begin back1[i] = 0; back2[i] = 0; end
    $readmemh("one.hex", back1);
    $readmemh("two.hex", back2);
    for (i = 0; i < 8; i = i + 1) $display("%0d: %h %h", i, back1[i], back2[i]);
  end
endmodule
