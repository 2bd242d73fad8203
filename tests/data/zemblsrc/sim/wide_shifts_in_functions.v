// Shifts inside a function by counts wider than 32 bits, by x and by
// registers of 70 bits; decimal literals past 64 bits as parameters,
// negated, in arithmetic and printed in every radix.
module top;
  parameter BIG = 100'd1267650600228229401496703205375;
  parameter [95:0] NEG = -96'd18446744073709551617;
  reg [69:0] cnt;
  reg [127:0] v;
  function [127:0] shl;
    input [127:0] x;
    input [69:0] n;
    shl = x << n;
  endfunction
  function [127:0] shr;
    input [127:0] x;
    input [69:0] n;
    shr = x >> n;
  endfunction
  initial begin
    v = 128'd340282366920938463463374607431768211455;
    cnt = 70'h1_0000_0000_0000_0001;
    $display("%h", shl(v, cnt));
    cnt = 70'd1;
    $display("%h", shr(v, cnt));
    cnt = 70'd100;
    $display("%h", shl(128'd1, cnt));
    cnt = 70'd4294967296;
    $display("%h", shr(v, cnt));
    cnt = 70'bx;
    $display("%h", shl(v, cnt));
    $display("%0d %h", BIG, BIG);
    $display("%0d %h %o", NEG, NEG, NEG);
    $display("%0d", 96'd79228162514264337593543950335 - 96'd1);
    $display("%d", 72'd4722366482869645213695);
    $display("%b", 66'd36893488147419103231 >> 64);
    v = 200'd1606938044258990275541962092341162602522202993782792835301375;
    $display("%h", v);
    $display("%0d", 1 << 33'h100000001);
  end
endmodule
