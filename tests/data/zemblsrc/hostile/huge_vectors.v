module top;
  reg [1048575:0] v;
  reg [0:1048575] u;
  reg [7:0] m [0:1048575];
  reg [65535:0] wm [0:15];
  initial begin
    v = 0; v[1048575] = 1; v[12345] = 1'bx;
    u = ~v;
    m[1048575] = 8'hab;
    wm[15] = {4096{16'hbeef}};
    $display("%b %b %h %h %b", v[1048575], u[0], m[1048575], wm[15][15:0], &v);
    v = v + 1;
    $display("%b", v[0]);
  end
endmodule
