// Case labels of every shape the executor compares: constants of one
// group (sized, unsized, negative, with x and z bits), parameters and
// expressions, several labels to an item, an item without a statement,
// a selector wider than 32 bits, a case inside a function; and
// concatenations of lone declarations of every kind, replicated, wider
// than one group and driven continuously.
`timescale 1ns / 1ns
module top;
  parameter P = 6;
  reg [2:0] s;
  reg [3:0] v;
  reg [39:0] wide;
  integer i, k;
  reg r1;
  reg [0:0] one;
  reg [5:0] six;
  reg [31:0] word;
  wire [12:0] cw;
  wire [7:0] rep;

  assign cw = {r1, one, six, v, s[1]};
  assign rep = {2{one, s[1:0], r1}};

  function [7:0] pick;
    input [2:0] x;
    case (x)
      3'd1, 3'd2: pick = 8'h12;
      P - 1: pick = 8'h55;
      default: pick = 8'hff;
    endcase
  endfunction

  initial begin
    for (i = 0; i < 8; i = i + 1) begin
      s = i;
      case (s)
        3'd0: $display("%0d zero", s);
        1, 3'd3: $display("%0d one or three", s);
        3'd2: ;
        3'd2: $display("%0d second two (not reached)", s);
        P: $display("%0d parameter", s);
        s[0] + 3'd4: $display("%0d expression", s);
        default: $display("%0d default", s);
      endcase
      $display("pick %0d %h", s, pick(s));
    end
    s = 3'bx1x;
    case (s)
      3'b010: $display("known");
      3'bx1x: $display("x label");
      default: $display("x default");
    endcase
    for (i = 0; i < 16; i = i + 5) begin
      v = i;
      if (i == 15) v = 4'b1z0x;
      casex (v)
        4'b1x0x: $display("%b 1x0x", v);
        4'b0?01: $display("%b 0?01", v);
        default: $display("%b casex default", v);
      endcase
      casez (v)
        4'b1z0?: $display("%b 1z0?", v);
        4'bz1?1: $display("%b z1?1", v);
        default: $display("%b casez default", v);
      endcase
    end
    for (k = -2; k <= 2; k = k + 1)
      case (k)
        -1: $display("%0d minus one", k);
        -2: $display("%0d minus two", k);
        2: $display("%0d two", k);
        default: $display("%0d integer default", k);
      endcase
    wide = 40'h80_0000_0003;
    case (wide)
      40'h3: $display("low bits only");
      40'h80_0000_0003: $display("all forty bits");
      default: $display("wide default");
    endcase
    case (wide[39:32])
      8'h80: $display("top byte");
      default: $display("top default");
    endcase
    r1 = 1; one = 0; six = 6'b10x1z0; v = 4'ha; s = 3'b010;
    word = 32'hdeadbeef;
    #1 $display("cw %b rep %b", cw, rep);
    $display("concat %b", {r1, one, six, v, s, word, k[3:0]});
    $display("replicated %b", {3{r1, one}});
    r1 = 1'bx; one = 1;
    #1 $display("cw %b rep %b", cw, rep);
  end
endmodule
