`ifdef X
module top; endmodule
