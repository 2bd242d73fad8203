// Text macros without arguments.
`define WIDTH 8
`define MSB (`WIDTH-1)
`define GREETING "hello" // the comment is not part of the body
`define EMPTY
`define OP +
module m;
  reg [`MSB:0] r;
  initial r = `WIDTH'hFF;
  initial $display(`GREETING);
  wire w `EMPTY ;
  wire [7:0] s = 8'd1 `OP 8'd2;
  `define WIDTH 16
  reg [`WIDTH-1:0] wide;
  `resetall
  `celldefine
  wire after_ignored;
  `endcelldefine
endmodule
