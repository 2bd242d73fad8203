`timescale garbage
`timescale 3ns/1ps
`timescale 1ns/1s
module top; endmodule
