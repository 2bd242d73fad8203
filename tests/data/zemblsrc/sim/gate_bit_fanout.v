// Vectors read bit by bit by many gates and port connections, vectors
// whose bits come from separate gates, nets with several drivers (wire,
// tri, wand, wor), x and z on inputs, several bits changing at once,
// and a gate loop without delay through bits of one vector.
module half(a, b, s, c);
  input a, b;
  output s, c;
  xor (s, a, b);
  and (c, a, b);
endmodule

module top;
  reg [7:0] a, b;
  reg en, en2, en3;
  wire [7:0] p, q, n;
  wire [7:0] s, c;
  wire [3:0] bus;
  wand [1:0] wa;
  wor [1:0] wo;
  tri t0, t1;
  wire [3:0] fb;
  reg seed;

  // Eight readers of every bit of a and b.
  and ga0(p[0], a[0], b[0]), ga1(p[1], a[1], b[1]), ga2(p[2], a[2], b[2]), ga3(p[3], a[3], b[3]),
      ga4(p[4], a[4], b[4]), ga5(p[5], a[5], b[5]), ga6(p[6], a[6], b[6]), ga7(p[7], a[7], b[7]);
  or go0(q[0], a[0], b[7]), go1(q[1], a[1], b[6]), go2(q[2], a[2], b[5]), go3(q[3], a[3], b[4]),
     go4(q[4], a[4], b[3]), go5(q[5], a[5], b[2]), go6(q[6], a[6], b[1]), go7(q[7], a[7], b[0]);
  nand #1 gn0(n[0], a[0], a[1]), gn1(n[1], a[1], a[2]), gn2(n[2], a[2], a[3]), gn3(n[3], a[3], a[4]),
       gn4(n[4], a[4], a[5]), gn5(n[5], a[5], a[6]), gn6(n[6], a[6], a[7]), gn7(n[7], a[7], a[0]);
  // Port connections that copy one bit each.
  half h0(p[0], q[0], s[0], c[0]), h1(p[1], q[1], s[1], c[1]), h2(p[2], q[2], s[2], c[2]),
       h3(p[3], q[3], s[3], c[3]), h4(p[4], q[4], s[4], c[4]), h5(p[5], q[5], s[5], c[5]),
       h6(p[6], q[6], s[6], c[6]), h7(p[7], q[7], s[7], c[7]);
  // Two drivers on each bit of a bus: tristate buffers.
  bufif1 b0(bus[0], a[0], en), b1(bus[1], a[1], en), b2(bus[2], a[2], en), b3(bus[3], a[3], en);
  bufif0 c0(bus[0], b[0], en2), c1(bus[1], b[1], en2), c2(bus[2], b[2], en2), c3(bus[3], b[3], en2);
  // Wired logic.
  buf (wa[0], a[0]);
  buf (wa[0], b[0]);
  buf (wa[1], a[1]);
  bufif1 (wa[1], b[1], en);
  buf (wo[0], a[2]);
  buf (wo[0], b[2]);
  buf (wo[1], a[3]);
  bufif1 (wo[1], b[3], en);
  bufif1 (t0, a[4], en3);
  notif0 (t0, a[6], en3);
  bufif1 (t1, a[5], en3);
  bufif0 (t1, b[5], en3);
  // A loop through the bits of one vector, settling without delay.
  buf (fb[0], seed);
  not (fb[1], fb[0]);
  xor (fb[2], fb[1], fb[0]);
  and (fb[3], fb[2], fb[1], a[6]);

  initial begin
    $monitor("%0d a=%b b=%b en=%b%b%b p=%b q=%b n=%b s=%b c=%b bus=%b wa=%b wo=%b t=%b%b fb=%b", $time, a, b, en, en2, en3,
             p, q, n, s, c, bus, wa, wo, t0, t1, fb);
    a = 0; b = 0; en = 0; en2 = 1; en3 = 0; seed = 0;
    #5 a = 8'b0000_0001;
    #5 a = 8'b1000_0001;
    #5 b = 8'b1111_0000;
    #5 a = 8'b0111_1110; b = 8'b0000_1111;
    #5 en = 1; en3 = 1;
    #5 en2 = 0;
    #5 a = 8'bx1z0_1x0z;
    #5 b = 8'bzzzz_xxxx;
    #5 en = 1'bx; seed = 1;
    #5 en2 = 1'bz; a = 8'b1101_1111;
    #5 b = 8'b1010_0101; en = 1; en2 = 0; seed = 1'bx;
    #5 a = 8'b0101_1010; seed = 0; en3 = 0;
    #5 a = ~a; b = ~b;
    #5 a = a ^ 8'b0001_1000; en3 = 1;
    #5 $finish;
  end
endmodule
