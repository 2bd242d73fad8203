module m(a, b, y);
  input a, b;
  output [1:0] y;
  reg [3:0] r, q;
  reg [7:0] mem [0:3];
  integer i;
  real f;
  event ev;
  wire w;
  wire #5 d = a & b;
  parameter P = 2, Q = 1:2:3;
  assign y = {a, b};
  and #(1, 2) g1(w, a, b), (w, b, a);
  initial begin : blk
    reg t;
    r = 1;
    r <= #2 q;
    q = @(posedge a) r;
    for (i = 0; i < 4; i = i + 1) mem[i] = i;
    repeat (3) #1 r = r + 1;
    case (r)
      1, 2: q = 0;
      default q = 1;
    endcase
    fork
      #1 -> ev;
      @(ev or negedge b) t = 1;
    join
    f = r + 1.5;
    disable blk;
    wait (a) force w = 1;
    release w;
    tsk(r, q);
  end
  task tsk;
    input [3:0] x, z;
    begin r = x; end
  endtask
  function [3:0] fn;
    input [3:0] v;
    fn = v + mem[1][3:0];
  endfunction
endmodule
