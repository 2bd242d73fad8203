// Real expressions with integer parts: negated and computed integers,
// shifts, comparisons and conditions inside them, printed directly and
// assigned to reals, integers and registers; functions of both kinds.
module top;
  parameter R = 2.5, N = -4;
  real acc, r2; integer i, one; reg [7:0] b; reg [39:0] w;
  function real scale;
    input [7:0] v;
    scale = v * R;
  endfunction
  function integer round_down;
    input dummy;
    round_down = acc;
  endfunction
  initial begin
    acc = scale(8'd3) + N;
    i = round_down(0);
    b = acc * -1;
    $display("%f %0d %0d %b", acc, i, b, b);
    case (acc)
      3.5: $display("three and a half");
      default: $display("other %f", acc);
    endcase
    one = 1; b = 8'd10; w = 40'd1000;
    $display("%f %f %f %f", acc + (one - 2), acc * (one * 3), acc + (one < 2), acc + (b / 3));
    $display("%f %f %f", acc + (w - 1), acc + -w, acc + ~b);
    $display("%f %f %f", acc * (b % 3), acc + (b << 1), acc + (one ? -2 : 3));
    $display("%f %f %f %f", acc + b, ~b + acc, acc + {b}, 3.5 * -1);
    r2 = acc * (0 - 1); i = -acc; b = acc * -2;
    $display("%f %0d %0d", r2, i, b);
    acc = -2.5; i = acc; $display("%0d", i);
    acc = 2.5; i = acc; $display("%0d", i);
    b = 255.5; $display("%0d", b);
    $display("%f %f", R * N, N / 8.0);
  end
endmodule
