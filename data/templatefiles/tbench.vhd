-- quennarble template file
-- VHDL test-bench template.  The generator script "processproject.pl"
-- writes the project's test bench from this file: a line that holds only
-- a directive  --@ NAME  is replaced by the generated text of that name,
-- every other line is copied as it stands.
--   --@ DECLARATIONS   the bench's signals, status and data files
--   --@ PROCESSES      the design under test, the clocks, a process per diagram
--   --@ DIAGRAMS       the macros of the diagrams, which start their processes
--   --@ CALLS          the calls of the diagram procedures, in project order
library IEEE;
use IEEE.std_logic_1164.all;
use std.textio.all;

entity testbench is
end testbench;

architecture generated of testbench is
  type TStatus is (TB_ABORT, TB_ONCE, TB_DONE, TB_LOOPING);
--@ DECLARATIONS
begin
--@ PROCESSES

  tb_main : process
--@ DIAGRAMS
  begin
--@ CALLS
    wait;
  end process;
end generated;
