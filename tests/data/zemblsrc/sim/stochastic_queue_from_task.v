// The stochastic queue tasks driven from a task in a loop: LIFO and FIFO
// queues, a full queue, removing from an empty one, and $q_exam statistics.
module top;
  integer st, job, inf, full, i, v;
  task put;
    input [31:0] q, id, val;
    begin
      $q_add(q, id, val, st);
      $display("add q%0d id%0d val%0d status %0d", q, id, val, st);
    end
  endtask
  initial begin
    $q_initialize(1, 1, 3, st); $display("init fifo %0d", st);
    $q_initialize(2, 2, 2, st); $display("init lifo %0d", st);
    $q_initialize(1, 1, 3, st); $display("init again %0d", st);
    $q_initialize(3, 7, 3, st); $display("bad type %0d", st);
    for (i = 1; i <= 4; i = i + 1) put(1, i, i * 10);
    put(2, 5, -1); put(2, 6, 66);
    full = $q_full(1, st); $display("full %0d st %0d", full, st);
    full = $q_full(2, st); $display("full2 %0d st %0d", full, st);
    $q_exam(1, 1, v, st); $display("len %0d st %0d", v, st);
    $q_exam(1, 3, v, st); $display("maxlen %0d st %0d", v, st);
    #5 $q_remove(1, job, inf, st); $display("rm %0d %0d %0d", job, inf, st);
    $q_remove(2, job, inf, st); $display("rm2 %0d %0d %0d", job, inf, st);
    $q_remove(2, job, inf, st); $display("rm2 %0d %0d %0d", job, inf, st);
    $q_remove(2, job, inf, st); $display("rm2 empty st %0d", st);
    $q_remove(9, job, inf, st); $display("rm9 st %0d", st);
    $q_exam(1, 1, v, st); $display("len %0d st %0d", v, st);
    $q_exam(1, 5, v, st); $display("longest wait %0d st %0d", v, st);
    $q_exam(1, 2, v, st); $display("mean inter %0d st %0d", v, st);
  end
endmodule
