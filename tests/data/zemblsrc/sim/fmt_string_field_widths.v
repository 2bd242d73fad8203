// Strings in registers wider than their text, printed with no width, the
// least width, a wide field and a field narrower than the register.
module top;
  reg [8*10:1] s; reg [8*3:1] t;
  initial begin
    s = "hi"; t = "abcdef";
    $display("[%s][%0s][%12s][%1s][%3s][%s]", s, s, s, s, s, t);
    s = 0; $display("[%s][%0s][%2s]", s, s, s);
    $write("[%4s]", t);
    $display;
  end
endmodule
