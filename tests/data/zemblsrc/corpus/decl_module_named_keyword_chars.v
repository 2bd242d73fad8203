module \weird$name ;
endmodule
