module \my+mod (\a-b , \c.d );
  input \a-b ; output \c.d ;
  assign \c.d = \a-b ;
endmodule
module top;
  reg \reg* ; wire \wire[0] , \module ;
  \my+mod \inst! (\reg* , \wire[0] );
  assign \module = ~\wire[0] ;
  initial begin \reg* = 1; #1 $display("%b %b %m", \wire[0] , \module ); end
endmodule
