// Every value pair on the two inputs of each gate kind, and every value
// triple on the cmos switches, each driven by its own register; a gate of
// constant inputs and the pulls drive their value from the start.
`timescale 1ns / 1ns
module top;
  reg a, b, c;
  wire y_and, y_nand, y_or, y_nor, y_xor, y_xnor, y_buf, y_not, y_buf2;
  wire y_bufif0, y_bufif1, y_notif0, y_notif1;
  wire y_nmos, y_pmos, y_rnmos, y_rpmos, y_cmos, y_rcmos;
  wire y_and3, y_xor3, y_const, y_pu, y_pd;
  and g1(y_and, a, b);
  nand g2(y_nand, a, b);
  or g3(y_or, a, b);
  nor g4(y_nor, a, b);
  xor g5(y_xor, a, b);
  xnor g6(y_xnor, a, b);
  buf g7(y_buf, y_buf2, a);
  not g8(y_not, a);
  bufif0 g9(y_bufif0, a, b);
  bufif1 g10(y_bufif1, a, b);
  notif0 g11(y_notif0, a, b);
  notif1 g12(y_notif1, a, b);
  nmos g13(y_nmos, a, b);
  pmos g14(y_pmos, a, b);
  rnmos g15(y_rnmos, a, b);
  rpmos g16(y_rpmos, a, b);
  cmos g17(y_cmos, a, b, c);
  rcmos g18(y_rcmos, a, b, c);
  and g19(y_and3, a, b, c);
  xor g20(y_xor3, a, b, c);
  and g21(y_const, 1'b1, 1'b1);
  pullup g22(y_pu);
  pulldown g23(y_pd);
  integer i, j, k;
  reg [1:0] v;
  initial begin
    for (i = 0; i < 4; i = i + 1)
      for (j = 0; j < 4; j = j + 1)
        for (k = 0; k < 4; k = k + 1) begin
          v = i; a = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          v = j; b = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          v = k; c = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          #1 $display("= %b%b%b %b%b%b%b%b%b %b%b%b %b%b%b%b %b%b%b%b %b%b %b%b %b%b%b", a, b, c,
                      y_and, y_nand, y_or, y_nor, y_xor, y_xnor, y_buf, y_buf2, y_not,
                      y_bufif0, y_bufif1, y_notif0, y_notif1, y_nmos, y_pmos, y_rnmos, y_rpmos,
                      y_cmos, y_rcmos, y_and3, y_xor3, y_const, y_pu, y_pd);
        end
  end
endmodule
