module a; b u(); endmodule
module b; a u(); endmodule
module top; a u(); endmodule
