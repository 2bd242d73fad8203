module t;
endmodule
endmodule
