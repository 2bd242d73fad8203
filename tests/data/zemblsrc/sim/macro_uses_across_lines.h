/* Adds 1000 to its argument, with parentheses around the sum. */
`define FROM_INCLUDE(p) (p + 1000)
