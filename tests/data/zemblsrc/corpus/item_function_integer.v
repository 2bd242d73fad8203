module t;
  integer i;
  function integer sq;
    input [31:0] v;
    sq = v * v;
  endfunction
endmodule
