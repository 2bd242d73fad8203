`include "no_such_file.vh"
module top;
endmodule
