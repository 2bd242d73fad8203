module m;
  reg a;
