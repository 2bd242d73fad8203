// A cell's input port joined to a wired-AND net keeps a net of its own,
// copied from the outside net; a change that reaches the cell's gate
// through that copy in the last step of the run still changes its output.
module and_cell(y, a, b); input a, b; output y; and g (y, a, b); endmodule
module gate_input_last_step;
  reg ra, rb;
  wand wa;
  wire y;
  assign wa = ra;
  and_cell u (y, wa, rb);
  initial begin
    $monitor("%0t %b %b %b", $time, ra, rb, y);
    ra = 0; rb = 1;
    #1 ra = 1;
    #1 rb = 0;
    #1 ra = 1'bx; rb = 1;
  end
endmodule
