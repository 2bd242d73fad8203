// Upward references by module name from tasks and functions two levels
// down: a parent's register, its task and its function, and a sibling
// reached through the shared parent.
module leaf;
  reg [3:0] mine;
  task poke;
    begin
      hub.total = hub.total + mine;
      hub.note(mine);
    end
  endtask
  function [7:0] twice;
    input [3:0] x;
    twice = hub.scale(x) + top.base;
  endfunction
endmodule

module hub;
  reg [7:0] total;
  leaf l1 ();
  leaf l2 ();
  task note;
    input [3:0] v;
    $display("%m got %0d", v);
  endtask
  function [7:0] scale;
    input [3:0] x;
    scale = x * 2;
  endfunction
  initial total = 0;
endmodule

module top;
  reg [7:0] base;
  hub h ();
  initial begin
    base = 100;
    h.l1.mine = 3; h.l2.mine = 9;
    #1 h.l1.poke;
    h.l2.poke;
    $display("%0d %0d %0d", h.total, h.l1.twice(4'd5), h.l2.twice(h.l1.mine));
  end
endmodule
