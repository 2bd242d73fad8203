`timescale 1ns / 1ns
module top;
  initial begin
    begin : outer
      begin : inner
        $display("inner start");
        disable outer;
        $display("inner never");
      end
      $display("outer never");
    end
    $display("after outer");
  end
endmodule
