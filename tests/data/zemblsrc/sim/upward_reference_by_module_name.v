// An upward reference that names an enclosing module by its module name,
// not its instance name.
module up_leaf; initial #1 $display("up=%0d", up_mid.v); endmodule
module up_mid; integer v; initial v = 5; up_leaf l(); endmodule
module upward_reference_by_module_name; up_mid m(); endmodule
