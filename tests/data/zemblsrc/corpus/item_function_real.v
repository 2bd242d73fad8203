module t;
  function real half;
    input x;
    half = x / 2.0;
  endfunction
endmodule
