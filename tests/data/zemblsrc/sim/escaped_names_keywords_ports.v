// Escaped names that spell keywords, hold operators and brackets, name
// ports connected by name, and reach through several levels at once.
module \sub-cell (\in[0] , \out* );
  input \in[0] ; output \out* ;
  wire \wire = ~\in[0] ;
  assign \out* = \wire ;
endmodule
module top;
  reg \module , \a+b ;
  wire \begin , w2;
  \sub-cell \u$1 (.\in[0] (\module ), .\out* (\begin ));
  \sub-cell u2 (\a+b , w2);
  initial begin
    \module = 0; \a+b = 1;
    #1 $display("%b %b %b %b", \begin , w2, \u$1 .\wire , top.u2.\wire );
    \module = 1;
    #1 $display("%b %b", \begin , \u$1 .\out* );
  end
endmodule
