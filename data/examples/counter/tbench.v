// quennarble template file
// Verilog test-bench template.  The generator script "processproject.pl"
// writes the project's test bench from this file: a line that holds only
// a directive  //@ NAME  is replaced by the generated text of that name,
// every other line is copied as it stands.
//   //@ TIMESCALE      the `timescale of the diagrams' display and base units
//   //@ DECLARATIONS   the test-bench ports and status nets
//   //@ DIAGRAMS       one task per diagram of the project
//   //@ MONITORS       $monitor lines of the monitored signals
//   //@ CALLS          the calls of the diagram tasks, in project order
//@ TIMESCALE

module testbench;
//@ DECLARATIONS

//@ DIAGRAMS

  initial
    begin
//@ MONITORS
//@ CALLS
      $finish;
    end
endmodule
