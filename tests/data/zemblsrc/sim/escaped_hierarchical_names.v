// Escaped names with dots in them beside hierarchical names of the same
// letters, and escaped names as components of hierarchical names.
module bot; reg r; initial r = 0; endmodule
module escaped_hierarchical_names;
  reg \bot.r ;
  bot bot();
  bot \b.x ();
  initial begin
    \bot.r = 1;
    #1 $display("%b %b %b", \bot.r , bot.r, \b.x .r);
    $display("%b", escaped_hierarchical_names.\bot.r );
  end
endmodule
