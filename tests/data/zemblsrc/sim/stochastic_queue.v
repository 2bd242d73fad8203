// The stochastic queue tasks: FIFO and LIFO order, full and empty queues,
// unknown and duplicate queues, and the statistics the common simulators
// agree on.
module stochastic_queue;
  integer status, job, inform, len;
  initial begin
    $q_initialize(1, 1, 2, status);
    $display("init %0d", status);
    $q_initialize(1, 1, 5, status);
    $display("again %0d", status);
    $q_initialize(2, 3, 5, status);
    $display("type %0d", status);
    $q_initialize(3, 2, 0, status);
    $display("length %0d", status);
    #10 $q_add(1, 1, 10, status);
    #10 $q_add(1, 2, 20, status);
    $q_add(1, 3, 30, status);
    $display("add to full %0d", status);
    $q_exam(1, 1, len, status);
    $display("length %0d status %0d", len, status);
    $q_exam(1, 3, len, status);
    $display("longest %0d", len);
    $display("full %0d %0d", $q_full(1, status), status);
    $q_remove(1, job, inform, status);
    $display("fifo %0d %0d %0d", job, inform, status);
    $q_initialize(4, 2, 5, status);
    $q_add(4, 7, 70, status);
    $q_add(4, 8, 80, status);
    $q_remove(4, job, inform, status);
    $display("lifo %0d %0d %0d", job, inform, status);
    $q_remove(4, job, inform, status);
    $q_remove(4, job, inform, status);
    $display("empty %0d", status);
    $q_remove(9, job, inform, status);
    $display("none %0d", status);
    $display("full of none %0d %0d", $q_full(9, status), status);
  end
endmodule
