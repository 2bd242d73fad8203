`define FROM_INCLUDE 42
wire from_include = `FROM_INCLUDE;
