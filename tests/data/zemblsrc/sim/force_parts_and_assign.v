// Forces of parts of one net hold side by side and are released part by
// part or all at once; an assign made while a force holds waits for its
// release, and a deassign made then leaves the register as the release
// finds it.
module t;
  reg [3:0] r;
  reg q, d, clk;
  wire [3:0] w;
  reg [3:0] dw;
  assign w = dw;
  always @(posedge clk) q = d;
  initial begin
    dw = 4'b0101; r = 4'b0011; d = 0; clk = 0;
    #1 $display("%0t w=%b r=%b q=%b", $time, w, r, q);
    force w[2:1] = 2'b10;
    force w[0] = 1'b0;
    #1 $display("%0t w=%b r=%b", $time, w, r);
    dw = 4'b1111;
    #1 $display("%0t w=%b", $time, w);
    release w[2:1];
    #1 $display("%0t w=%b", $time, w);
    release w;
    #1 $display("%0t w=%b", $time, w);
    assign q = 1;
    d = 0; clk = 1;
    #1 $display("%0t q=%b", $time, q);
    clk = 0;
    deassign q;
    #1 $display("%0t q=%b", $time, q);
    clk = 1;
    #1 $display("%0t q=%b", $time, q);
    force q = 1'bx;
    assign q = 1;
    #1 $display("%0t q=%b", $time, q);
    release q;
    #1 $display("%0t q=%b", $time, q);
    deassign q;
    clk = 0; d = 1;
    #1 clk = 1;
    #1 $display("%0t q=%b", $time, q);
    assign q = 1;
    force q = 0;
    deassign q;
    #1 $display("%0t q=%b", $time, q);
    release q;
    #1 $display("%0t q=%b", $time, q);
    clk = 0; d = 1;
    #1 clk = 1;
    #1 $display("%0t q=%b", $time, q);
    force r = 4'b1000;
    r = 4'b0001;
    #1 $display("%0t r=%b", $time, r);
    release r;
    #1 $display("%0t r=%b", $time, r);
    r = 4'b0110;
    #1 $display("%0t r=%b", $time, r);
  end
endmodule
