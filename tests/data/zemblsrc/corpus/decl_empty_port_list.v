module t();
endmodule
