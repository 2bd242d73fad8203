// Escaped identifiers as instance, register and task names, reached by
// hierarchical names from a task and from a function, mixed with plain ones.
module leaf;
  reg [7:0] \count+1 ;
  reg \q[0] ;
  task \bump! ;
    input [7:0] by;
    \count+1 = \count+1 + by;
  endtask
  initial begin \count+1 = 8'd5; \q[0] = 1'b1; end
endmodule

module mid;
  leaf \u-leaf ();
  leaf plain ();
endmodule

module top;
  mid \m.1 ();
  function [7:0] peek;
    input dummy;
    peek = \m.1 .\u-leaf .\count+1 ;
  endfunction
  task both;
    begin
      \m.1 .\u-leaf .\bump! (8'd3);
      \m.1 .plain.\bump! (8'd250);
    end
  endtask
  initial begin
    #1 both;
    $display("%0d %0d %b", peek(0), \m.1 .plain.\count+1 , \m.1 .\u-leaf .\q[0] );
    $display("%m");
    \m.1 .\u-leaf .\q[0] = 0;
    $display("%b %0d", top.\m.1 .\u-leaf .\q[0] , top.\m.1 .plain .\count+1 );
  end
endmodule
