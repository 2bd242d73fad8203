// Widths and radices through $fdisplay, $fwrite and $fstrobe to a file and
// to the standard output at once.
module top;
  integer f, mcd; reg [11:0] v; real r;
  initial begin
    f = $fopen("fmt_file_tasks_widths.txt");
    mcd = f | 1;
    v = 12'h0a5; r = 3.25;
    $fdisplay(mcd, "[%5d][%0h][%3o][%e]", v, v, v, r);
    $fwrite(mcd, "[%b]", v[3:0]);
    $fwrite(mcd, "[%0t]\n", $time);
    $fdisplayh(mcd, v, " ", -v);
    $fdisplayb(mcd, v[5:0]);
    $fdisplayo(mcd, v);
    $fstrobe(mcd, "strobe %0d", v);
    #1 v = 12'hfff;
    #1 $fclose(f);
    v = 0;
    #1 $display("end");
  end
endmodule
