// Field widths and zero widths of every radix, on negatives, on wide
// values, x and z, strings and reals, printed from a task.
module top;
  integer n; reg [7:0] b; reg [99:0] w; reg signed_dummy; real r;
  task show;
    input [31:0] k;
    begin
      $display("[%5d][%0d][%3d][%10d]", k, k, k, n);
      $display("[%4h][%0h][%12h][%2o][%0o][%9b][%0b]", k, k, k, k, k, b, b);
    end
  endtask
  initial begin
    n = -42; b = 8'b0000_01x1; w = 100'd123456789012345678901234567890;
    show(7); show(123456);
    $display("[%5d][%0d][%d][%3d]", n, n, n, -5);
    $display("[%30d][%0d][%h][%0h]", w, w, w, w);
    $display("[%8s][%0s][%2s][%s]", "ab", "ab", "abcd", 16'h4142);
    $display("[%3d][%0d][%4h][%0b][%5o]", 8'bx, 8'bz, 8'b1x0z_0000, 4'bz, 12'o7x5);
    r = -12.375;
    $display("[%10.2f][%0.1f][%12e][%8.3g][%0f]", r, r, r, r, 0.5);
    $display("[%t][%0t][%5t]", 64'd12, 64'd12, 64'd12);
    $display("[%5c][%0c][%c]", 65, 66, 67);
    $display("[%3m][%0m]");
    $display("[%0b][%0b][%0b][%0b][%0b][%0h][%0h][%0o][%0h][%0b]", 4'bz, 4'bx, 4'b0zz1, 4'bzz01, 4'b00z1,
             8'hzz, 12'hzzz, 6'ozz, 8'h0z, 4'b0x01);
  end
endmodule
