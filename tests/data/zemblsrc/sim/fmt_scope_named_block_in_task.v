// %m from tasks, functions, named blocks inside them, and instances named
// by escaped identifiers; $display with no arguments prints an empty line.
module leaf;
  task t;
    begin : inner
      $display("%m");
    end
  endtask
  function f;
    input x;
    begin
      $display("%m");
      f = x;
    end
  endfunction
endmodule
module top;
  leaf \l.1 ();
  leaf l2 ();
  reg q;
  initial begin : main
    \l.1 .t;
    q = l2.f(1'b1);
    $display;
    fork : par
      $display("%m");
    join
    $display("%m %0d", q);
  end
endmodule
