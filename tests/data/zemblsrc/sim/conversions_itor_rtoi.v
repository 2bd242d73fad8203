// $itor takes an integer and $rtoi a real: a real given to $itor is
// rounded to an integer first, an integer given to $rtoi made real first.
// Either takes an integer argument's lowest 32 bits as a signed integer,
// its x and z bits as zeros; $itor takes a constant whole.
module conversions_itor_rtoi;
  real r; integer i; reg [3:0] v; reg [31:0] u; reg [39:0] w;
  initial begin
    r = $itor(10.4); $display("itor %f", r);
    r = $itor(10.5); $display("itor %f", r);
    r = $itor(-10.5); $display("itor %f", r);
    r = $itor(3e9); $display("itor %f", r);
    r = $itor(1'bx); $display("itor %f", r);
    r = $itor(1'bz); $display("itor %f", r);
    v = 4'b1x01; r = $itor(v); $display("itor %f", r);
    r = $itor(4'b1111); $display("itor %f", r);
    u = 32'hffffffff; r = $itor(u); $display("itor %f", r);
    w = 40'hff80000001; r = $itor(w); $display("itor %f", r);
    i = -3; r = $itor(i); $display("itor %f", r);
    r = $itor(u + 0); $display("itor %f", r);
    r = $itor(32'hffffffff); $display("itor %f", r);
    r = $itor(40'hff80000001); $display("itor %f", r);
    i = $rtoi(32'hffffffff); $display("rtoi %0d", i);
    i = $rtoi(1'bx); $display("rtoi %0d", i);
    i = $rtoi(v); $display("rtoi %0d", i);
    i = $rtoi(4'b1111); $display("rtoi %0d", i);
    i = $rtoi(u); $display("rtoi %0d", i);
    i = $rtoi(-7.9); $display("rtoi %0d", i);
    i = $rtoi(7.9); $display("rtoi %0d", i);
    i = $rtoi(w); $display("rtoi %0d", i);
    i = -3; i = $rtoi(i); $display("rtoi %0d", i);
    i = $rtoi(1e20); $display("rtoi %0d", i);
  end
endmodule
