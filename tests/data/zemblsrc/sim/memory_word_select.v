// Bits and parts of memory words read in expressions, conditions, event
// controls and continuous assignments.
module memory_word_select;
  reg [31:0] mem [0:3];
  reg [0:7] asc [1:2];
  integer im [0:1];
  time tm [0:1];
  reg [70:3] wide [0:1];
  integer i, k;
  reg [3:0] n;
  wire [3:0] nib;
  wire bit5;

  assign nib = mem[n][11:8];
  assign bit5 = mem[1][5];

  always @(mem[2][3]) $display("%0d: mem[2][3] is %b", $time, mem[2][3]);

  initial begin
    mem[0] = 32'hdeadbeef; mem[1] = 32'h0123456x; mem[2] = 0; mem[3] = 32'hffffffff;
    asc[1] = 8'b1000_0001; asc[2] = 8'h3c;
    im[0] = -5; im[1] = 7;
    tm[0] = 64'h1234_5678_9abc_def0;
    wide[1] = {4'ha, 64'h0f0f_1234_5678_9abc};
    n = 0;
    #1;
    for (i = 0; i < 4; i = i + 1)
      $display("%0d: %h %h %b %b %h", i, mem[i][7:0], mem[i][31:24], mem[i][0], mem[i][i], mem[i][15:8] + 1);
    $display("%b %b %b %b", asc[1][0], asc[1][7], asc[2][2:5], asc[1][8]);
    $display("%h %b %0d %0d", im[0][7:0], im[0][31], im[0][3:0] + 0, im[0][3:0] < 0);
    $display("%h %h", tm[0][63:32], tm[0][39:8]);
    $display("%h %h %h", wide[1][70:67], wide[1][66:35], wide[1][40:3]);
    k = 'bx;
    $display("%b %b %h", mem[k][3], mem[0][k], mem[k][7:0]);
    k = 9;
    $display("%b %h %b", mem[k][3], mem[k][7:0], mem[0][k + 30]);
    n = 4'd2;
    $display("%b", mem[n][0] == mem[2][0]);
    $display("%h", {mem[0][7:4], mem[1][3:0], mem[0][31:28]});
    if (mem[0][0]) $display("odd");
    $display("%0d: nib %h bit5 %b", $time, nib, bit5);
    #1 mem[2] = 32'h0000_0a08;
    #1 $display("%0d: nib %h", $time, nib);
    n = 3;
    #1 $display("%0d: nib %h", $time, nib);
  end
endmodule
