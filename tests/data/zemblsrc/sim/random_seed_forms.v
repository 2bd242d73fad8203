// $random with seeds in integers, time and reg variables, negative and
// zero seeds, inside a function and a task, with modulus and
// concatenation, beside the unseeded sequence.
module top;
  integer s1, s2, k, r; reg [31:0] rs; time ts; reg [15:0] narrow;
  function integer draw;
    input dummy;
    draw = $random(s2);
  endfunction
  task roll;
    output v;
    integer v;
    v = $random(s1) % 6;
  endtask
  initial begin
    s1 = -5; s2 = 0; rs = 32'hdeadbeef; ts = 64'd7;
    for (k = 0; k < 4; k = k + 1) begin
      roll(r);
      $display("%0d %0d %0d %0d %0d", r, draw(0), $random(rs), $random(ts), {$random(s1)} % 10);
    end
    $display("%0d %0d %h %0d", s1, s2, rs, ts);
    $display("%0d %0d", $random, $random);
    narrow = $random(s2);
    $display("%h %0d", narrow, s2);
  end
endmodule
